// The simulated button family: a push button clicks when the left button goes down and up over
// it, or when Space goes down and up while it has the focus.
#include <stdexcept>

#include "os/peers/button.h"
#include "os/sim/button.h"
#include "os/sim/control.h"

namespace os {
namespace sim::detail {

namespace {

class SimButtonPeer : public SimPeer<ButtonPeer> {
 public:
  SimButtonPeer(PeerSink* sink, const ButtonArgs& args) : SimPeer(sink) {
    state.isDefault = args.isDefault;
  }
  ButtonState state;

  void SetDefault(bool v) override { state.isDefault = v; }

 protected:
  LResult ControlMessage(Window& w, unsigned msg, WParam wp, LParam lp) override {
    if (press_.Message(h_, w, msg, wp, lp, [&] { sink_->PeerClicked(); })) return 0;
    return SimControl::ControlMessage(w, msg, wp, lp);
  }

 private:
  Pressable press_;
};

}  // namespace
}  // namespace sim::detail

std::unique_ptr<ButtonPeer> NewButtonPeer(const ButtonArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimButtonPeer>(args.window, u"button", sink, args);
}

namespace sim {

ButtonState ButtonOf(Handle wnd) {
  auto* peer = detail::PeerOf<detail::SimButtonPeer>(wnd);
  if (!peer) throw std::out_of_range("not a button");
  return peer->state;
}

}  // namespace sim
}  // namespace os
