// The string grid: layout, painting, the current cell, keys, mouse and the scroll bar.
//
// Layout: the fixed columns from the left, then the other columns (the grid does not scroll
// sideways); the fixed rows from the top, then the rows from TopRow on. Every cell is followed
// by its grid line (GridLineWidth pixels) when the options ask for lines of its kind (fixed or
// not); a cell's rectangle never includes its lines.
#include "ui/grids.h"

#include <algorithm>

namespace ui {

namespace {

// Scroll bar codes of wmVScroll.
constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4,
              kThumbTrack = 5, kTop = 6, kBottom = 7;
// Cells returns a reference, so the reply for a cell out of range needs an object that outlives
// the call.
const String kEmpty;

}  // namespace

// SetColCount runs before SetRowCount, so the rows that SetRowCount creates already take the right
// column count.
TStringGrid::TStringGrid(TComponent* owner) : TCustomControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetColCount(5);
  SetRowCount(5);
  SetBounds(0, 0, 320, 120);
}

// --- Structure --------------------------------------------------------------------------------

void TStringGrid::SetColCount(int count) {
  // Fewer than one column becomes one. std::clamp needs its low bound not above its high bound,
  // hence the max. With 1 fixed column and a count of 1, col_ becomes 1, one past the last column.
  count = std::max(1, count);
  colWidths_.resize(static_cast<std::size_t>(count), defaultColWidth_);
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(count));
  col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, count - 1));
  Invalidate();
}

void TStringGrid::SetRowCount(int count) {
  count = std::max(1, count);
  rowHeights_.resize(static_cast<std::size_t>(count), defaultRowHeight_);
  // New rows start empty. Every row, old or new, is resized to the current column count.
  cells_.resize(static_cast<std::size_t>(count));
  for (auto& row : cells_) row.resize(colWidths_.size());
  row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, count - 1));
  // topRow_ is clamped as well as row_, because rows above it may have been removed. The scroll
  // bar follows the new number of scrolling rows.
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, count - 1));
  UpdateScrollBar();
  Invalidate();
}

void TStringGrid::SetFixedCols(int count) {
  fixedCols_ = std::max(0, count);
  col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  Invalidate();
}

void TStringGrid::SetFixedRows(int count) {
  fixedRows_ = std::max(0, count);
  row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  // Changing the fixed rows shows the scrolling rows from their first one again.
  topRow_ = fixedRows_;
  UpdateScrollBar();
  Invalidate();
}

const String& TStringGrid::Cells(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return kEmpty;
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, const String& text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  Invalidate();
}

// Also overwrites every width set by SetColWidths. Row heights are floored at 1 below, while this
// width is stored as given.
void TStringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  std::fill(colWidths_.begin(), colWidths_.end(), width);
  Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = std::max(1, height);
  std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
  UpdateScrollBar();
  Invalidate();
}

void TStringGrid::SetColWidths(int col, int width) {
  // at() throws std::out_of_range for a column outside the grid. Negative widths become 0.
  colWidths_.at(col) = std::max(0, width);
  Invalidate();
}

void TStringGrid::SetGridLineWidth(int width) {
  gridLineWidth_ = std::max(0, width);
  Invalidate();
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  Invalidate();
}

// The vertical line that follows a column counts only when the options ask for lines of that
// column's kind (fixed or not).
int TStringGrid::LineW(bool fixed) const {
  return options_.Contains(fixed ? goFixedVertLine : goVertLine) ? gridLineWidth_ : 0;
}

int TStringGrid::LineH(bool fixed) const {
  return options_.Contains(fixed ? goFixedHorzLine : goHorzLine) ? gridLineWidth_ : 0;
}

// --- Current cell ------------------------------------------------------------------------------

