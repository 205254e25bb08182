// The data grid's geometry: where the title row, the filter row, the indicator column and the
// cells lie, which cell or title edge is at a point; and the fitting of the columns' widths to
// their texts.
//
// Layout, from the top: the search panel (when shown), the title row (with the filter cells in
// its lower half when the filter row is placed in the titles), the filter row (when placed under
// the titles), then the data rows. From the left: the indicator column, then the columns from
// LeftCol on. Each column and row is followed by a one-pixel line when the options ask for
// lines; a cell's rectangle never includes its lines, so the drawing event's ARect.right is the
// x of the line after the cell.
#include "grid/dbgrideh.h"

#include <algorithm>
#include <limits>

#include "data/fieldkind.h"
#include "data/localview.h"
#include "grid/dbgridehcells.h"
#include "grid/filtersyntax.h"
#include "os/os.h"
#include "ui/forms.h"

namespace grid {

using ui::TCanvas;
using ui::TFont;
using namespace cells;

// --- Geometry ---------------------------------------------------------------------------------

TCustomDBGridEh::Metrics TCustomDBGridEh::ComputeMetrics() const {
  Metrics m;
  m.lineH = os::TextHeight(Font().Spec());
  m.colLine = options_.Contains(dgColLines) ? 1 : 0;
  m.rowLine = options_.Contains(dgRowLines) ? 1 : 0;
  m.rowH = DefaultRowHeight();
  m.pitch = m.rowH + m.rowLine;
  m.indW = IndicatorWidth();
  m.indOff = options_.Contains(dgIndicator) ? 1 : 0;
  m.dataLeft = m.indW + (m.indW > 0 ? m.colLine : 0);
  // The search panel holds an edit of the font's height with its frame (a line + 8) and a
  // margin of 3 above and below it.
  if (searchPanel_.Visible()) m.searchH = m.lineH + 14;
  m.titleTop = m.searchH;
  const bool filterShown = stFilter_.Visible();
  const int filterCellH = m.lineH + kCellMargin;
  int y = m.titleTop;
  if (options_.Contains(dgTitles)) {
    int titleLine = m.lineH;
    for (const auto& c : columns_.items_)
      if (c->visible_) titleLine = std::max(titleLine, os::TextHeight(c->title_.font_.Spec()));
    m.titleH = titleLine + kCellMargin;
    if (filterShown && stFilter_.Location() == stflInTitleFilterEh) {
      m.inTitleFilterH = filterCellH;
      m.titleH += filterCellH;
    }
    y += m.titleH + 1;
  }
  if (filterShown && (stFilter_.Location() == stflUnderTitleFilterEh || !options_.Contains(dgTitles))) {
    m.filterTop = y;
    m.filterH = filterCellH;
    y += m.filterH + 1;
  }
  m.dataTop = y;
  const int dataH = std::max(0, ClientHeight() - m.dataTop);
  m.fullRows = std::max(1, dataH / std::max(1, m.pitch));
  m.paintRows = (dataH + m.pitch - 1) / std::max(1, m.pitch);
  return m;
}

// One text line plus the row setting, or the default of one line with its margin; with
// dghFitRowHeightToText rounded to the nearest whole number of lines (at least one) plus the
// cell margin.
int TCustomDBGridEh::DefaultRowHeight() const {
  const int lineH = std::max(1, os::TextHeight(Font().Spec()));
  int h = rowLines_ == 0 && rowHeightSetting_ == 0 ? lineH + kCellMargin
                                                   : rowLines_ * lineH + rowHeightSetting_;
  if (optionsEh_.Contains(dghFitRowHeightToText)) {
    const int lines = std::max(1, (h - kCellMargin + lineH / 2) / lineH);
    h = lines * lineH + kCellMargin;
  }
  return std::max(1, h);
}

int TCustomDBGridEh::TitleRowHeight() const { return ComputeMetrics().titleH; }

int TCustomDBGridEh::TitleRowCount() const {
  int n = options_.Contains(dgTitles) ? 1 : 0;
  if (stFilter_.Visible() && (stFilter_.Location() == stflUnderTitleFilterEh || n == 0)) ++n;
  return n;
}

int TCustomDBGridEh::TopRow() const { return TitleRowCount(); }

int TCustomDBGridEh::VisibleDataRowCount() const { return ComputeMetrics().fullRows; }

// Wide enough for the mark and, when record numbers show, the largest number in their font.
int TCustomDBGridEh::IndicatorWidth() const {
  if (!options_.Contains(dgIndicator)) return 0;
  int w = kMarkWidth + 1;
  if (optionsEh_.Contains(dghShowRecNo) && indicatorOptions_.Contains(gioShowRecNoEh)) {
    data::TDataSet* ds = ActiveDataSet();
    const int count = ds ? ds->RecordCount() : 0;
    const String digits(IntText(std::max(count, 1)).size(), u'0');
    TFont small;
    small.Assign(Font());
    small.SetSize(std::max(1, Font().Size() - 1));
    w = kMarkWidth + os::TextWidth(small.Spec(), digits) + 2 * kTextIndent;
  }
  return w;
}

int TCustomDBGridEh::Row() const {
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || ds->RecNo() == 0 || topRecNo_ == 0) return TitleRowCount();
  return TitleRowCount() + ds->RecNo() - topRecNo_;
}

