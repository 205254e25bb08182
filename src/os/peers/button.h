// The button family: a push button. A press by the user (mouse, Space) reports PeerClicked.
#pragma once

#include "os/peer.h"

namespace os {

struct ButtonArgs {
  CreateArgs window;
  bool isDefault = false;  // drawn as the button that Enter presses
};

class ButtonPeer : public Peer {
 public:
  virtual void SetDefault(bool) {}
};

std::unique_ptr<ButtonPeer> NewButtonPeer(const ButtonArgs& args, PeerSink* sink);

}  // namespace os