void TStringGrid::SetCol(int col) {
  // Unlike MoveTo, this neither asks OnSelectCell nor scrolls.
  col_ = std::clamp(col, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  Invalidate();
}

void TStringGrid::SetRow(int row) {
  row_ = std::clamp(row, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  ScrollInView(row_);
  Invalidate();
}

void TStringGrid::SetTopRow(int row) {
  // The highest top row still leaves the visible rows filled. With 20 rows, 1 fixed and 5 visible,
  // last is 15, showing rows 15 to 19.
  const int last = std::max(fixedRows_, RowCount() - VisibleRowCount());
  const int top = std::clamp(row, fixedRows_, last);
  if (top == topRow_) return;
  topRow_ = top;
  UpdateScrollBar();
  Invalidate();
}

bool TStringGrid::SelectCell(int col, int row) {
  bool can = true;
  // The handler vetoes the move by setting can to false.
  if (OnSelectCell) OnSelectCell(this, col, row, can);
  return can;
}

void TStringGrid::MoveTo(int col, int row) {
  // With no scrolling row or column there is no cell to move to.
  if (RowCount() <= fixedRows_ || ColCount() <= fixedCols_) return;
  col = std::clamp(col, fixedCols_, ColCount() - 1);
  row = std::clamp(row, fixedRows_, RowCount() - 1);
  if (col == col_ && row == row_) return;
  // OnSelectCell can destroy the grid. The weak lifeline is checked before any member is touched.
  const auto alive = Lifeline();
  if (!SelectCell(col, row) || alive.expired()) return;
  col_ = col;
  row_ = row;
  ScrollInView(row);
  Invalidate();
}

// A row above the top becomes the new top. A row below the visible rows becomes the last visible
// one: with top 1, 5 visible and row 8, the top becomes 4, showing rows 4 to 8.
void TStringGrid::ScrollInView(int row) {
  if (row < fixedRows_) return;
  if (row < topRow_) SetTopRow(row);
  else if (row >= topRow_ + VisibleRowCount()) SetTopRow(row - VisibleRowCount() + 1);
}

// --- Geometry ----------------------------------------------------------------------------------

TRect TStringGrid::ClientRect() const {
  TRect r = TCustomControl::ClientRect();
  // A page above zero means the bar is shown, so its width is taken from the client area.
  if (vbar_.page > 0) r.right = std::max(0, r.right - os::GetSystemMetrics(os::smCxVScroll));
  return r;
}

// Counts the rows from topRow_ that fit whole below the fixed rows. Example: height 100, one fixed
// row of 24 plus a line of 1, so y starts at 25. Rows of 24 plus a line of 1 fit three times (y
// reaches 100), and the fourth would end at 124.
int TStringGrid::VisibleRowCount() const {
  int y = 0;
  for (int r = 0; r < fixedRows_ && r < RowCount(); ++r) y += rowHeights_[r] + LineH(true);
  const int height = TCustomControl::ClientRect().Height();
  int count = 0;
  for (int r = topRow_; r < RowCount(); ++r) {
    y += rowHeights_[r];
    if (y > height) break;
    y += LineH(false);
    ++count;
  }
  // Rows that would follow, for a grid scrolled near its end, count at the default height.
  const int step = defaultRowHeight_ + LineH(false);
  // Reached only when the rows ran out before the bottom. For example, y at 50 with step 25 and
  // height 100 adds 2.
  if (y <= height && step > 0) count += (height - y) / step;
  return std::max(1, count);
}

TRect TStringGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return TRect{};
  // Rows scrolled above the top have no rectangle. Rows below the client area still get
  // coordinates, which lie beyond it.
  if (row >= fixedRows_ && row < topRow_) return TRect{};
  int x = 0;
  for (int c = 0; c < col; ++c) x += colWidths_[c] + LineW(c < fixedCols_);
  int y = 0;
  for (int r = 0; r < fixedRows_ && r < row; ++r) y += rowHeights_[r] + LineH(true);
  if (row >= fixedRows_)
    for (int r = topRow_; r < row; ++r) y += rowHeights_[r] + LineH(false);
  return TRect{x, y, x + colWidths_[col], y + rowHeights_[row]};
}

// Each cell's hit band includes the grid line after it, so a click on a line selects the cell
// before it. Rows scrolled above the top are skipped, as in painting.
bool TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
  col = row = -1;
  int left = 0;
  for (int c = 0; c < ColCount(); ++c) {
    const int right = left + colWidths_[c] + LineW(c < fixedCols_);
    if (x >= left && x < right) {
      col = c;
      break;
    }
    left = right;
  }
  int top = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (r >= fixedRows_ && r < topRow_) continue;
    const int bottom = top + rowHeights_[r] + LineH(r < fixedRows_);
    if (y >= top && y < bottom) {
      row = r;
      break;
    }
    top = bottom;
  }
  return col >= 0 && row >= 0;
}

// --- Scroll bar --------------------------------------------------------------------------------

void TStringGrid::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // The window always has the vertical bar style; UpdateScrollBar sets its range and page.
  params.Style.vScroll = true;
  params.Style.sunkenEdge = true;
}

