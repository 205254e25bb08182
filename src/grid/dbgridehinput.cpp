// The data grid's input: navigation with the keyboard and the wheel, the vertical scroll bar's
// messages, the mouse (cells, title clicks and their sort markers, title edges, filter cells).
#include "grid/dbgrideh.h"

#include <algorithm>
#include <limits>

#include "data/fieldkind.h"
#include "data/localview.h"
#include "grid/dbgridehcells.h"
#include "grid/filtersyntax.h"
#include "grid/language.h"
#include "os/os.h"
#include "ui/forms.h"

namespace grid {

using ui::TCanvas;
using ui::TFont;
using namespace cells;

// --- Navigation -------------------------------------------------------------------------------

// Makes (colIndex, recNo) the current cell. `extend` grows the rectangle selection from its
// anchor (the cell where it began) to the new cell; a plain move drops the selection.
void TCustomDBGridEh::GoTo(int colIndex, int recNo, bool extend) {
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || columns_.Count() == 0) return;
  const int count = ds->RecordCount();
  extend = extend && AllowedSelections.Contains(gstRectangle);
  if (extend && !selection_.Active) {
    anchorCol_ = selectedIndex_;
    anchorRecNo_ = ds->RecNo();
  }
  colIndex = std::clamp(colIndex, 0, columns_.Count() - 1);
  const auto alive = Lifeline();
  if (count > 0) {
    recNo = std::clamp(recNo, 1, count);
    if (recNo != ds->RecNo()) ds->SetRecNo(recNo);
    if (alive.expired()) return;
  }
  SetSelectedIndex(colIndex);
  if (extend && count > 0)
    SelectRect(anchorCol_, anchorRecNo_, colIndex, ds->RecNo());
  else if (optionsEh_.Contains(dghClearSelection))
    ClearSelection();
  Invalidate();
}

void TCustomDBGridEh::PageBy(int pages, bool extend) {
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || ds->RecordCount() == 0) return;
  const int full = ComputeMetrics().fullRows;
  const int count = ds->RecordCount();
  // The view moves by a page and the current record keeps its row on screen.
  topRecNo_ = std::clamp(topRecNo_ + pages * full, 1, std::max(1, count - full + 1));
  GoTo(selectedIndex_, ds->RecNo() + pages * full, extend);
}

void TCustomDBGridEh::ScrollLines(int lines) {
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || ds->RecordCount() == 0) return;
  GoTo(selectedIndex_, ds->RecNo() + lines, false);
}

bool TCustomDBGridEh::WantsKey(ui::Word key, ui::TShiftState shift) const {
  switch (key) {
    case os::vkLeft: case os::vkRight: case os::vkUp: case os::vkDown: case os::vkPrior:
    case os::vkNext: case os::vkHome: case os::vkEnd:
      return true;
    case os::vkTab:
      return options_.Contains(dgTabs) && !shift.Contains(ui::ssCtrl) && !shift.Contains(ui::ssAlt);
    default:
      return false;
  }
}

void TCustomDBGridEh::KeyDown(ui::Word& key, ui::TShiftState shift) {
  const auto alive = Lifeline();
  ui::TCustomControl::KeyDown(key, shift);
  if (alive.expired() || key == 0) return;
  if (DBGridEhInTitleFilterDropDownShortCut != 0 &&
      ui::ShortCut(key, shift) == DBGridEhInTitleFilterDropDownShortCut) {
    if (stFilter_.Visible() && stFilter_.Location() == stflInTitleFilterEh &&
        selectedIndex_ >= 0 && selectedIndex_ < columns_.Count() &&
        columns_[selectedIndex_]->STFilter.Visible) {
      key = 0;
      DropDownFilterList(selectedIndex_);
    }
    return;
  }
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || columns_.Count() == 0) return;
  const bool ctrl = shift.Contains(ui::ssCtrl);
  const bool extend = shift.Contains(ui::ssShift);
  const int cur = ds->RecNo();
  const int col = selectedIndex_;
  const int last = columns_.Count() - 1;
  switch (key) {
    case os::vkUp:
      // Up from the first record goes into the filter row.
      if (!extend && cur <= 1 && stFilter_.Visible()) {
        EditFilterCell(col);
        break;
      }
      GoTo(col, cur - 1, extend);
      break;
    case os::vkDown: GoTo(col, cur + 1, extend); break;
    case os::vkLeft: GoTo(col - 1, cur, extend); break;
    case os::vkRight: GoTo(col + 1, cur, extend); break;
    case os::vkPrior: PageBy(-1, extend); break;
    case os::vkNext: PageBy(1, extend); break;
    case os::vkHome: GoTo(ctrl ? col : 0, ctrl ? 1 : cur, extend); break;
    case os::vkEnd: GoTo(ctrl ? col : last, ctrl ? ds->RecordCount() : cur, extend); break;
    case os::vkTab:
      if (!options_.Contains(dgTabs)) return;
      // Tab goes on to the next record's first column after the last column (Shift+Tab back).
      if (!extend) {
        if (col < last)
          GoTo(col + 1, cur, false);
        else if (cur < ds->RecordCount())
          GoTo(0, cur + 1, false);
      } else {
        if (col > 0)
          GoTo(col - 1, cur, false);
        else if (cur > 1)
          GoTo(last, cur - 1, false);
      }
      break;
    default:
      return;
  }
}

