// The simulated check family: a check box or radio button that the user presses (mouse, Space)
// takes its next state, then reports the click; a group box only shows its caption.
#include <stdexcept>

#include "os/peers/check.h"
#include "os/sim/check.h"
#include "os/sim/control.h"

namespace os {
namespace sim::detail {
namespace {

class SimCheckPeer : public SimPeer<CheckPeer> {
 public:
  SimCheckPeer(PeerSink* sink, const CheckArgs& args, bool radio) : SimPeer(sink) {
    state.allowGrayed = args.allowGrayed;
    state.radio = radio;
  }
  CheckBoxState state;

  void SetState(CheckState s) override { state.state = s; }
  bool GetState(CheckState& s) override {
    if (!Find(h_)) return false;
    s = state.state;
    return true;
  }

 protected:
  LResult ControlMessage(Window& w, unsigned msg, WParam wp, LParam lp) override {
    if (press_.Message(h_, w, msg, wp, lp, [&] {
          state.state = Next();
          sink_->PeerClicked();
        }))
      return 0;
    return SimControl::ControlMessage(w, msg, wp, lp);
  }

 private:
  // A radio button is checked by a press; a check box goes round its states.
  CheckState Next() const {
    if (state.radio) return CheckState::Checked;
    switch (state.state) {
      case CheckState::Unchecked: return CheckState::Checked;
      case CheckState::Checked: return state.allowGrayed ? CheckState::Grayed : CheckState::Unchecked;
      case CheckState::Grayed: return CheckState::Unchecked;
    }
    return CheckState::Unchecked;
  }

  Pressable press_;
};

class SimGroupBoxPeer : public SimPeer<Peer> {
 public:
  using SimPeer::SimPeer;
};

}  // namespace
}  // namespace sim::detail

std::unique_ptr<CheckPeer> NewCheckBoxPeer(const CheckArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimCheckPeer>(args.window, u"check box", sink, args, false);
}

std::unique_ptr<CheckPeer> NewRadioButtonPeer(const CheckArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimCheckPeer>(args.window, u"radio button", sink, args, true);
}

std::unique_ptr<Peer> NewGroupBoxPeer(const CreateArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimGroupBoxPeer>(args, u"group box", sink);
}

namespace sim {

CheckBoxState CheckOf(Handle wnd) {
  auto* peer = detail::PeerOf<detail::SimCheckPeer>(wnd);
  if (!peer) throw std::out_of_range("not a check box or radio button");
  return peer->state;
}

}  // namespace sim
}  // namespace os
