// The check family: check boxes, radio buttons and group boxes.
//
// A check box or radio button that the user clicks (mouse, Space) takes its next state first
// (a check box goes to the next of its states, a radio button to checked), then reports
// PeerClicked; the model reads the new state with GetState. A state set by code is silent.
// Unchecking the other radio buttons of a group is the model's business. A group box is a
// frame with a caption round child controls; it reports nothing.
#pragma once

#include "os/peer.h"

namespace os {

enum class CheckState : std::uint8_t { Unchecked, Checked, Grayed };

struct CheckArgs {
  CreateArgs window;
  bool allowGrayed = false;  // a check box cycles unchecked, checked, grayed
  bool textLeft = false;     // the caption left of the box
};

class CheckPeer : public Peer {
 public:
  virtual void SetState(CheckState) {}
  // The state as the user left it; false when the platform cannot tell.
  virtual bool GetState(CheckState&) { return false; }
};

std::unique_ptr<CheckPeer> NewCheckBoxPeer(const CheckArgs& args, PeerSink* sink);
std::unique_ptr<CheckPeer> NewRadioButtonPeer(const CheckArgs& args, PeerSink* sink);
std::unique_ptr<Peer> NewGroupBoxPeer(const CreateArgs& args, PeerSink* sink);

}  // namespace os
