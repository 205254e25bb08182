// Inside the simulated desktop: the text field of an edit, also the field of an editable combo
// box (as on Windows, where a combo box holds an edit). It keeps the caret and the selection,
// and types, erases and moves the caret as the user does. edit.cpp implements it.
#pragma once

#include "os/sim/control.h"
#include "os/sim/edit.h"

namespace os::sim::detail {

class TextField {
 public:
  EditState state;

  // Selection and shown text from the caret and anchor.
  void Sync(const Window& w);
  // WM_SETTEXT puts the caret at the start.
  void TextSet(const Window& w);
  // The caret at the end of the text, nothing selected.
  void ToEnd(const Window& w);
  void Select(const Window& w, int start, int length);
  // The user typed: `insert` replaces the selection, or, when `erase` is -1/+1 and nothing is
  // selected, the character before/after the caret goes. The new text, after the window holds
  // it, goes to the model. False when nothing changed.
  bool Type(Window& w, PeerSink* sink, const String& insert, int erase);
  // The user replaced the whole text (cut at the limit).
  void Replace(Window& w, PeerSink* sink, const String& text);
  // The keys and characters of a text field; true when the message was the field's.
  bool Message(Window& w, PeerSink* sink, unsigned msg, WParam wp);

 private:
  void MoveCaret(const Window& w, int to, bool extend);
  int caret_ = 0;
  int anchor_ = 0;
};

// A peer with a text field (an edit, an editable combo box).
class HasTextField {
 public:
  virtual TextField* Field() = 0;
  // False for a field that shows the selected item only (a drop-down list).
  virtual bool Editable() const { return true; }

 protected:
  ~HasTextField() = default;
};

}  // namespace os::sim::detail
