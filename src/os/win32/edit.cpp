// The edit family over Windows' EDIT control: the model's intent (alignment, sideways
// scrolling, read-only, password character) becomes the control's styles.
#include "os/peers/edit.h"
#include "os/win32/control.h"

namespace os {
namespace win32 {
namespace {

NativeClass EditClass(const EditArgs& args) {
  DWORD style = 0;
  switch (args.alignment) {
    case TextAlign::Left: style |= ES_LEFT; break;
    case TextAlign::Right: style |= ES_RIGHT; break;
    case TextAlign::Center: style |= ES_CENTER; break;
  }
  if (args.autoScroll) style |= ES_AUTOHSCROLL;
  if (args.passwordChar) style |= ES_PASSWORD;
  if (args.readOnly) style |= ES_READONLY;
  return NativeClass{W(u"EDIT"), style};
}

class WinEditPeer : public WinPeer<EditPeer> {
 public:
  using WinPeer::WinPeer;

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
  bool GetSelection(int& start, int& length) override {
    if (!hwnd_) return false;
    DWORD from = 0, to = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<int>(from);
    length = static_cast<int>(to) - static_cast<int>(from);
    return true;
  }

 protected:
  void Notify(unsigned code) override {
    if (code == EN_CHANGE) sink_->PeerTextChanged(WindowText());
  }
};

}  // namespace
}  // namespace win32

std::unique_ptr<EditPeer> NewEditPeer(const EditArgs& args, PeerSink* sink) {
  return win32::MakePeer<win32::WinEditPeer>(args.window, win32::EditClass(args), sink);
}

}  // namespace os
