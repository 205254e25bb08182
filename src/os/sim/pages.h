// The simulated page control family (the tab control), as a test reads and drives it.
#pragma once

#include <vector>

#include "os/os.h"

namespace os::sim {

struct PagesState {
  std::vector<String> tabs;
  int tabIndex = -1;
  std::vector<Rect> tabRects;  // each tab's rectangle in client coordinates, in tab order
};
// The state of a live page control; throws std::out_of_range for any other window.
PagesState PagesOf(Handle wnd);

// The user clicks the tab at `index` (of the tabs shown).
void PickPage(Handle wnd, int index);

}  // namespace os::sim
