// The simulated list family: list boxes and combo boxes hold their items and selection, move it
// with the keys and the mouse as Windows' controls do, and report the user's pick after they
// hold it. A combo box's list drops down and closes up; its field is a text field (edit.cpp)
// unless it is a drop-down list, whose field shows the selected item.
#include <stdexcept>

#include "os/peers/list.h"
#include "os/sim/list.h"
#include "os/sim/textfield.h"

namespace os {
namespace sim::detail {
namespace {

constexpr int vkF4 = 115;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// What list boxes and combo boxes share: the items and the selection.
class SimListBase : public SimPeer<ListPeer> {
 public:
  using SimPeer::SimPeer;
  ListState list;

  void SetItems(const std::vector<String>& items) override {
    With([&](Window& w) {
      list.items = items;
      if (list.itemIndex >= static_cast<int>(items.size())) list.itemIndex = -1;
      SelectionShown(w);
    });
  }
  void SetItemIndex(int index) override {
    With([&](Window& w) {
      list.itemIndex = index >= 0 && index < static_cast<int>(list.items.size()) ? index : -1;
      SelectionShown(w);
    });
  }
  void SetItemHeight(int h) override { list.itemHeight = h; }

  // The user picked an item (a click, a key, a pick from the list).
  virtual void Pick(int index) = 0;

 protected:
  // The selection changed; a control that shows it elsewhere follows.
  virtual void SelectionShown(Window&) {}

  // The user moved the selection to `index`; notifies when it changed (or always).
  void Select(int index, bool always) {
    Window* w = Find(h_);
    if (!w || list.items.empty()) return;
    index = Clamp(index, 0, static_cast<int>(list.items.size()) - 1);
    if (index == list.itemIndex && !always) return;
    list.itemIndex = index;
    SelectionShown(*w);
    sink_->PeerSelectionChanged(index);
  }

  // The arrow keys, Home and End move the selection; true when the key was one of them.
  bool MoveKey(WParam wp) {
    switch (static_cast<int>(wp)) {
      case vkDown: Select(list.itemIndex + 1, false); return true;
      case vkUp: Select(list.itemIndex < 0 ? 0 : list.itemIndex - 1, false); return true;
      case vkHome: Select(0, false); return true;
      case vkEnd: Select(static_cast<int>(list.items.size()) - 1, false); return true;
    }
    return false;
  }
};

class SimListBoxPeer : public SimListBase {
 public:
  using SimListBase::SimListBase;

  void Pick(int index) override { Select(index, true); }

 protected:
  LResult ControlMessage(Window& w, unsigned msg, WParam wp, LParam lp) override {
    switch (msg) {
      case wmLButtonDown: {
        os::SetFocus(h_);
        Window* now = Find(h_);
        if (!now) return 0;
        const int itemHeight = list.itemHeight > 0 ? list.itemHeight : TextHeight(now->st.font);
        const int index = PointFromParam(lp).y / itemHeight;
        if (index >= 0 && index < static_cast<int>(list.items.size())) Select(index, true);
        return 0;
      }
      case wmKeyDown:
        if (MoveKey(wp)) return 0;
        break;
    }
    return SimControl::ControlMessage(w, msg, wp, lp);
  }
};

class SimComboBoxPeer : public SimListBase, public HasTextField {
 public:
  SimComboBoxPeer(PeerSink* sink, const ComboBoxArgs& args)
      : SimListBase(sink), editable_(args.style != ComboStyle::DropDownList) {}

  TextField* Field() override { return &field_; }
  bool Editable() const override { return editable_; }

  void SetDropDownCount(int n) override {
    list.dropDownCount = n;
    list.droppedRows = 0;
  }
  void SetDroppedRows(int n) override { list.droppedRows = n; }
  void SetDroppedWidth(int n) override { list.droppedWidth = n; }
  void SetDroppedDown(bool v) override {
    if (v)
      Drop();
    else
      Close();
  }
  void SetMaxLength(int n) override { field_.state.maxLength = n > 0 ? n : 0; }
  void SetSelection(int start, int length) override {
    With([&](Window& w) { field_.Select(w, start, length); });
  }

