// The test's side of the simulated platform: hooks that set what the platform reports and
// read back what it was asked to do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"
// Windows, messages, input, focus, message boxes, modal loops, painting, the event log.
#include "os/sim/desktop.h"
// The native controls, one family each.
#include "os/sim/button.h"
#include "os/sim/check.h"
#include "os/sim/edit.h"
#include "os/sim/list.h"
#include "os/sim/pages.h"
#include "os/sim/picture.h"

namespace os::sim {

// The ANSI code page that AnsiToString and StringToAnsi use (1252 at start).
void SetAnsiCodePage(unsigned codePage);
// The language that UserDefaultUILanguage reports (0x0409, English (United States), at start).
void SetUserDefaultUILanguage(std::uint16_t langId);

// The folder that ModuleFolder reports (a separator is added when missing); an empty folder
// goes back to the default, the folder of the file that holds this code.
void SetModuleFolder(const String& folder);

// What GetPrivateProfileString reads from a profile file of these bytes (no bytes: a missing
// file), for readers that have the file's bytes at hand already.
String ProfileString(std::string_view bytes, const String& section, const String& key,
                     const String& def);

// The folder that SetDllDirectory recorded last (empty after a reset). LoadLibrary of a bare
// file name looks in that folder first, as the Windows DLL search does.
String DllDirectory();
// The client library's default name (empty: back to the system's libfbclient.so.2), for the
// tests of a machine where it is missing.
void SetDefaultClientLibraryName(const String& name);

// The clipboard, which outlives windows and Reset as the system's does.
// What is on it, in the order it was put, and the window that put it (0: the library's own).
std::vector<ClipboardItem> ClipboardContents();
Handle ClipboardOwner();
// How often os::SetClipboardData opened the clipboard since ClearClipboard.
int ClipboardOpenCount();
// Empties the clipboard, forgets its owner and the count, and releases it (SetClipboardBusy).
void ClearClipboard();
// Another program holds the clipboard open: opening it fails until it is released.
void SetClipboardBusy(bool busy);

// The platform objects held for the program, as Windows counts its handles: the windows that
// exist; the fonts (one per distinct font in use), brushes and pens that native controls and
// canvases hold; the bitmaps of picture controls that hold a picture; the data blocks on the
// clipboard. A program that frees what it made brings every count back where it was.
struct ObjectCounts {
  int windows = 0;
  int fonts = 0;
  int brushes = 0;
  int pens = 0;
  int bitmaps = 0;
  int clipboard = 0;
  friend bool operator==(const ObjectCounts&, const ObjectCounts&) = default;
};
ObjectCounts Objects();
// "windows=3 fonts=1 ...", for messages.
std::string Describe(const ObjectCounts& counts);

}  // namespace os::sim