bool TCustomDBGridEh::DoMouseWheel(ui::TShiftState shift, int wheelDelta, ui::TPoint mousePos) {
  const auto alive = Lifeline();
  if (ui::TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (alive.expired()) return true;
  const int notches = wheelDelta / 120;
  if (notches != 0) ScrollLines(-3 * notches);
  return true;
}

// --- Scroll bar -------------------------------------------------------------------------------

void TCustomDBGridEh::HandleVertScroll(int ScrollCode, int Pos) {
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || ds->RecordCount() == 0) return;
  const int count = ds->RecordCount();
  const int full = ComputeMetrics().fullRows;
  const int col = selectedIndex_;
  switch (ScrollCode) {
    case SB_LINEUP:
      // The record above the top row becomes current (the view moves up a line).
      GoTo(col, std::max(1, topRecNo_ - 1), false);
      break;
    case SB_LINEDOWN:
      GoTo(col, std::min(count, topRecNo_ + full), false);
      break;
    case SB_PAGEUP: PageBy(-1, false); break;
    case SB_PAGEDOWN: PageBy(1, false); break;
    case SB_THUMBPOSITION:
      if (!ds->Filtered()) {
        // The position is a record number: that record becomes current directly.
        GoTo(col, std::clamp(Pos, 1, count), false);
      } else {
        switch (Pos) {
          case 0: GoTo(col, 1, false); break;
          case 1: PageBy(-1, false); break;
          case 3: PageBy(1, false); break;
          case 4: GoTo(col, count, false); break;
          default: break;  // the middle: no move
        }
      }
      break;
    case SB_TOP: GoTo(col, 1, false); break;
    case SB_BOTTOM: GoTo(col, count, false); break;
    default: break;  // SB_THUMBTRACK: the grid follows on release; SB_ENDSCROLL
  }
  UpdateScrollBar();
}

void TCustomDBGridEh::WndProc(ui::TMessage& message) {
  if (message.Msg == os::wmHScroll) {
    const int code = static_cast<int>(message.WParam & 0xFFFF);
    const int pos = static_cast<int>((message.WParam >> 16) & 0xFFFF);
    RunGuarded(this, [&] { HandleHorzScroll(code, pos); });
    message.Result = 0;
    return;
  }
  if (message.Msg == os::wmVScroll) {
    const int code = static_cast<int>(message.WParam & 0xFFFF);
    int pos = static_cast<int>((message.WParam >> 16) & 0xFFFF);
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
      if (os::Peer* p = Peer()) {
        int track = 0;
        if (p->GetScrollTrackPos(true, track)) pos = track;
      }
    RunGuarded(this, [&] { HandleVertScroll(code, pos); });
    message.Result = 0;
    return;
  }
  ui::TCustomControl::WndProc(message);
}

// --- Mouse ------------------------------------------------------------------------------------

os::Cursor TCustomDBGridEh::PeerCursorAt(os::Point at) {
  if (TitleEdgeAt(at.x, at.y) >= 0) return os::Cursor::SizeWE;
  return ui::TCustomControl::PeerCursorAt(at);
}