int TCustomDBGridEh::Col() const {
  return (options_.Contains(dgIndicator) ? 1 : 0) + std::max(0, selectedIndex_);
}

std::vector<TCustomDBGridEh::VisibleColumn> TCustomDBGridEh::VisibleColumns(const Metrics& m) const {
  std::vector<VisibleColumn> out;
  const int right = ClientWidth();
  int x = m.dataLeft;
  for (int i = leftCol_; i < columns_.Count() && x < right; ++i) {
    const TColumnEh& c = *columns_.items_[static_cast<std::size_t>(i)];
    if (!c.visible_) continue;
    out.push_back({i, x, x + c.width_});
    x += c.width_ + m.colLine;
  }
  return out;
}

TCellAreaTypeEh TCustomDBGridEh::GetCellAreaType(int ACol, int ARow) const {
  TCellAreaTypeEh t;
  t.HorzType = options_.Contains(dgIndicator) && ACol == 0 ? hctIndicatorEh : hctDataEh;
  if (ARow < TitleRowCount())
    t.VertType = ARow == 0 && options_.Contains(dgTitles) ? vctTitleEh : vctSubTitleEh;
  else
    t.VertType = vctDataEh;
  return t;
}

TRect TCustomDBGridEh::CellRect(int ACol, int ARow) const {
  const Metrics m = ComputeMetrics();
  TRect r;
  if (m.indOff && ACol == 0) {
    r.left = 0;
    r.right = m.indW;
  } else {
    const int index = ACol - m.indOff;
    bool found = false;
    for (const VisibleColumn& vc : VisibleColumns(m))
      if (vc.index == index) {
        r.left = vc.left;
        r.right = vc.right;
        found = true;
      }
    if (!found) return {};
  }
  const bool titles = options_.Contains(dgTitles);
  if (titles && ARow == 0) {
    r.top = m.titleTop;
    r.bottom = m.titleTop + m.titleH;
  } else if (ARow < TitleRowCount()) {
    r.top = m.filterTop;
    r.bottom = m.filterTop + m.filterH;
  } else {
    const int i = ARow - TitleRowCount();
    if (i < 0 || i >= m.paintRows) return {};
    r.top = m.dataTop + i * m.pitch;
    r.bottom = r.top + m.rowH;
  }
  return r;
}

