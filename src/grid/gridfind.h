// Finding a text in what a grid shows: the records on show in the order shown, and within a
// record the searched columns from left to right. The find dialog runs it; it needs no window,
// reads the rows in memory without moving the current record, and is quick over a million rows.
#pragma once

#include "grid/dbgrideh.h"

namespace grid {

enum TFindDirectionEh {
  fdDownEh,  // from the cell after the current one to the last record
  fdUpEh,    // from the cell before the current one back to the first record
  fdAllEh,   // down, then round from the first record; the current cell comes last
};

struct TGridFindParamsEh {
  String Text;           // nothing is found for an empty text
  int ColumnIndex = -1;  // the column to search (an index in Columns); -1: every visible column
  bool MatchCase = false;
  bool WholeField = false;  // the cell's whole text, else any part of it
  TFindDirectionEh Direction = fdDownEh;
};

// A cell of the records on show; RecNo 0 for none.
struct TGridCellEh {
  int RecNo = 0;
  int ColumnIndex = -1;
  bool Found() const { return RecNo > 0; }
  friend bool operator==(const TGridCellEh&, const TGridCellEh&) = default;
};

// The first cell in the direction asked, counted from the grid's current cell, whose text
// matches. A cell's text is what its column shows for the value, a memo's being its whole text;
// binary blobs, arrays and null values are not searched (see SearchesField).
TGridCellEh FindGridCell(const TCustomDBGridEh& grid, const TGridFindParamsEh& params);
// The same from a given cell (record number and index in Columns) instead of the current one.
TGridCellEh FindGridCellFrom(const TCustomDBGridEh& grid, const TGridFindParamsEh& params,
                             TGridCellEh from);

}  // namespace grid