void TStringGrid::InitPeer(os::Peer& peer) {
  TCustomControl::InitPeer(peer);
  // UpdateScrollBar may run before the window exists, so the cached bar state is pushed when the
  // peer is set up.
  peer.SetScrollInfo(true, 0, vbar_.max, vbar_.page, vbar_.pos);
}

void TStringGrid::UpdateScrollBar() {
  // With 20 rows, 1 fixed and 5 visible, the bar is {18, 5, top - 1}. The thumb then stops at 14,
  // which matches the last top row of 15 in SetTopRow. When every row fits, the default Bar is
  // used.
  const int scrolling = RowCount() - fixedRows_;
  const int visible = VisibleRowCount();
  Bar b;
  if (scrolling > visible) b = Bar{scrolling - 1, visible, topRow_ - fixedRows_};
  // The peer is only told about a real change.
  if (b == vbar_) return;
  vbar_ = b;
  if (os::Peer* p = Peer()) p->SetScrollInfo(true, 0, b.max, b.page, b.pos);
}

void TStringGrid::BoundsChanged(bool sized) {
  TCustomControl::BoundsChanged(sized);
  // Only a size change alters the number of visible rows.
  if (sized) UpdateScrollBar();
}

void TStringGrid::HandleScroll(int code, int pos) {
  switch (code) {
    case kLineUp: SetTopRow(topRow_ - 1); break;
    case kLineDown: SetTopRow(topRow_ + 1); break;
    case kPageUp: SetTopRow(topRow_ - VisibleRowCount()); break;
    case kPageDown: SetTopRow(topRow_ + VisibleRowCount()); break;
    case kThumbTrack:
      if (!options_.Contains(goThumbTracking)) break;
      [[fallthrough]];
    // Bar positions count from the first scrolling row.
    case kThumbPosition: SetTopRow(fixedRows_ + pos); break;
    case kTop: SetTopRow(fixedRows_); break;
    // SetTopRow clamps this to the last possible top row.
    case kBottom: SetTopRow(RowCount()); break;
    default: break;
  }
}

void TStringGrid::WndProc(TMessage& message) {
  if (message.Msg == os::wmVScroll) {
    // The low word holds the code and the high word holds a 16-bit position. For thumb codes the
    // full track position is read from the peer when it has one.
    const int code = static_cast<int>(message.WParam & 0xFFFF);
    int pos = static_cast<int>((message.WParam >> 16) & 0xFFFF);
    if (code == kThumbTrack || code == kThumbPosition)
      if (os::Peer* p = Peer()) {
        int track = 0;
        if (p->GetScrollTrackPos(true, track)) pos = track;
      }
    RunGuarded(this, [&] { HandleScroll(code, pos); });
    message.Result = 0;
    return;
  }
  TCustomControl::WndProc(message);
}

// --- Painting -----------------------------------------------------------------------------------

void TStringGrid::Paint() {
  TCanvas& c = canvas_;
  const TRect client = ClientRect();
  // The whole client area is filled first, so the space past the last column or row shows the
  // background colour.
  c.Brush.Style = bsSolid;
  c.Brush.Color = Color();
  c.FillRect(client);
  auto paintRow = [&](int row, int y) {
    const bool fixedRow = row < fixedRows_;
    int x = 0;
    // Stops once x passes the right edge, since the grid does not scroll sideways.
    for (int col = 0; col < ColCount() && x < client.right; ++col) {
      const bool fixed = fixedRow || col < fixedCols_;
      const TRect cell{x, y, x + colWidths_[col], y + rowHeights_[row]};
      const bool selected =
          !fixed && row == row_ && (options_.Contains(goRowSelect) || col == col_);
      // Reset on each cell because the previous cell may have changed the font colour.
      c.Font.Assign(font_);
      if (fixed) {
        c.Brush.Color = clBtnFace;
        c.Font.SetColor(clBtnText);
      } else if (selected) {
        c.Brush.Color = clHighlight;
        c.Font.SetColor(clHighlightText);
      } else {
        c.Brush.Color = Color();
      }
      // The text is inset 2 pixels, and TextRect clips it to the cell.
      c.TextRect(cell, cell.left + 2, cell.top + 2, Cells(col, row));
      // The lines right of and below the cell.
      const int lw = LineW(col < fixedCols_);
      const int lh = LineH(fixedRow);
      c.Brush.Color = fixed ? clGray : clSilver;
      // Both lines reach the corner below and right of the cell, so the crossing of lines is
      // filled.
      if (lw > 0) c.FillRect(TRect{cell.right, cell.top, cell.right + lw, cell.bottom + lh});
      if (lh > 0) c.FillRect(TRect{cell.left, cell.bottom, cell.right + lw, cell.bottom + lh});
      x = cell.right + lw;
    }
    return y + rowHeights_[row] + LineH(fixedRow);
  };
  int y = 0;
  // The fixed rows are painted first, then the rows from topRow_. Rows between them stay hidden.
  for (int r = 0; r < fixedRows_ && r < RowCount() && y < client.bottom; ++r) y = paintRow(r, y);
  for (int r = topRow_; r < RowCount() && y < client.bottom; ++r) y = paintRow(r, y);
  if (Focused() && row_ >= fixedRows_ && row_ < RowCount()) {
    // A dotted-looking focus frame is beyond the canvas; a frame in the text colour marks it.
    TRect focus = CellRect(options_.Contains(goRowSelect) ? fixedCols_ : col_, row_);
    // The rectangle is empty when the current row is scrolled above the top, and then no frame is
    // drawn.
    if (options_.Contains(goRowSelect) && !focus.Empty()) {
      const TRect last = CellRect(ColCount() - 1, row_);
      focus.right = last.right;
    }
    if (!focus.Empty()) {
      c.Brush.Color = clHighlightText;
      c.FrameRect(focus);
    }
  }
}

