// The clipboard of the class library.
#pragma once

#include <string>
#include <vector>

#include "os/os.h"
#include "ui/sysutils.h"

namespace ui {

UI_DECLARE_EXCEPTION(EClipboardException, Exception);

// Formats set between Open and the matching Close go on the clipboard together, replacing what
// was there, in one opening of the system's clipboard at that Close. A format set outside
// Open/Close goes on alone at once. Close raises EClipboardException when the system refuses.
class TClipboard {
 public:
  void Open();
  void Close();
  // Drops the formats set since Open (outside Open/Close: empties the clipboard).
  void Clear();
  void SetBuffer(unsigned format, const std::string& bytes);
  // The text as CF_UNICODETEXT and as CF_TEXT (ANSI code page), each with its end zero.
  void SetAsText(const String& text);
  // CF_UNICODETEXT, else CF_TEXT read through the ANSI code page, up to the first zero
  // character; empty when neither is there.
  String AsText() const;
  bool HasFormat(unsigned format) const;

 private:
  void Put(std::vector<os::ClipboardItem> items);
  int openCount_ = 0;
  std::vector<os::ClipboardItem> pending_;
};

// The process's clipboard object.
TClipboard* Clipboard();

// The bytes of a text format: the text and its end zero.
std::string UnicodeTextBytes(const String& text);
std::string AnsiTextBytes(const String& text);

}  // namespace ui
