// The simulated native controls: the peer of each control window, holding what the native
// control would hold on Windows (an edit's text and caret, a list's items and selection, a
// combo box's dropped state) in the window table, and reacting to input the way the Windows
// control does. Values set by the model are silent; what the user changes is reported to the
// model after the window holds the new value.
#include <algorithm>

#include "os/sim/desktop_state.h"

namespace os {
namespace sim::detail {
namespace {

constexpr int vkF4 = 115;
// The two low bits of a combo box's style; when both are set the combo box has no editable field.
constexpr unsigned cbsDropDownListMask = 3;

bool Editable(const Window& w) {
  return w.st.kind == PeerKind::Edit ||
         (w.st.kind == PeerKind::ComboBox && (w.st.style & cbsDropDownListMask) != 3);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// One peer class serves every native control kind: DefaultMessage routes by the window's kind, the
// window table holds the state that the model and tests read, and caret_ and anchor_ live here,
// with Sync copying them into the window's selection.
class SimPeer : public Peer {
 public:
  SimPeer(os::Handle wnd, PeerSink* sink) : h_(wnd), sink_(sink), alive_(std::make_shared<bool>(true)) {}

  // alive_ goes false first so callers holding a copy see the destruction; clearing the peer link
  // before DestroyWindow keeps this teardown from being reported, and if the window is still there
  // afterwards, as when its destruction was already under way, its sink is cleared so later
  // messages reach no model object.
  ~SimPeer() override {
    *alive_ = false;
    Window* w = Find(h_);
    if (!w) return;
    w->peer = nullptr;  // the model asked for this: no PeerWindowDestroyed
    if (!w->destroying) os::DestroyWindow(h_);
    if (Window* still = Find(h_)) {  // inside a destruction that someone else started
      still->sink = nullptr;
    }
  }

  os::Handle Handle() const override { return h_; }

  LResult DefaultMessage(unsigned msg, WParam wp, LParam lp) override;

  void SetBounds(const Rect& r) override {
    Window* w = Find(h_);
    if (!w || (w->st.style & wsMaximize)) return;  // a maximised window keeps its place
    w->st.bounds = r;
    FitMaximisedChildren(h_);
  }
  void SetVisible(bool v) override { With([&](Window& w) { w.st.visible = v; }); }
  void SetEnabled(bool v) override { With([&](Window& w) { w.st.enabled = v; }); }
  void SetText(const String& text) override {
    With([&](Window& w) {
      w.st.text = text;
      // WM_SETTEXT puts an edit's caret at the start.
      caret_ = anchor_ = 0;
      // Sync redoes the selection and the shown text; like every setter here, the change is not
      // reported to the sink.
      Sync(w);
    });
  }
  void SetFont(const FontSpec& font) override { With([&](Window& w) { w.st.font = font; }); }
  void SetColor(Color color) override { With([&](Window& w) { w.st.color = color; }); }
  void SetDoubleBuffered(bool v) override { With([&](Window& w) { w.st.doubleBuffered = v; }); }
  void Invalidate() override { With([&](Window& w) { ++w.st.invalidations; }); }
  void SetReadOnly(bool v) override { With([&](Window& w) { w.st.readOnly = v; }); }
  // Zero or a negative count means no limit, since Edit only applies a limit above 0.
  void SetMaxLength(int n) override { With([&](Window& w) { w.st.maxLength = n > 0 ? n : 0; }); }
  void SetPasswordChar(char16_t ch) override {
    With([&](Window& w) {
      w.st.passwordChar = ch;
      Sync(w);
    });
  }
  void SetSelection(int start, int length) override {
    With([&](Window& w) {
      const int n = static_cast<int>(w.st.text.size());
      // The anchor sits at the start and the caret at the end, each clamped: with "hello",
      // SetSelection(3, 10) gives anchor 3 and caret 5, so selStart 3 and selLength 2; a negative
      // length selects nothing.
      anchor_ = Clamp(start, 0, n);
      caret_ = Clamp(start + (length > 0 ? length : 0), 0, n);
      Sync(w);
    });
  }
  bool GetSelection(int& start, int& length) override {
    Window* w = Find(h_);
    if (!w) return false;
    start = w->st.selStart;
    length = w->st.selLength;
    return true;
  }
  void SetItems(const std::vector<String>& items) override {
    With([&](Window& w) {
      w.st.items = items;
      // Only an index past the new end drops to -1; a surviving index keeps pointing at whatever
      // item now holds that position.
      if (w.st.itemIndex >= static_cast<int>(items.size())) w.st.itemIndex = -1;
      SyncComboText(w);
    });
  }
  void SetItemIndex(int index) override {
    With([&](Window& w) {
      w.st.itemIndex = index >= 0 && index < static_cast<int>(w.st.items.size()) ? index : -1;
      SyncComboText(w);
    });
  }
  void SetItemHeight(int h) override { With([&](Window& w) { w.st.itemHeight = h; }); }
  void SetDropDownCount(int n) override { With([&](Window& w) { w.st.dropDownCount = n; }); }
  void SetDroppedWidth(int n) override { With([&](Window& w) { w.st.droppedWidth = n; }); }
  void SetDroppedDown(bool v) override {
    if (v)
      Drop();
    else
      Close();
  }
  void SetDefault(bool v) override { With([&](Window& w) { w.st.isDefault = v; }); }

  // The test's modal hook plays the user while this call is on the stack; a peer destroyed
  // meanwhile gives 2, a call to EndModal gives 0, otherwise the hook's answer is returned with 0
  // turned into 2, so a hook returning 1 without EndModal yields 1.
  int RunModal() override {
    auto alive = alive_;
    modalEnded_ = false;
    Event e;
    e.kind = EventKind::Modal;
    e.wnd = h_;
    Log(e);
    auto handler = D().modalHandler;
    const int answer = handler ? handler(h_) : 0;
    // The copied alive flag is checked before modalEnded_ because the hook may have destroyed this
    // peer along with that member.
    if (!*alive) return 2;
    if (modalEnded_) return 0;
    return answer != 0 ? answer : 2;
  }
  void EndModal() override { modalEnded_ = true; }

 private:
  template <class F>
  void With(F&& f) {
    if (Window* w = Find(h_)) f(*w);
  }

  // Selection and shown text from the caret and anchor.
  void Sync(Window& w) {
    const int n = static_cast<int>(w.st.text.size());
    // The text may have shrunk since the caret last moved, hence the clamps; caret 2 and anchor 5
    // give selStart 2 and selLength 3.
    caret_ = Clamp(caret_, 0, n);
    anchor_ = Clamp(anchor_, 0, n);
    w.st.selStart = std::min(caret_, anchor_);
    w.st.selLength = std::abs(caret_ - anchor_);
    w.st.displayedText = w.st.passwordChar ? String(w.st.text.size(), w.st.passwordChar) : w.st.text;
  }

  void SyncComboText(Window& w) {
    // Only combo boxes follow the selection; an editable one with nothing selected keeps its typed
    // text, while a drop-down list then shows empty text, and the caret goes to the end.
    if (w.st.kind == PeerKind::ComboBox && (w.st.itemIndex >= 0 || !Editable(w))) {
      w.st.text = w.st.itemIndex >= 0 ? w.st.items[w.st.itemIndex] : String();
      caret_ = anchor_ = static_cast<int>(w.st.text.size());
      Sync(w);
    }
  }

  void Drop() {
    Window* w = Find(h_);
    if (!w || w->st.droppedDown) return;
    auto alive = alive_;
    sink_->PeerDropDown();  // CBN_DROPDOWN comes before the list shows
    // The sink may destroy the control while handling the notice, so the saved flag is checked and
    // the window found again before the state is set; a second Drop while dropped does nothing.
    if (!*alive) return;
    if ((w = Find(h_))) w->st.droppedDown = true;
  }

  void Close() {
    Window* w = Find(h_);
    if (!w || !w->st.droppedDown) return;
    // The state is cleared before the sink hears of it, so the sink reads the list as closed.
    w->st.droppedDown = false;
    sink_->PeerCloseUp();
  }

  // The user moved the selection of a list to `index`; notifies when it changed (or always).
  void Select(int index, bool always) {
    Window* w = Find(h_);
    if (!w || w->st.items.empty()) return;
    // Out-of-range indices are clamped, so with 3 items 5 becomes 2 and -1 becomes 0; Down on the
    // last item reselects it and, unless always is set, reports nothing.
    index = Clamp(index, 0, static_cast<int>(w->st.items.size()) - 1);
    if (index == w->st.itemIndex && !always) return;
    w->st.itemIndex = index;
    SyncComboText(*w);
    sink_->PeerSelectionChanged(index);
  }

  // The user typed into an edit (or an editable combo box): `insert` replaces the selection,
  // or, when `erase` is -1/+1 and nothing is selected, the character before/after the caret goes.
  void Edit(const String& insert, int erase) {
    Window* w = Find(h_);
    if (!w || w->st.readOnly) return;
    String text = w->st.text;
    int from = std::min(caret_, anchor_);
    int to = std::max(caret_, anchor_);
    // With nothing selected and nothing to insert, erase widens the range by one: "abc" with caret
    // 3 and erase -1 takes 2 to 3, leaving "ab"; Delete at the end leaves the range empty, so
    // nothing changes or is reported.
    if (from == to && insert.empty()) {
      if (erase < 0 && from > 0) --from;
      if (erase > 0 && to < static_cast<int>(text.size())) ++to;
      if (from == to) return;
    }
    // With limit 3 and text "abc", typing "d" gives 4 and the key is dropped whole; erasing is
    // never limited.
    const int newLength = static_cast<int>(text.size()) - (to - from) + static_cast<int>(insert.size());
    // The limit stops typing; the text that is there stays, however long.
    if (!insert.empty() && w->st.maxLength > 0 && newLength > w->st.maxLength) return;
    text.replace(from, to - from, insert);
    w->st.text = text;
    caret_ = anchor_ = from + static_cast<int>(insert.size());
    Sync(*w);
    sink_->PeerTextChanged(text);
  }

  void MoveCaret(int to, bool extend) {
    Window* w = Find(h_);
    if (!w) return;
    caret_ = to;
    // Extending keeps the anchor where it was, so Shift+Right twice from caret 1 selects two
    // characters.
    if (!extend) anchor_ = to;
    Sync(*w);
  }

  LResult EditMessage(Window& w, unsigned msg, WParam wp, LParam lp);
  LResult ComboMessage(Window& w, unsigned msg, WParam wp, LParam lp);
  LResult ListMessage(Window& w, unsigned msg, WParam wp, LParam lp);
  LResult ButtonMessage(Window& w, unsigned msg, WParam wp, LParam lp);

  friend void ReplaceTextOf(os::Handle, const String&);
  friend void PickItemOf(os::Handle, int);

  os::Handle h_;
  PeerSink* sink_;
  std::shared_ptr<bool> alive_;
  int caret_ = 0;
  int anchor_ = 0;
  bool pressed_ = false;
  bool spaceDown_ = false;
  bool modalEnded_ = false;
};

LResult SimPeer::DefaultMessage(unsigned msg, WParam wp, LParam lp) {
  Window* w = Find(h_);
  if (!w) return 0;
  switch (w->st.kind) {
    case PeerKind::Edit: return EditMessage(*w, msg, wp, lp);
    case PeerKind::ComboBox: return ComboMessage(*w, msg, wp, lp);
    case PeerKind::ListBox: return ListMessage(*w, msg, wp, lp);
    case PeerKind::Button: return ButtonMessage(*w, msg, wp, lp);
    default: break;
  }
  return sim::DefWindowProc(h_, msg, wp, lp);
}

LResult SimPeer::EditMessage(Window& w, unsigned msg, WParam wp, LParam lp) {
  // Shift is read from the key state, so Modifiers or SetKeyDown must hold it while the key
  // message is handled.
  const bool shift = os::GetKeyState(vkShift) < 0;
  switch (msg) {
    case wmLButtonDown:
      os::SetFocus(h_);
      return 0;
    case wmChar: {
      const auto ch = static_cast<char16_t>(wp);
      // Backspace arrives as character 8; other characters below 32, and 127 from Ctrl+Backspace,
      // are dropped, so Return, Tab and Ctrl+letter codes never enter the text.
      if (ch == 8)
        Edit(String(), -1);
      else if (ch >= 32 && ch != 127)
        Edit(String(1, ch), 0);
      return 0;
    }
    case wmKeyDown: {
      const int n = static_cast<int>(w.st.text.size());
      switch (static_cast<int>(wp)) {
        case vkDelete: Edit(String(), +1); return 0;
        // Arrows step from the caret, not from the selection's edge: caret 3 with anchor 1 and no
        // Shift moves both to 2.
        case vkLeft: MoveCaret(std::max(0, caret_ - 1), shift); return 0;
        case vkRight: MoveCaret(std::min(n, caret_ + 1), shift); return 0;
        case vkHome: MoveCaret(0, shift); return 0;
        case vkEnd: MoveCaret(n, shift); return 0;
      }
      break;
    }
  }
  return sim::DefWindowProc(h_, msg, wp, lp);
}

LResult SimPeer::ComboMessage(Window& w, unsigned msg, WParam wp, LParam lp) {
  switch (msg) {
    case wmLButtonDown:
      os::SetFocus(h_);
      // SetFocus may destroy the window, so it is looked up again instead of trusting w.
      if (Find(h_) && Find(h_)->st.droppedDown)
        Close();
      else
        Drop();
      return 0;
    case wmSysKeyDown:
      if (wp == static_cast<WParam>(vkDown) || wp == static_cast<WParam>(vkUp)) {
        if (w.st.droppedDown)
          Close();
        else
          Drop();
        return 0;
      }
      break;
    case wmKeyDown:
      switch (static_cast<int>(wp)) {
        case vkF4:
          if (w.st.droppedDown)
            Close();
          else
            Drop();
          return 0;
        case vkEscape:
        case vkReturn:
          Close();
          return 0;
        // These keys move the selection before an editable field sees them, so Home and End in an
        // editable combo box select items rather than move the caret.
        case vkDown: Select(w.st.itemIndex + 1, false); return 0;
        case vkUp: Select(w.st.itemIndex < 0 ? 0 : w.st.itemIndex - 1, false); return 0;
        case vkHome: Select(0, false); return 0;
        case vkEnd: Select(static_cast<int>(w.st.items.size()) - 1, false); return 0;
      }
      if (Editable(w)) return EditMessage(w, msg, wp, lp);
      break;
    case wmChar:
      if (Editable(w)) return EditMessage(w, msg, wp, lp);
      // A drop-down list selects the next item that starts with the typed character.
      if (wp >= 32) {
        const String key = AsciiLower(String(1, static_cast<char16_t>(wp)));
        const int n = static_cast<int>(w.st.items.size());
        // The search starts after the current item and wraps, ignoring ASCII case: with Apple,
        // Banana, Avocado and Apple selected, 'a' picks Avocado; with nothing selected it starts
        // at item 0, and an empty list is never searched.
        for (int k = 1; k <= n; ++k) {
          const int i = (w.st.itemIndex + k + n) % n;
          if (!w.st.items[i].empty() && AsciiLower(w.st.items[i].substr(0, 1)) == key) {
            Select(i, false);
            break;
          }
        }
      }
      return 0;
  }
  return sim::DefWindowProc(h_, msg, wp, lp);
}

LResult SimPeer::ListMessage(Window& w, unsigned msg, WParam wp, LParam lp) {
  switch (msg) {
    case wmLButtonDown: {
      os::SetFocus(h_);
      Window* now = Find(h_);
      if (!now) return 0;
      const int itemHeight = now->st.itemHeight > 0 ? now->st.itemHeight : TextHeight(now->st.font);
      // The row is the click's y divided by the item height (the font's text height when that is
      // 0): height 16 and y 40 give item 2; a click below the last item selects nothing, and one
      // on the selected item is still reported.
      const int index = PointFromParam(lp).y / itemHeight;
      if (index >= 0 && index < static_cast<int>(now->st.items.size())) Select(index, true);
      return 0;
    }
    case wmKeyDown:
      switch (static_cast<int>(wp)) {
        case vkDown: Select(w.st.itemIndex + 1, false); return 0;
        case vkUp: Select(w.st.itemIndex < 0 ? 0 : w.st.itemIndex - 1, false); return 0;
        case vkHome: Select(0, false); return 0;
        case vkEnd: Select(static_cast<int>(w.st.items.size()) - 1, false); return 0;
      }
      break;
  }
  return sim::DefWindowProc(h_, msg, wp, lp);
}

LResult SimPeer::ButtonMessage(Window& w, unsigned msg, WParam wp, LParam lp) {
  switch (msg) {
    case wmLButtonDown:
      os::SetFocus(h_);
      pressed_ = true;
      return 0;
    case wmLButtonUp:
      // The click is reported on release, and only when the press was on this button and the
      // release point lies in its client rectangle, so sliding off cancels it.
      if (pressed_) {
        pressed_ = false;
        if (ClientRect(w).Contains(PointFromParam(lp))) sink_->PeerClicked();
      }
      return 0;
    case wmKeyDown:
      // Space reports a click on key-up, and only after its key-down reached this button; the
      // key-down itself still goes on to DefWindowProc.
      if (wp == static_cast<WParam>(vkSpace)) spaceDown_ = true;
      break;
    case wmKeyUp:
      if (wp == static_cast<WParam>(vkSpace) && spaceDown_) {
        spaceDown_ = false;
        sink_->PeerClicked();
        return 0;
      }
      break;
  }
  return sim::DefWindowProc(h_, msg, wp, lp);
}

void ReplaceTextOf(Handle edit, const String& text) {
  Window* w = Find(edit);
  // Only a live, editable, writable control with a peer takes the text.
  if (!w || !w->peer || !Editable(*w) || w->st.readOnly) return;
  SimPeer* p = w->peer;
  String t = text;
  // Unlike typing, which drops a key that would pass the limit, the text is cut to the limit; the
  // change is reported even when the text is the same.
  if (w->st.maxLength > 0 && static_cast<int>(t.size()) > w->st.maxLength) t.resize(w->st.maxLength);
  w->st.text = t;
  p->caret_ = p->anchor_ = static_cast<int>(t.size());
  p->Sync(*w);
  w->sink->PeerTextChanged(t);
}

void PickItemOf(Handle wnd, int index) {
  Window* w = Find(wnd);
  if (!w || !w->peer) return;
  SimPeer* p = w->peer;
  // The sink calls below may destroy the peer, so its alive flag is copied first and checked
  // between steps.
  auto alive = p->alive_;
  if (w->st.kind == PeerKind::ListBox) {
    p->Select(index, true);
    return;
  }
  if (w->st.kind != PeerKind::ComboBox) return;
  p->Drop();
  if (!*alive) return;
  // A pick with the mouse closes the list, then reports the new selection.
  p->Close();
  if (!*alive) return;
  // A combo box reports only a change, so picking the selected item is silent apart from the drop
  // and close notices.
  p->Select(index, false);
}

}  // namespace sim::detail

std::unique_ptr<Peer> CreatePeer(const CreateArgs& args, PeerSink* sink) {
  using namespace sim::detail;
  const Handle wnd = NewWindow(args.parent, args.bounds, args.style, args.exStyle, &ControlWndProc);
  Window* w = Find(wnd);
  w->st.control = true;
  w->st.kind = args.kind;
  w->st.text = args.text;
  w->st.displayedText = args.text;
  w->sink = sink;
  auto peer = std::make_unique<SimPeer>(wnd, sink);
  // The window points back at its peer so DefaultMessage, PickItemOf and ReplaceTextOf can reach
  // the caret and state; the destructor clears this link.
  w->peer = peer.get();
  FitMaximised(wnd, true);
  return peer;
}

namespace sim {

void DropDown(Handle combo) {
  detail::Window* w = detail::Find(combo);
  // Going through SetDroppedDown sends the same drop and close notices as a user's toggle, and
  // nothing happens for windows that are not combo boxes.
  if (w && w->peer && w->st.kind == PeerKind::ComboBox) w->peer->SetDroppedDown(true);
}

void CloseUp(Handle combo) {
  detail::Window* w = detail::Find(combo);
  if (w && w->peer && w->st.kind == PeerKind::ComboBox) w->peer->SetDroppedDown(false);
}

void PickItem(Handle wnd, int index) { detail::PickItemOf(wnd, index); }

void ReplaceText(Handle edit, const String& text) { detail::ReplaceTextOf(edit, text); }

}  // namespace sim
}  // namespace os