// --- Keys and mouse ------------------------------------------------------------------------------

bool TStringGrid::WantsKey(Word key, TShiftState) const {
  // The navigation keys are claimed so that KeyDown gets them; any other key is left to the
  // default handling.
  switch (key) {
    case os::vkUp: case os::vkDown: case os::vkPrior: case os::vkNext:
    case os::vkHome: case os::vkEnd: case os::vkLeft: case os::vkRight:
      return true;
    default:
      return false;
  }
}

void TStringGrid::KeyDown(Word& key, TShiftState shift) {
  const auto alive = Lifeline();
  // The base KeyDown can clear the key or destroy the grid, so both are checked before the key is
  // used.
  TCustomControl::KeyDown(key, shift);
  if (alive.expired() || key == 0) return;
  const bool rowSelect = options_.Contains(goRowSelect);
  switch (key) {
    case os::vkUp: MoveTo(col_, row_ - 1); break;
    case os::vkDown: MoveTo(col_, row_ + 1); break;
    // A page moves by the visible row count; MoveTo clamps the target row to the grid.
    case os::vkPrior: MoveTo(col_, row_ - VisibleRowCount()); break;
    case os::vkNext: MoveTo(col_, row_ + VisibleRowCount()); break;
    case os::vkHome:
      // With row select or Ctrl, the move goes to the first scrolling row; otherwise it goes to
      // the first scrolling column.
      if (rowSelect || shift.Contains(ssCtrl)) MoveTo(col_, fixedRows_);
      else MoveTo(fixedCols_, row_);
      break;
    case os::vkEnd:
      if (rowSelect || shift.Contains(ssCtrl)) MoveTo(col_, RowCount() - 1);
      else MoveTo(ColCount() - 1, row_);
      break;
    case os::vkLeft:
      if (!rowSelect) MoveTo(col_ - 1, row_);
      break;
    case os::vkRight:
      if (!rowSelect) MoveTo(col_ + 1, row_);
      break;
    default:
      break;
  }
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const auto alive = Lifeline();
  // The focus is taken first. Its enter and exit handling can destroy the grid, so the lifeline is
  // checked next.
  if (CanFocus() && !Focused()) SetFocus();
  if (alive.expired()) return;
  if (button == mbLeft) {
    int col = 0, row = 0;
    // Clicks on fixed cells, or outside every cell, leave the current cell where it is.
    if (MouseToCell(x, y, col, row) && col >= fixedCols_ && row >= fixedRows_) MoveTo(col, row);
    if (alive.expired()) return;
  }
  // The base handler runs after the move, so its handling sees the new current cell.
  TCustomControl::MouseDown(button, shift, x, y);
}

bool TStringGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  const auto alive = Lifeline();
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (alive.expired()) return true;
  // Each notch moves the current row, as the grid's own wheel does.
  const int notches = wheelDelta / 120;
  if (notches != 0) MoveTo(col_, row_ - notches);
  // The wheel is always reported as handled once the grid has seen it.
  return true;
}

void TStringGrid::DoEnter() {
  // Repaints so that the focus frame appears or disappears.
  Invalidate();
  TCustomControl::DoEnter();
}

void TStringGrid::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

}  // namespace ui
