/*
 * Sets the dropped-down list's width at every drop-down, after the base class's own adjustment:
 * the widest item's text width plus the scroll bar, edges and 5, or the control's width if larger.
 */
#include "viewer/combobox.h"

#include <algorithm>

#include "os/os.h"

namespace viewer {

void TComboBox::AdjustDropDown() {
  ui::TComboBox::AdjustDropDown();
  SetDropDownWidth();
}

void TComboBox::SetDropDownWidth() {
  // The scroll bar counts only when there are more items than the list shows: 12 items with
  // DropDownCount 8 add its width, 8 items add nothing.
  const int scroll = Items()->Count() > DropDownCount() ? os::GetSystemMetrics(os::smCxVScroll) : 0;
  const int edges = 2 * os::GetSystemMetrics(os::smCxEdge);
  const os::FontSpec font = Font().Spec();
  int widest = 0;
  for (int i = 0; i < Items()->Count(); ++i)
    widest = std::max(widest, os::TextWidth(font, Items()->Strings(i)));
  const int needed = widest + scroll + edges + 5;
  SetDroppedWidth(needed > Width() ? needed : Width());
}

}  // namespace viewer
