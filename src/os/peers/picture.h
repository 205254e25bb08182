// The picture family: a frame that shows a picture given as the bytes of a picture file (BMP,
// PNG, JPEG, GIF), fitted into the frame, and can put it on the clipboard.
#pragma once

#include <string>

#include "os/peer.h"

namespace os {

struct PictureArgs {
  CreateArgs window;
};

class PicturePeer : public Peer {
 public:
  // The picture to show: a picture file's bytes as stored; empty for none.
  virtual void SetPicture(const std::string& /*bytes*/) {}
  // Puts the picture on the clipboard; false when there is none or the clipboard refuses.
  virtual bool CopyPicture() { return false; }
};

std::unique_ptr<PicturePeer> NewPicturePeer(const PictureArgs& args, PeerSink* sink);

}  // namespace os
