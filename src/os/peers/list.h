// The list family: list boxes and combo boxes. Both hold items and a selection; a combo box adds
// a field (editable or not) and a list that drops down. The user's pick reports
// PeerSelectionChanged, typing into a combo box's field PeerTextChanged, its list opening and
// closing PeerDropDown and PeerCloseUp.
#pragma once

#include <vector>

#include "os/peer.h"

namespace os {

enum class ComboStyle : std::uint8_t {
  Simple,        // a field with its list always shown below it
  DropDown,      // an editable field with a list that drops down
  DropDownList,  // a field showing the selected item, not editable
};

struct ComboBoxArgs {
  CreateArgs window;
  ComboStyle style = ComboStyle::DropDown;
};

class ListPeer : public Peer {
 public:
  virtual void SetItems(const std::vector<String>&) {}
  virtual void SetItemIndex(int) {}  // silent: no PeerSelectionChanged
  // The height of a list box's items; 0: one line of the list's font, as the system measures it.
  virtual void SetItemHeight(int) {}

  // A combo box's list and field.
  virtual void SetDropDownCount(int) {}
  // The rows the list shows the next time it drops down (until the count changes again).
  virtual void SetDroppedRows(int) {}
  virtual void SetDroppedWidth(int) {}
  // Opening the list runs PeerDropDown first, as a user's opening does.
  virtual void SetDroppedDown(bool) {}
  virtual void SetMaxLength(int) {}  // 0: no limit
  virtual void SetSelection(int /*start*/, int /*length*/) {}
};

// A list box reports every pick of the user, also of the item already selected.
std::unique_ptr<ListPeer> NewListBoxPeer(const CreateArgs& args, PeerSink* sink);
std::unique_ptr<ListPeer> NewComboBoxPeer(const ComboBoxArgs& args, PeerSink* sink);

}  // namespace os
