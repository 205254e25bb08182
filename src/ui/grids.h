// The string grid: a table of texts in columns and rows, the first rows and columns optionally
// fixed (titles), with one current cell that the user moves with the mouse and the keys.
//
// It paints itself in portable code on its canvas, so each platform gives it only a plain window
// with a vertical scroll bar. Moves made by the user ask OnSelectCell first (which may refuse);
// moves made by code (SetRow, SetCol) are silent.
#pragma once

#include <functional>
#include <vector>

#include "ui/controls.h"

namespace ui {

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = TSet<TGridOption>;

using TSelectCellEvent =
    std::function<void(TObject* sender, int ACol, int ARow, bool& CanSelect)>;

class TStringGrid : public TCustomControl {
 public:
  explicit TStringGrid(TComponent* owner);

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  void SetColCount(int count);
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  void SetRowCount(int count);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count);

  const String& Cells(int col, int row) const;
  void SetCells(int col, int row, const String& text);

  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);  // sets every column
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);  // sets every row
  int ColWidths(int col) const { return colWidths_.at(col); }
  void SetColWidths(int col, int width);
  int RowHeights(int row) const { return rowHeights_.at(row); }
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int width);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);

  // The current cell.
  int Col() const { return col_; }
  void SetCol(int col);
  int Row() const { return row_; }
  void SetRow(int row);
  // The first scrolling row on show, and how many scrolling rows fit whole.
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int VisibleRowCount() const;

  // The cell under a client point; false outside every cell.
  bool MouseToCell(int x, int y, int& col, int& row) const;
  // A cell's rectangle in client coordinates (empty when it is not on show).
  TRect CellRect(int col, int row) const;

  // Less the vertical scroll bar when it shows.
  TRect ClientRect() const override;
  void WndProc(TMessage& message) override;

  TSelectCellEvent OnSelectCell;

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& params) override;
  void InitPeer(os::Peer& peer) override;
  bool WantsKey(Word key, TShiftState shift) const override;
  void KeyDown(Word& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void BoundsChanged(bool sized) override;
  void DoEnter() override;
  void DoExit() override;
  // Asks OnSelectCell; true when the cell may become current.
  virtual bool SelectCell(int col, int row);

 private:
  // The user moves to a cell: OnSelectCell first, then the move and the scroll to show it.
  void MoveTo(int col, int row);
  void ScrollInView(int row);
  void UpdateScrollBar();
  void HandleScroll(int code, int pos);
  int LineW(bool fixed) const;
  int LineH(bool fixed) const;

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<std::vector<String>> cells_;  // [row][col]
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  int gridLineWidth_ = 1;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  int col_ = 1;
  int row_ = 1;
  int topRow_ = 1;
  struct Bar {
    int max = 0, page = 0, pos = 0;
    friend bool operator==(const Bar&, const Bar&) = default;
  } vbar_;
};

}  // namespace ui