  // A pick with the mouse opens the list, closes it, then reports the new selection.
  void Pick(int index) override {
    auto alive = alive_;
    Drop();
    if (!*alive) return;
    Close();
    if (!*alive) return;
    Select(index, false);
  }

  void Drop() {
    Window* w = Find(h_);
    if (!w || list.droppedDown) return;
    auto alive = alive_;
    sink_->PeerDropDown();  // CBN_DROPDOWN comes before the list shows
    if (!*alive) return;
    if (Find(h_)) list.droppedDown = true;
  }

  void Close() {
    if (!Find(h_) || !list.droppedDown) return;
    list.droppedDown = false;
    sink_->PeerCloseUp();
  }

 protected:
  void TextSet(Window& w) override { field_.TextSet(w); }

  // The field shows the selected item; an editable field keeps its text while none is.
  void SelectionShown(Window& w) override {
    if (list.itemIndex < 0 && editable_) return;
    w.st.text = list.itemIndex >= 0 ? list.items[list.itemIndex] : String();
    field_.ToEnd(w);
  }

  LResult ControlMessage(Window& w, unsigned msg, WParam wp, LParam lp) override {
    switch (msg) {
      case wmLButtonDown:
        os::SetFocus(h_);
        Toggle();
        return 0;
      case wmSysKeyDown:
        if (wp == static_cast<WParam>(vkDown) || wp == static_cast<WParam>(vkUp)) {
          Toggle();
          return 0;
        }
        break;
      case wmKeyDown:
        switch (static_cast<int>(wp)) {
          case vkF4: Toggle(); return 0;
          case vkEscape:
          case vkReturn: Close(); return 0;
        }
        if (MoveKey(wp)) return 0;
        if (editable_ && field_.Message(w, sink_, msg, wp)) return 0;
        break;
      case wmChar:
        if (editable_) {
          field_.Message(w, sink_, msg, wp);
          return 0;
        }
        // A drop-down list selects the next item that starts with the typed character.
        if (wp >= 32) {
          const String key = AsciiLower(String(1, static_cast<char16_t>(wp)));
          const int n = static_cast<int>(list.items.size());
          for (int k = 1; k <= n; ++k) {
            const int i = (list.itemIndex + k + n) % n;
            if (!list.items[i].empty() && AsciiLower(list.items[i].substr(0, 1)) == key) {
              Select(i, false);
              break;
            }
          }
        }
        return 0;
    }
    return SimControl::ControlMessage(w, msg, wp, lp);
  }

 private:
  void Toggle() {
    if (!Find(h_)) return;
    if (list.droppedDown)
      Close();
    else
      Drop();
  }

  bool editable_;
  TextField field_;
};

}  // namespace
}  // namespace sim::detail

std::unique_ptr<ListPeer> NewListBoxPeer(const CreateArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimListBoxPeer>(args, u"list box", sink);
}

std::unique_ptr<ListPeer> NewComboBoxPeer(const ComboBoxArgs& args, PeerSink* sink) {
  auto peer = sim::detail::MakePeer<sim::detail::SimComboBoxPeer>(args.window, u"combo box", sink, args);
  if (sim::detail::Window* w = sim::detail::Find(peer->Wnd())) peer->Field()->Sync(*w);
  return peer;
}

namespace sim {

ListState ListOf(Handle wnd) {
  auto* peer = detail::PeerOf<detail::SimListBase>(wnd);
  if (!peer) throw std::out_of_range("not a list box or combo box");
  return peer->list;
}

void DropDown(Handle combo) {
  if (auto* peer = detail::PeerOf<detail::SimComboBoxPeer>(combo)) peer->Drop();
}

void CloseUp(Handle combo) {
  if (auto* peer = detail::PeerOf<detail::SimComboBoxPeer>(combo)) peer->Close();
}

void PickItem(Handle wnd, int index) {
  if (auto* peer = detail::PeerOf<detail::SimListBase>(wnd)) peer->Pick(index);
}

}  // namespace sim
}  // namespace os
