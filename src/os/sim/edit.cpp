// The simulated edit family: a one-line text field that types, erases and moves its caret as a
// Windows edit does, up to its limit, and reports what the user changed after it holds it.
#include <algorithm>
#include <stdexcept>

#include "os/peers/edit.h"
#include "os/sim/textfield.h"

namespace os {
namespace sim::detail {
namespace {

// Keeps a caret position inside the text, e.g. Clamp(9, 0, 5) gives 5.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Clamping first keeps caret and anchor valid when the window's text was shortened elsewhere. The
// selection runs from the smaller of the two over their distance, so caret 2 and anchor 5 give
// selStart 2 and selLength 3. With a password character, each UTF-16 unit shows as that character.
void TextField::Sync(const Window& w) {
  const int n = static_cast<int>(w.st.text.size());
  caret_ = Clamp(caret_, 0, n);
  anchor_ = Clamp(anchor_, 0, n);
  state.selStart = std::min(caret_, anchor_);
  state.selLength = std::abs(caret_ - anchor_);
  state.displayedText = state.passwordChar ? String(w.st.text.size(), state.passwordChar) : w.st.text;
}

// A text set by the model puts caret and anchor at the start, with nothing selected.
void TextField::TextSet(const Window& w) {
  caret_ = anchor_ = 0;
  Sync(w);
}

void TextField::ToEnd(const Window& w) {
  caret_ = anchor_ = static_cast<int>(w.st.text.size());
  Sync(w);
}

// The anchor goes at start and the caret at its end, both clamped, and a negative length selects
// nothing: Select(w, 3, 10) on "hello" selects units 3 to 5.
void TextField::Select(const Window& w, int start, int length) {
  const int n = static_cast<int>(w.st.text.size());
  anchor_ = Clamp(start, 0, n);
  caret_ = Clamp(start + (length > 0 ? length : 0), 0, n);
  Sync(w);
}

// Replaces the selection with `insert`. With no selection and nothing to insert, erase -1 removes
// the unit before the caret (Backspace) and +1 the one after (Delete). Returns false when nothing
// changed: read-only, nothing to erase at that end, or the limit would be passed. The model hears
// PeerTextChanged only after the window holds the new text and the state is synced.
bool TextField::Type(Window& w, PeerSink* sink, const String& insert, int erase) {
  if (state.readOnly) return false;
  String text = w.st.text;
  int from = std::min(caret_, anchor_);
  int to = std::max(caret_, anchor_);
  if (from == to && insert.empty()) {
    if (erase < 0 && from > 0) --from;
    if (erase > 0 && to < static_cast<int>(text.size())) ++to;
    if (from == to) return false;
  }
  // Example: "abcd" with "bc" selected and "xyz" typed gives 4 - 2 + 3 = 5.
  const int newLength = static_cast<int>(text.size()) - (to - from) + static_cast<int>(insert.size());
  // The limit stops typing; the text that is there stays, however long.
  if (!insert.empty() && state.maxLength > 0 && newLength > state.maxLength) return false;
  text.replace(from, to - from, insert);
  w.st.text = text;
  // The caret lands just after the inserted text, with nothing selected.
  caret_ = anchor_ = from + static_cast<int>(insert.size());
  Sync(w);
  if (sink) sink->PeerTextChanged(text);
  return true;
}

// Unlike typing, a pasted text is cut at the limit rather than refused, and the caret goes to its
// end.
void TextField::Replace(Window& w, PeerSink* sink, const String& text) {
  if (state.readOnly) return;
  String t = text;
  if (state.maxLength > 0 && static_cast<int>(t.size()) > state.maxLength) t.resize(state.maxLength);
  w.st.text = t;
  ToEnd(w);
  if (sink) sink->PeerTextChanged(t);
}

// Without `extend` the selection collapses onto the caret; with it the anchor stays, so Shift with
// an arrow grows or shrinks the selection.
void TextField::MoveCaret(const Window& w, int to, bool extend) {
  caret_ = to;
  if (!extend) anchor_ = to;
  Sync(w);
}

// True means the message was consumed; false hands it on to the control's default handling.
bool TextField::Message(Window& w, PeerSink* sink, unsigned msg, WParam wp) {
  switch (msg) {
    case wmMouseWheel:
      // The system's edit control keeps the wheel for itself (a multi-line one scrolls its
      // lines, a one-line one does nothing with it); with Shift or Ctrl held it goes on to the
      // parent.
      return (wp & 0x000C) == 0;
    case wmChar: {
      const auto ch = static_cast<char16_t>(wp);
      // Character 8 is Backspace. Other control characters and 127 change nothing but are still
      // consumed.
      if (ch == 8)
        Type(w, sink, String(), -1);
      else if (ch >= 32 && ch != 127)
        Type(w, sink, String(1, ch), 0);
      return true;
    }
    case wmKeyDown: {
      // GetKeyState is negative while the key is held.
      const bool shift = os::GetKeyState(vkShift) < 0;
      const int n = static_cast<int>(w.st.text.size());
      switch (static_cast<int>(wp)) {
        case vkDelete: Type(w, sink, String(), +1); return true;
        case vkLeft: MoveCaret(w, std::max(0, caret_ - 1), shift); return true;
        case vkRight: MoveCaret(w, std::min(n, caret_ + 1), shift); return true;
        case vkHome: MoveCaret(w, 0, shift); return true;
        case vkEnd: MoveCaret(w, n, shift); return true;
      }
      // Any other key goes on to the default handling.
      break;
    }
  }
  return false;
}

namespace {

class SimEditPeer : public SimPeer<EditPeer>, public HasTextField {
 public:
  SimEditPeer(PeerSink* sink, const EditArgs& args) : SimPeer(sink) {
    field_.state.readOnly = args.readOnly;
    field_.state.passwordChar = args.passwordChar;
    field_.state.multiLine = args.multiLine;
    field_.state.wordWrap = args.wordWrap;
    field_.state.verticalScrollBar = args.verticalScrollBar;
    field_.state.richText = args.richText;
  }