TGridCoord TCustomDBGridEh::MouseCoord(int X, int Y) const {
  const Metrics m = ComputeMetrics();
  TGridCoord c{-1, -1};
  if (m.indOff && X >= 0 && X < m.indW) {
    c.X = 0;
  } else {
    for (const VisibleColumn& vc : VisibleColumns(m))
      if (X >= vc.left && X < vc.right + m.colLine) c.X = vc.index + m.indOff;
  }
  if (options_.Contains(dgTitles) && Y >= m.titleTop && Y < m.titleTop + m.titleH + 1) {
    c.Y = 0;
  } else if (m.filterH > 0 && Y >= m.filterTop && Y < m.filterTop + m.filterH + 1) {
    c.Y = TitleRowCount() - 1;
  } else if (Y >= m.dataTop) {
    const int i = (Y - m.dataTop) / std::max(1, m.pitch);
    data::TDataSet* ds = ActiveDataSet();
    const int count = ds ? ds->RecordCount() : 0;
    if (topRecNo_ > 0 && topRecNo_ + i <= count) c.Y = TitleRowCount() + i;
  }
  if (c.X < 0 || c.Y < 0) return TGridCoord{-1, -1};
  return c;
}

TRect TCustomDBGridEh::FilterCellRect(int colIndex) const {
  if (!stFilter_.Visible() || colIndex < 0 || colIndex >= columns_.Count()) return {};
  const Metrics m = ComputeMetrics();
  int top = 0, bottom = 0;
  if (m.filterH > 0) {
    top = m.filterTop;
    bottom = m.filterTop + m.filterH;
  } else if (m.inTitleFilterH > 0) {
    bottom = m.titleTop + m.titleH;
    top = bottom - m.inTitleFilterH;
  } else {
    return {};
  }
  for (const VisibleColumn& vc : VisibleColumns(m))
    if (vc.index == colIndex) return TRect{vc.left, top, std::min(vc.right, ClientWidth()), bottom};
  return {};
}

bool TCustomDBGridEh::FilterButtonsShown(const TColumnEh& column) const {
  return column.STFilter.Visible && stFilter_.FilterButtonDrawTime != fbdtNeverEh;
}

TRect TCustomDBGridEh::FilterButtonRect(int colIndex) const {
  const TRect r = FilterCellRect(colIndex);
  if (r.Empty() || !FilterButtonsShown(*columns_.items_[static_cast<std::size_t>(colIndex)])) return {};
  return TRect{r.right - std::min(kFilterButtonWidth, r.Width()), r.top, r.right, r.bottom};
}

// The column whose filter cell is at a client point, or -1; `onButton` tells whether the point
// is on the cell's drop-down button (whose place counts whether or not the button is drawn at
// the moment: the mouse over it makes the row hot).
int TCustomDBGridEh::FilterCellAt(int x, int y, bool* onButton) const {
  if (onButton) *onButton = false;
  if (!stFilter_.Visible()) return -1;
  const Metrics m = ComputeMetrics();
  const bool inRow = m.filterH > 0 ? y >= m.filterTop && y < m.filterTop + m.filterH
                                   : m.inTitleFilterH > 0 && y >= m.titleTop + m.titleH - m.inTitleFilterH &&
                                         y < m.titleTop + m.titleH;
  if (!inRow) return -1;
  for (const VisibleColumn& vc : VisibleColumns(m)) {
    if (x < vc.left || x >= vc.right) continue;
    if (!columns_.items_[static_cast<std::size_t>(vc.index)]->STFilter.Visible) return -1;
    if (onButton) *onButton = FilterButtonRect(vc.index).Contains(ui::TPoint{x, y});
    return vc.index;
  }
  return -1;
}

// The caption part of the title row: all of it, or the part above the filter cells placed in
// the titles.
bool TCustomDBGridEh::InTitleCaption(int /*x*/, int y) const {
  const Metrics m = ComputeMetrics();
  return y >= m.titleTop && y < m.titleTop + m.titleH - m.inTitleFilterH;
}