void TCustomDBGridEh::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  const auto alive = Lifeline();
  lastDown_ = ui::TPoint{x, y};
  downCell_ = MouseCoord(x, y);
  const int edge = TitleEdgeAt(x, y);
  bool onButton = false;
  // A filter cell takes the focus into its editor, not into the grid.
  const int filterCol = button == ui::mbLeft && edge < 0 ? FilterCellAt(x, y, &onButton) : -1;
  if (button == ui::mbLeft && filterCol < 0 && CanFocus() && !Focused()) {
    SetFocus();
    if (alive.expired()) return;
  }
  if (button == ui::mbLeft) {
    const Metrics m = ComputeMetrics();
    data::TDataSet* ds = ActiveDataSet();
    if (filterCol >= 0) {
      if (onButton)
        DropDownFilterList(filterCol);
      else
        EditFilterCell(filterCol);
      if (alive.expired()) return;
    } else if (edge >= 0) {
      TColumnEh* column = columns_.items_[static_cast<std::size_t>(edge)].get();
      if (shift.Contains(ui::ssDouble)) {
        if (optionsEh_.Contains(dghDblClickOptimizeColWidth))
          OptimizeColWidth(column, -1, DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime);
      } else {
        sizingColumn_ = edge;
        sizingStartX_ = x;
        sizingStartWidth_ = column->Width();
      }
    } else if (RowSizingAllowed && m.indW > 0 && x < m.indW && y >= m.dataTop &&
               (y - m.dataTop) % m.pitch >= m.rowH - 1) {
      rowSizingStartY_ = y;
      rowSizingStartH_ = m.rowH;
    } else if (downCell_.X >= 0 && downCell_.Y >= TitleRowCount() && ds) {
      const int recNo = topRecNo_ + downCell_.Y - TitleRowCount();
      const int colIndex = downCell_.X - m.indOff;
      if (colIndex < 0) {
        GoTo(selectedIndex_, recNo, false);
      } else if (shift.Contains(ui::ssShift)) {
        GoTo(colIndex, recNo, true);
      } else {
        GoTo(colIndex, recNo, false);
        if (alive.expired()) return;
        selecting_ = true;
        anchorCol_ = colIndex;
        anchorRecNo_ = recNo;
      }
      if (alive.expired()) return;
    } else if (downCell_.Y == 0 && downCell_.X >= m.indOff && options_.Contains(dgTitles) &&
               InTitleCaption(x, y)) {
      TColumnEh* column = columns_.items_[static_cast<std::size_t>(downCell_.X - m.indOff)].get();
      if (column->title_.TitleButton) {
        titleDownColumn_ = column->index_;
        Invalidate();
      }
    }
  }
  ui::TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomDBGridEh::MouseLeave() {
  if (hotFilterRow_) {
    hotFilterRow_ = false;
    if (stFilter_.Visible() && stFilter_.FilterButtonDrawTime == fbdtWhenRowHotEh) Invalidate();
  }
  ui::TCustomControl::MouseLeave();
}

void TCustomDBGridEh::MouseMove(ui::TShiftState shift, int x, int y) {
  const Metrics m = ComputeMetrics();
  const bool hot = m.filterH > 0 ? (y >= m.filterTop && y < m.filterTop + m.filterH)
                                 : (m.inTitleFilterH > 0 && y >= m.titleTop + m.titleH - m.inTitleFilterH &&
                                    y < m.titleTop + m.titleH);
  if (hot != hotFilterRow_) {
    hotFilterRow_ = hot;
    if (stFilter_.Visible() && stFilter_.FilterButtonDrawTime == fbdtWhenRowHotEh) Invalidate();
  }
  if (sizingColumn_ >= 0 && sizingColumn_ < columns_.Count()) {
    columns_.items_[static_cast<std::size_t>(sizingColumn_)]->SetWidth(
        std::max(kMinColumnWidth, sizingStartWidth_ + x - sizingStartX_));
  } else if (rowSizingStartY_ >= 0) {
    // Dragged to a height, the row keeps whole text lines (at least one) plus its margin.
    const int lineH = std::max(1, m.lineH);
    const int h = std::max(1, rowSizingStartH_ + y - rowSizingStartY_);
    SetRowLines(std::max(1, (h - kCellMargin + lineH / 2) / lineH));
    SetRowHeight(kCellMargin);
  } else if (selecting_) {
    const TGridCoord cell = MouseCoord(std::clamp(x, m.dataLeft, std::max(m.dataLeft, ClientWidth() - 1)),
                                       std::clamp(y, m.dataTop, std::max(m.dataTop, ClientHeight() - 1)));
    if (cell.X >= m.indOff && cell.Y >= TitleRowCount()) {
      const int colIndex = cell.X - m.indOff;
      const int recNo = topRecNo_ + cell.Y - TitleRowCount();
      if (colIndex != anchorCol_ || recNo != anchorRecNo_)
        SelectRect(anchorCol_, anchorRecNo_, colIndex, recNo);
      else
        ClearSelection();
    }
  }
  ui::TCustomControl::MouseMove(shift, x, y);
}

