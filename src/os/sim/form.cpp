// The simulated windows that the model paints (panels, scroll boxes, custom controls) and
// forms, which can also run modally: the platform only hands them their messages and, for a
// modal form, lets the test's modal hook act as the user.
#include "os/peers/form.h"
#include "os/sim/control.h"

namespace os {
namespace sim::detail {
namespace {

class SimWindowPeer : public SimPeer<Peer> {
 public:
  using SimPeer::SimPeer;
};

class SimFormPeer : public SimPeer<FormPeer> {
 public:
  using SimPeer::SimPeer;

  int RunModal() override {
    auto alive = alive_;
    modalEnded_ = false;
    Event e;
    e.kind = EventKind::Modal;
    e.wnd = h_;
    Log(e);
    auto handler = D().modalHandler;
    const int answer = handler ? handler(h_) : 0;
    if (!*alive) return 2;
    if (modalEnded_) return 0;
    return answer != 0 ? answer : 2;
  }
  void EndModal() override { modalEnded_ = true; }

 private:
  bool modalEnded_ = false;
};

}  // namespace
}  // namespace sim::detail

std::unique_ptr<Peer> NewWindowPeer(const CreateArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimWindowPeer>(args, u"window", sink);
}

std::unique_ptr<FormPeer> NewFormPeer(const CreateArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimFormPeer>(args, u"form", sink);
}

}  // namespace os