int TCustomDBGridEh::TitleEdgeAt(int x, int y) const {
  if (!options_.Contains(dgTitles)) return -1;
  if (!options_.Contains(dgColumnResize) && !optionsEh_.Contains(dghColumnResize)) return -1;
  const Metrics m = ComputeMetrics();
  // Filter cells in the titles keep their part of the title for themselves.
  if (y < m.titleTop || y >= m.titleTop + m.titleH - m.inTitleFilterH) return -1;
  int found = -1;
  for (const VisibleColumn& vc : VisibleColumns(m))
    if (x >= vc.right - kSizingZone && x <= vc.right + kSizingZone && found < 0) found = vc.index;
  return found;
}


// --- Width fitting ----------------------------------------------------------------------------

void TCustomDBGridEh::OptimizeAllColsWidth(int CheckRowCount, int MaxWaitingTime) {
  std::vector<TColumnEh*> cols;
  for (auto& c : columns_.items_) cols.push_back(c.get());
  FitColumns(cols, CheckRowCount, MaxWaitingTime);
}

void TCustomDBGridEh::OptimizeColWidth(TColumnEh* column, int CheckRowCount, int MaxWaitingTime) {
  if (!column) return;
  FitColumns({column}, CheckRowCount, MaxWaitingTime);
}

// Reads the records by number, from the first on, without moving the current record; rows go
// in the outer loop so that a time limit leaves every column measured over the same records.
// The clock is read once per record; MaxWaitingTime <= 0 sets no time limit.
void TCustomDBGridEh::FitColumns(const std::vector<TColumnEh*>& cols, int CheckRowCount, int MaxWaitingTime) {
  if (cols.empty()) return;
  ++batch_;
  struct Guard {
    TCustomDBGridEh* g;
    ~Guard() { g->EndBatch(); }
  } guard{this};
  struct Fit {
    TColumnEh* column;
    data::TField* field;
    int width;
    bool done;
    String last;  // the text measured last, and its width: a repeated text is not measured again
    int lastWidth = -1;
  };
  std::vector<Fit> fits;
  for (TColumnEh* col : cols) {
    // The title's text sits inside its raised frame (a pixel at each side) and left of the
    // sort marker's room.
    int w = MeasureWidth(col->title_.font_, col->title_.caption_) + 2 * kTextIndent + 2;
    if (col->title_.SortMarker() != smNoneEh) w += kMarkerWidth;
    const bool capped = col->maxWidth_ > 0 && w >= col->maxWidth_;
    fits.push_back({col, col->Field(), w, capped, String(), -1});
  }
  data::TDataSet* ds = ActiveDataSet();
  if (ds) {
    const os::FontSpec font = Font().Spec();
    const int count = ds->RecordCount();
    const int last = CheckRowCount < 0 ? count : std::min(count, CheckRowCount);
    const std::uint64_t start = os::TickCount();
    int open = 0;
    for (const Fit& f : fits) open += f.done || !f.field ? 0 : 1;
    for (int recNo = 1; recNo <= last && open > 0; ++recNo) {
      if (MaxWaitingTime > 0 && os::TickCount() - start >= static_cast<std::uint64_t>(MaxWaitingTime)) break;
      const std::int64_t row = ds->RowOfRecNo(recNo);
      for (Fit& f : fits) {
        if (f.done || !f.field) continue;
        // A column with a widest width takes no more than the text that fills it.
        const int room = f.column->maxWidth_ > 0 ? f.column->maxWidth_ - 2 * kTextIndent : 0;
        String text = room > 0 ? CellTextWithin(*f.field, row, room, font) : CellText(*f.field, row);
        if (f.lastWidth < 0 || text != f.last) {
          f.lastWidth = os::TextWidth(font, OneLine(text)) + 2 * kTextIndent;
          f.last = std::move(text);
        }
        const int w = f.lastWidth;
        if (w > f.width) f.width = w;
        // A column at its widest stops early.
        if (f.column->maxWidth_ > 0 && f.width >= f.column->maxWidth_) {
          f.done = true;
          --open;
        }
      }
    }
  }
  for (Fit& f : fits) f.column->SetWidth(f.width);
}


}  // namespace grid