  TextField* Field() override { return &field_; }

  void SetReadOnly(bool v) override { field_.state.readOnly = v; }
  // Zero or a negative value means no limit.
  void SetMaxLength(int n) override { field_.state.maxLength = n > 0 ? n : 0; }
  void SetPasswordChar(char16_t ch) override {
    field_.state.passwordChar = ch;
    // The displayed text is rebuilt at once, so a test reads the new masking.
    With([&](Window& w) { field_.Sync(w); });
  }
  void SetSelection(int start, int length) override {
    With([&](Window& w) { field_.Select(w, start, length); });
  }
  // The selected characters as Unicode text, as an edit's copy puts them.
  void CopySelection() override {
    With([&](Window& w) {
      const auto& st = field_.state;
      if (st.selLength <= 0) return;
      const String part = w.st.text.substr(static_cast<std::size_t>(st.selStart),
                                           static_cast<std::size_t>(st.selLength));
      // The UTF-16 units are copied as raw bytes in memory order. Two zero bytes end the text for
      // the Unicode clipboard format.
      std::string bytes(reinterpret_cast<const char*>(part.data()), part.size() * 2);
      bytes.append(2, '\0');
      SetClipboardData(h_, {ClipboardItem{cfUnicodeText, bytes}});
    });
  }
  bool GetSelection(int& start, int& length) override {
    // A destroyed window reports no selection.
    if (!Find(h_)) return false;
    start = field_.state.selStart;
    length = field_.state.selLength;
    return true;
  }

 protected:
  void TextSet(Window& w) override { field_.TextSet(w); }

  LResult ControlMessage(Window& w, unsigned msg, WParam wp, LParam lp) override {
    // A click gives the edit the focus and goes no further.
    if (msg == wmLButtonDown) {
      os::SetFocus(h_);
      return 0;
    }
    if (field_.Message(w, sink_, msg, wp)) return 0;
    return SimControl::ControlMessage(w, msg, wp, lp);
  }

 private:
  TextField field_;
};

}  // namespace
}  // namespace sim::detail

std::unique_ptr<EditPeer> NewEditPeer(const EditArgs& args, PeerSink* sink) {
  auto peer = sim::detail::MakePeer<sim::detail::SimEditPeer>(args.window, u"edit", sink, args);
  // Fills the displayed text and the selection from whatever text the window was created with.
  if (sim::detail::Window* w = sim::detail::Find(peer->Wnd())) peer->Field()->Sync(*w);
  return peer;
}

namespace sim {

EditState EditOf(Handle wnd) {
  // Any peer with a text field answers, so a combo box's field reads here too.
  auto* peer = detail::PeerOf<detail::HasTextField>(wnd);
  if (!peer) throw std::out_of_range("not an edit");
  return peer->Field()->state;
}

void ReplaceText(Handle edit, const String& text) {
  auto* peer = detail::PeerOf<detail::HasTextField>(edit);
  detail::Window* w = detail::Find(edit);
  // Nothing happens unless the window is live, has a text-field peer, and that peer reports itself
  // editable.
  if (peer && w && peer->Editable()) peer->Field()->Replace(*w, w->sink, text);
}

}  // namespace sim
}  // namespace os
