// The check family over Windows' BUTTON control: check boxes and radio buttons of the kind that
// leaves the state to its owner (BS_CHECKBOX, BS_3STATE, BS_RADIOBUTTON), so that a press takes
// the next state here, before the model hears of it, and a state set by code stays silent; and
// the group box, a frame with a caption round child controls.
#include "os/peers/check.h"
#include "os/win32/control.h"

namespace os {
namespace win32 {
namespace {

WPARAM CheckBits(CheckState state) {
  switch (state) {
    case CheckState::Unchecked: return BST_UNCHECKED;
    case CheckState::Checked: return BST_CHECKED;
    case CheckState::Grayed: return BST_INDETERMINATE;
  }
  return BST_UNCHECKED;
}

CheckState StateOf(LRESULT bits) {
  if (bits == BST_CHECKED) return CheckState::Checked;
  if (bits == BST_INDETERMINATE) return CheckState::Grayed;
  return CheckState::Unchecked;
}

class WinCheckPeer : public WinPeer<CheckPeer> {
 public:
  WinCheckPeer(PeerSink* sink, bool radio, bool allowGrayed)
      : WinPeer(sink), radio_(radio), allowGrayed_(allowGrayed) {}

  void SetState(CheckState state) override {
    if (hwnd_) Send(BM_SETCHECK, CheckBits(state), 0);
  }
  bool GetState(CheckState& state) override {
    if (!hwnd_) return false;
    state = StateOf(Send(BM_GETCHECK, 0, 0));
    return true;
  }

 protected:
  // A press: a radio button is checked, a check box goes round its states.
  void Notify(unsigned code) override {
    if (code != BN_CLICKED) return;
    CheckState next = CheckState::Checked;
    if (!radio_) {
      switch (StateOf(Send(BM_GETCHECK, 0, 0))) {
        case CheckState::Unchecked: next = CheckState::Checked; break;
        case CheckState::Checked: next = allowGrayed_ ? CheckState::Grayed : CheckState::Unchecked; break;
        case CheckState::Grayed: next = CheckState::Unchecked; break;
      }
    }
    Send(BM_SETCHECK, CheckBits(next), 0);
    sink_->PeerClicked();
  }

 private:
  bool radio_;
  bool allowGrayed_;
};

// BUTTON's group box draws its frame and caption but leaves the area inside the frame as it
// was; its children are clipped out of it, so nothing else paints there either. It is filled
// here with the brush that the group box's own painting asks its parent for.
class WinGroupBoxPeer : public WinPeer<Peer> {
 public:
  using WinPeer::WinPeer;

  LResult DefaultMessage(unsigned msg, WParam wp, LParam lp) override {
    if (msg != WM_ERASEBKGND || !hwnd_) return Default(msg, wp, lp);
    const auto dc = reinterpret_cast<HDC>(wp);
    HWND parent = ::GetParent(hwnd_);
    auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(parent ? parent : hwnd_, WM_CTLCOLORSTATIC, wp, reinterpret_cast<LPARAM>(hwnd_)));
    if (!brush) brush = ::GetSysColorBrush(COLOR_BTNFACE);
    RECT r{};
    ::GetClientRect(hwnd_, &r);
    ::FillRect(dc, &r, brush);
    return 1;
  }
};

NativeClass ButtonClass(DWORD kind, const CheckArgs& args) {
  return NativeClass{W(u"BUTTON"), kind | (args.textLeft ? static_cast<DWORD>(BS_LEFTTEXT) : 0)};
}

}  // namespace
}  // namespace win32

std::unique_ptr<CheckPeer> NewCheckBoxPeer(const CheckArgs& args, PeerSink* sink) {
  const DWORD kind = args.allowGrayed ? BS_3STATE : BS_CHECKBOX;
  return win32::MakePeer<win32::WinCheckPeer>(args.window, win32::ButtonClass(kind, args), sink,
                                              false, args.allowGrayed);
}

std::unique_ptr<CheckPeer> NewRadioButtonPeer(const CheckArgs& args, PeerSink* sink) {
  return win32::MakePeer<win32::WinCheckPeer>(args.window, win32::ButtonClass(BS_RADIOBUTTON, args),
                                              sink, true, false);
}

// The frame does not paint over the controls inside it.
std::unique_ptr<Peer> NewGroupBoxPeer(const CreateArgs& args, PeerSink* sink) {
  const win32::NativeClass cls{win32::W(u"BUTTON"), static_cast<DWORD>(BS_GROUPBOX | WS_CLIPCHILDREN)};
  return win32::MakePeer<win32::WinGroupBoxPeer>(args, cls, sink);
}

}  // namespace os
