// The edit family over Windows' EDIT control: the model's intent (alignment, sideways
// scrolling, read-only, password character) becomes the control's styles.
#include <algorithm>
#include <cstring>
#include <string>

#include "os/peers/edit.h"
#include "os/win32/control.h"

// After the Windows headers, which it needs.
#include <richedit.h>

namespace os {
namespace win32 {
namespace {

// The system's rich edit control, loaded once when the first one is made: Msftedit.dll's
// RICHEDIT50W, else riched20.dll's RichEdit20W; a plain edit when neither loads. Such a
// control renders a text set with WM_SETTEXT that begins like a rich-text document.
const WCHAR* RichEditClass() {
  static const WCHAR* cls = [] {
    if (::LoadLibraryW(W(u"Msftedit.dll"))) return W(u"RICHEDIT50W");
    if (::LoadLibraryW(W(u"riched20.dll"))) return W(u"RichEdit20W");
    return W(u"EDIT");
  }();
  return cls;
}

NativeClass EditClass(const EditArgs& args) {
  DWORD style = 0;
  switch (args.alignment) {
    case TextAlign::Left: style |= ES_LEFT; break;
    case TextAlign::Right: style |= ES_RIGHT; break;
    case TextAlign::Center: style |= ES_CENTER; break;
  }
  if (args.multiLine) {
    style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (!args.wordWrap && args.autoScroll) style |= ES_AUTOHSCROLL;
    if (args.verticalScrollBar) style |= WS_VSCROLL;
  } else if (args.autoScroll) {
    style |= ES_AUTOHSCROLL;
  }
  if (args.passwordChar) style |= ES_PASSWORD;
  if (args.readOnly) style |= ES_READONLY;
  if (args.richText) {
    style &= ~static_cast<DWORD>(ES_WANTRETURN);
    return NativeClass{RichEditClass(), style};
  }
  return NativeClass{W(u"EDIT"), style};
}

// The bytes a rich edit reads a document from, in the pieces it asks for.
struct RtfSource {
  std::string bytes;
  std::size_t at = 0;
};

DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* src = reinterpret_cast<RtfSource*>(cookie);
  const std::size_t n = std::min(static_cast<std::size_t>(size > 0 ? size : 0), src->bytes.size() - src->at);
  std::memcpy(buffer, src->bytes.data() + src->at, n);
  src->at += n;
  *done = static_cast<LONG>(n);
  return 0;
}

class WinEditPeer : public WinPeer<EditPeer> {
 public:
  WinEditPeer(PeerSink* sink, bool rich) : WinPeer(sink), rich_(rich) {}

  void SetReadOnly(bool on) override {
    if (hwnd_) Send(EM_SETREADONLY, on ? TRUE : FALSE, 0);
  }
  void SetMaxLength(int n) override {
    if (hwnd_) Send(EM_SETLIMITTEXT, n > 0 ? n : 0, 0);
  }
  void SetPasswordChar(char16_t ch) override {
    if (!hwnd_) return;
    Send(EM_SETPASSWORDCHAR, ch, 0);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }
  void SetSelection(int start, int length) override {
    if (hwnd_) Send(EM_SETSEL, start, start + (length > 0 ? length : 0));
  }
  // A rich-text document goes in through the control's RTF reader (WM_SETTEXT reads it as
  // plain text on some systems); its 8 bits are the ANSI code page's, as RTF escapes the rest.
  void SetText(const String& text) override {
    const std::u16string_view head = std::u16string_view(text).substr(0, 5);
    if (!rich_ || !hwnd_ || text.size() < 6 || (head != u"{\\rtf" && head != u"{urtf")) {
      WinPeer::SetText(text);
      return;
    }
    Silent silent(this);
    RtfSource source{StringToAnsi(text)};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadRtf;
    Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  }
  void CopySelection() override {
    if (hwnd_) Send(WM_COPY, 0, 0);
  }
  bool GetSelection(int& start, int& length) override {
    if (!hwnd_) return false;
    DWORD from = 0, to = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<int>(from);
    length = static_cast<int>(to) - static_cast<int>(from);
    return true;
  }

 protected:
  // A rich edit reports changes of its text only when asked to (EM_SETEVENTMASK, ENM_CHANGE).
  void Created() override {
    if (rich_) Send(EM_SETEVENTMASK, 0, ENM_CHANGE);
  }
  void Notify(unsigned code) override {
    if (code == EN_CHANGE) sink_->PeerTextChanged(WindowText());
  }

 private:
  bool rich_;
};

}  // namespace
}  // namespace win32

std::unique_ptr<EditPeer> NewEditPeer(const EditArgs& args, PeerSink* sink) {
  return win32::MakePeer<win32::WinEditPeer>(args.window, win32::EditClass(args), sink, args.richText);
}

}  // namespace os
