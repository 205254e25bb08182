// What a user does to a grid's filter row, for the grid's own tests and the viewer's end-to-end
// tests alike: find a column by its field, read its filter expression, bring it into view, click
// into its filter cell or on its drop-down button.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "grid/dbgrideh.h"
#include "os/sim/desktop.h"

namespace gridactions {

// The index of the column of field `name`; a test failure (and -1) when there is none.
inline int ColumnOf(grid::TCustomDBGridEh* grid, const std::string& name) {
  for (int i = 0; i < grid->Columns().Count(); ++i)
    if (os::StringToUtf8(grid->Columns()[i]->FieldName()) == name) return i;
  ADD_FAILURE() << "no column " << name;
  return -1;
}

// The filter expression of the column of field `name`, as UTF-8.
inline std::string Expression(grid::TCustomDBGridEh* grid, const std::string& name) {
  return os::StringToUtf8(grid->Columns()[ColumnOf(grid, name)]->STFilter.ExpressionStr);
}

inline os::Point Centre(const os::Rect& r) { return os::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Scrolls sideways to a column that is out of view, as the user would.
inline void Reach(grid::TCustomDBGridEh* grid, int col) {
  if (grid->FilterCellRect(col).Empty() || grid->FilterButtonRect(col).Width() == 0) grid->SetLeftCol(col);
}

// A click into a column's filter cell, left of its button.
inline void ClickFilterCell(grid::TCustomDBGridEh* grid, int col) {
  Reach(grid, col);
  const os::Rect r = grid->FilterCellRect(col);
  ASSERT_FALSE(r.Empty()) << "column " << col;
  os::sim::Click(grid->Handle(), os::Point{r.left + 3, (r.top + r.bottom) / 2});
}

// A click on a column's drop-down button.
inline void ClickFilterButton(grid::TCustomDBGridEh* grid, int col) {
  Reach(grid, col);
  const os::Rect r = grid->FilterButtonRect(col);
  ASSERT_FALSE(r.Empty()) << "column " << col;
  os::sim::Click(grid->Handle(), Centre(r));
}

}  // namespace gridactions
