// The form family: a top-level or embedded window that the model paints and that can run a
// modal loop.
#pragma once

#include "os/peer.h"

namespace os {

class FormPeer : public Peer {
 public:
  // Modal loop of the window: runs until EndModal. Returns 0 when EndModal ended it, else the
  // modal result the platform gives a window closed otherwise (the close box: 2, Cancel).
  virtual int RunModal() { return 2; }
  virtual void EndModal() {}
};

std::unique_ptr<FormPeer> NewFormPeer(const CreateArgs& args, PeerSink* sink);

}  // namespace os
