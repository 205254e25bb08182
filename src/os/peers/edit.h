// The edit family: a one-line text field.
#pragma once

#include "os/peer.h"

namespace os {

enum class TextAlign : std::uint8_t { Left, Right, Center };

// What the model asks of the field when its window is made.
struct EditArgs {
  CreateArgs window;
  TextAlign alignment = TextAlign::Left;
  bool autoScroll = true;  // the text scrolls sideways when the caret passes the edge
  bool readOnly = false;
  char16_t passwordChar = 0;  // shown for every character instead of it; 0: the text shows
};

class EditPeer : public Peer {
 public:
  virtual void SetReadOnly(bool) {}
  virtual void SetMaxLength(int) {}  // 0: no limit; limits typing only, never text set by code
  virtual void SetPasswordChar(char16_t) {}
  virtual void SetSelection(int /*start*/, int /*length*/) {}
  // The caret and selection as the user left them; false when the platform cannot tell.
  virtual bool GetSelection(int& /*start*/, int& /*length*/) { return false; }
};

std::unique_ptr<EditPeer> NewEditPeer(const EditArgs& args, PeerSink* sink);

}  // namespace os
