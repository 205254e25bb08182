// The simulated picture family: it keeps the bytes it was given and copies them as they are.
#include <stdexcept>

#include "os/peers/picture.h"
#include "os/sim/control.h"
#include "os/sim/objects.h"
#include "os/sim/picture.h"

namespace os {
namespace sim::detail {
namespace {

class SimPicturePeer : public SimPeer<PicturePeer> {
 public:
  using SimPeer::SimPeer;
  ~SimPicturePeer() override { SetPicture({}); }
  // The picture is decoded into a bitmap of the control's, freed when it is replaced.
  void SetPicture(const std::string& bytes) override {
    if (state.bytes.empty() != bytes.empty()) bytes.empty() ? Release(Gdi::Bitmap) : Hold(Gdi::Bitmap);
    state.bytes = bytes;
  }
  bool CopyPicture() override {
    ++state.copies;
    if (state.bytes.empty()) return false;
    return SetClipboardData(h_, {ClipboardItem{cfPictureBytes, state.bytes}});
  }
  PictureState state;
};

}  // namespace

PictureState PictureStateOf(Handle wnd) {
  auto* peer = PeerOf<SimPicturePeer>(wnd);
  if (!peer) throw std::out_of_range("not a picture control");
  return peer->state;
}

}  // namespace sim::detail

std::unique_ptr<PicturePeer> NewPicturePeer(const PictureArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimPicturePeer>(args.window, u"picture", sink);
}

namespace sim {
PictureState PictureOf(Handle wnd) { return detail::PictureStateOf(wnd); }
}  // namespace sim

}  // namespace os