void TCustomDBGridEh::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  const auto alive = Lifeline();
  const bool wasSizing = sizingColumn_ >= 0 || rowSizingStartY_ >= 0;
  sizingColumn_ = -1;
  rowSizingStartY_ = -1;
  selecting_ = false;
  const int titleDown = titleDownColumn_;
  if (titleDownColumn_ >= 0) {
    titleDownColumn_ = -1;
    Invalidate();
  }
  const TGridCoord cell = MouseCoord(x, y);
  ui::TCustomControl::MouseUp(button, shift, x, y);
  if (alive.expired() || wasSizing) return;
  if (cell.X < 0 || !(cell == downCell_)) return;
  const int indOff = options_.Contains(dgIndicator) ? 1 : 0;
  if (button == ui::mbLeft && titleDown >= 0 && cell.Y == 0 && cell.X - indOff == titleDown &&
      titleDown < columns_.Count() && InTitleCaption(x, y)) {
    TitleClick(*columns_.items_[static_cast<std::size_t>(titleDown)], shift);
    if (alive.expired()) return;
  }
  if (OnCellMouseClick) {
    bool processed = false;
    OnCellMouseClick(this, cell, button, shift, x, y, processed);
  }
}

void TCustomDBGridEh::DblClick() {
  // A double click on a title edge fits the column (in MouseDown); it is not the grid's double
  // click.
  if (TitleEdgeAt(lastDown_.x, lastDown_.y) >= 0) return;
  ui::TCustomControl::DblClick();
}

// A title click steps the column's sort marker. Without Ctrl the other markers go and the
// column alternates between ascending and descending, starting ascending for text (string and
// memo fields) and descending for the others; with Ctrl (and multi-sort marking) the others
// stay and the column steps through first, other direction, none, and the sorting waits until
// Ctrl is released or the grid loses the focus, so that several columns can be marked at once.
// A column whose values cannot be compared (binary values, binary blobs, arrays) is refused.
void TCustomDBGridEh::TitleClick(TColumnEh& column, ui::TShiftState shift) {
  if (!optionsEh_.Contains(dghAutoSortMarking) || !column.title_.TitleButton) return;
  data::TField* f = column.Field();
  if (!f) return;
  const data::TValueKind kind = data::ColumnInfoOf(f->Desc()).Kind;
  if (kind == data::TValueKind::vkOther)
    throw ui::Exception(EhLibFormat(TEhLibText::SortNotComparable, {column.title_.caption_}));
  const TSortMarkerEh first = kind == data::TValueKind::vkText ? smUpEh : smDownEh;
  const TSortMarkerEh other = first == smUpEh ? smDownEh : smUpEh;
  const TSortMarkerEh now = column.title_.SortMarker();
  const bool multi = shift.Contains(ui::ssCtrl) && optionsEh_.Contains(dghMultiSortMarking);
  if (multi) {
    column.title_.SetSortMarker(now == smNoneEh ? first : now == first ? other : smNoneEh);
    sortMarkingPending_ = true;
    return;
  }
  for (auto& c : columns_.items_)
    if (c.get() != &column) c->title_.SetSortMarker(smNoneEh);
  column.title_.SetSortMarker(now == smUpEh ? smDownEh : now == smDownEh ? smUpEh : first);
  sortMarkingPending_ = false;
  SortMarkingChanged();
}

// Without a handler the grid sorts by its markers itself.
void TCustomDBGridEh::SortMarkingChanged() {
  sortMarkingPending_ = false;
  if (OnSortMarkingChanged)
    OnSortMarkingChanged(this);
  else
    DefaultApplySorting();
}

void TCustomDBGridEh::KeyUp(ui::Word& key, ui::TShiftState shift) {
  const auto alive = Lifeline();
  const bool ctrlReleased = key == os::vkControl;
  ui::TCustomControl::KeyUp(key, shift);
  if (alive.expired()) return;
  if (ctrlReleased && sortMarkingPending_) SortMarkingChanged();
}

void TCustomDBGridEh::DoExit() {
  const auto alive = Lifeline();
  ui::TCustomControl::DoExit();
  if (alive.expired()) return;
  if (sortMarkingPending_) SortMarkingChanged();
}


}  // namespace grid
