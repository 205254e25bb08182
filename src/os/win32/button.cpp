// The button family over Windows' BUTTON control: a push button, drawn as the default one when
// the model says so.
#include "os/peers/button.h"
#include "os/win32/control.h"

namespace os {
namespace win32 {
namespace {

class WinButtonPeer : public WinPeer<ButtonPeer> {
 public:
  using WinPeer::WinPeer;

  void SetDefault(bool on) override {
    if (hwnd_) Send(BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }

 protected:
  void Notify(unsigned code) override {
    if (code == BN_CLICKED) sink_->PeerClicked();
  }
};

}  // namespace
}  // namespace win32

std::unique_ptr<ButtonPeer> NewButtonPeer(const ButtonArgs& args, PeerSink* sink) {
  const win32::NativeClass cls{win32::W(u"BUTTON"),
                               static_cast<DWORD>(args.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)};
  return win32::MakePeer<win32::WinButtonPeer>(args.window, cls, sink);
}

}  // namespace os
