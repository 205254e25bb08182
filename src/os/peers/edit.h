// The edit family: a one-line text field, or a memo of several lines.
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
  // A memo: several lines, CR LF between them.
  bool multiLine = false;
  bool wordWrap = false;           // a multi-line field wraps its lines at its width
  bool verticalScrollBar = false;  // a multi-line field with its vertical scroll bar
  // A multi-line field that renders its text as a rich-text document when it is one (the
  // system's rich edit control, loaded when first needed).
  bool richText = false;
};

class EditPeer : public Peer {
 public:
  virtual void SetReadOnly(bool) {}
  virtual void SetMaxLength(int) {}  // 0: no limit; limits typing only, never text set by code
  virtual void SetPasswordChar(char16_t) {}
  virtual void SetSelection(int /*start*/, int /*length*/) {}
  // The caret and selection as the user left them; false when the platform cannot tell.
  virtual bool GetSelection(int& /*start*/, int& /*length*/) { return false; }
  // Puts the selection on the clipboard, as the control's own copy does.
  virtual void CopySelection() {}
};

std::unique_ptr<EditPeer> NewEditPeer(const EditArgs& args, PeerSink* sink);

}  // namespace os
