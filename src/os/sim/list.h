// The simulated list family (list boxes and combo boxes), as a test reads and drives it.
#pragma once

#include <vector>

#include "os/os.h"

namespace os::sim {

struct ListState {
  std::vector<String> items;
  int itemIndex = -1;
  int itemHeight = 0;
  bool droppedDown = false;
  int dropDownCount = 0;
  int droppedRows = 0;  // the rows the list shows when dropped (0: dropDownCount)
  int droppedWidth = 0;
};
// The state of a live list box or combo box; throws std::out_of_range for any other window.
ListState ListOf(Handle wnd);

// The user opens a combo box's list, closes it, picks an item of a list box or combo box (a
// combo box's list is opened first when it is closed, and closed after).
void DropDown(Handle combo);
void CloseUp(Handle combo);
void PickItem(Handle wnd, int index);

}  // namespace os::sim
