// The data grid's painting: the cells, titles with their sort markers, filter cells and the
// indicator, in portable code on the canvas the platform hands over. Painting reads values by
// record number and never moves the current record.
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

// --- Painting ---------------------------------------------------------------------------------

void TCustomDBGridEh::Paint() {
  TCanvas& c = canvas_;
  const Metrics m = ComputeMetrics();
  const TRect client = ClientRect();
  data::TDataSet* ds = ActiveDataSet();
  const int count = ds ? ds->RecordCount() : 0;
  const int cur = ds ? ds->RecNo() : 0;
  const std::vector<VisibleColumn> cols = VisibleColumns(m);
  const int gridRight = cols.empty() ? m.dataLeft : cols.back().right + m.colLine;
  const int rows = count > 0 && topRecNo_ >= 1 ? std::min(m.paintRows, count - topRecNo_ + 1) : 0;
  const int dataBottom = m.dataTop + rows * m.pitch;
  paintFocused_ = Focused();
  paintActive_ = IsActiveControl();

  // The background goes over the whole client area, the strips kept for the scroll bars
  // included: where the platform leaves a bar out (nothing to scroll) its strip is client area
  // like the rest and would otherwise stay unpainted.
  c.Brush.Style = ui::bsSolid;
  c.Brush.Color = Color();
  c.FillRect(ui::TCustomControl::ClientRect());

  // Lines first, so that a cell-drawing handler may paint over them (a frame that reaches over
  // the line between two cells stays visible).
  c.Pen.Color = kGridDataLineColor;
  if (m.colLine) {
    const int bottom = optionsEh_.Contains(dghExtendVertLines) ? client.bottom : dataBottom;
    if (bottom > m.dataTop)
      for (const VisibleColumn& vc : cols) c.Polyline({{vc.right, m.dataTop}, {vc.right, bottom}});
  }
  if (m.rowLine)
    for (int i = 0; i < rows; ++i) {
      const int y = m.dataTop + i * m.pitch + m.rowH;
      c.Polyline({{m.dataLeft, y}, {gridRight, y}});
    }
  c.Pen.Color = kGridFixedLineColor;
  if (m.indW > 0) {
    const int bottom = optionsEh_.Contains(dghExtendVertLines) ? client.bottom : dataBottom;
    c.Polyline({{m.indW, m.titleTop}, {m.indW, std::max(bottom, m.dataTop)}});
    for (int i = 0; i < rows; ++i) {
      const int y = m.dataTop + i * m.pitch + m.rowH;
      c.Polyline({{0, y}, {m.indW, y}});
    }
  }

  // The search panel's line: its label and, after the editor, the keys in grey.
  if (m.searchH > 0) {
    const SearchPanelLayout l = SearchPanelPlaces();
    c.Brush.Style = ui::bsSolid;
    c.Brush.Color = ui::clBtnFace;
    c.FillRect(TRect{0, 0, client.right, m.searchH});
    c.Font.Assign(Font());
    c.Brush.Style = ui::bsClear;
    const int y = (m.searchH - c.TextHeight(u"0")) / 2;
    c.TextOut(l.labelLeft, y, l.label);
    if (l.keysLeft < client.right) {
      c.Font.SetColor(ui::clGrayText);
      c.TextOut(l.keysLeft, y, l.keys);
    }
    c.Brush.Style = ui::bsSolid;
  }

  // Titles (with the in-title filter cells) and the filter row under them.
  if (options_.Contains(dgTitles)) {
    const int y = m.titleTop + m.titleH;
    c.Pen.Color = kGridFixedLineColor;
    c.Polyline({{0, y}, {gridRight, y}});
    if (m.indW > 0) PaintFixedCell(TRect{0, m.titleTop, m.indW, y}, false);
    for (const VisibleColumn& vc : cols) {
      c.Pen.Color = kGridFixedLineColor;
      if (m.colLine) c.Polyline({{vc.right, m.titleTop}, {vc.right, y}});
      TColumnEh& col = *columns_.items_[static_cast<std::size_t>(vc.index)];
      PaintTitleCell(col, TRect{vc.left, m.titleTop, vc.right, y - m.inTitleFilterH});
      if (m.inTitleFilterH > 0) PaintFilterCell(col, TRect{vc.left, y - m.inTitleFilterH, vc.right, y});
    }
  }
  if (m.filterH > 0) {
    const int y = m.filterTop + m.filterH;
    c.Pen.Color = kGridFixedLineColor;
    c.Polyline({{0, y}, {gridRight, y}});
    if (m.indW > 0) PaintFixedCell(TRect{0, m.filterTop, m.indW, y}, false);
    for (const VisibleColumn& vc : cols) {
      c.Pen.Color = kGridFixedLineColor;
      if (m.colLine) c.Polyline({{vc.right, m.filterTop}, {vc.right, y}});
      PaintFilterCell(*columns_.items_[static_cast<std::size_t>(vc.index)], TRect{vc.left, m.filterTop, vc.right, y});
    }
  }

  // The data rows on screen, and nothing below them.
  const int titleRows = TitleRowCount();
  for (int i = 0; i < rows; ++i) {
    const int recNo = topRecNo_ + i;
    const int y = m.dataTop + i * m.pitch;
    if (m.indW > 0) PaintIndicatorCell(recNo, cur, TRect{0, y, m.indW, y + m.rowH});
    for (const VisibleColumn& vc : cols)
      PaintDataCell(titleRows + i, i, recNo, cur, *columns_.items_[static_cast<std::size_t>(vc.index)],
                    TRect{vc.left, y, vc.right, y + m.rowH});
  }
}

void TCustomDBGridEh::PaintFixedCell(const TRect& rect, bool pressed) {
  TCanvas& c = canvas_;
  c.Brush.Style = ui::bsSolid;
  c.Brush.Color = ui::clBtnFace;
  c.FillRect(rect);
  if (!optionsEh_.Contains(dghFixed3D) || rect.Empty()) return;
  // Raised: light top and left edges; pressed (a title button held down): dark ones.
  c.Pen.Color = pressed ? ui::clBtnShadow : ui::clBtnHighlight;
  c.Polyline({{rect.left, rect.bottom - 1}, {rect.left, rect.top}, {rect.right, rect.top}});
  if (!pressed) {
    c.Pen.Color = ui::clBtnShadow;
    c.Polyline({{rect.right - 1, rect.top + 1}, {rect.right - 1, rect.bottom - 1}, {rect.left, rect.bottom - 1}});
  }
}

void TCustomDBGridEh::PaintSortMarker(TSortMarkerEh marker, const TRect& rect) {
  if (marker == smNoneEh) return;
  TCanvas& c = canvas_;
  c.Pen.Color = ui::clBtnShadow;
  const int cx = rect.right - kMarkerWidth / 2 - 1;
  const int cy = (rect.top + rect.bottom) / 2;
  // A triangle of four lines: point up for ascending, down for descending.
  for (int k = 0; k < 4; ++k) {
    const int y = marker == smUpEh ? cy - 2 + k : cy + 1 - k;
    c.Polyline({{cx - k, y}, {cx + k + 1, y}});
  }
}

void TCustomDBGridEh::PaintTitleCell(TColumnEh& column, const TRect& rect) {
  TCanvas& c = canvas_;
  const bool pressed = column.title_.TitleButton && titleDownColumn_ == column.index_;
  PaintFixedCell(rect, pressed);
  const int marker = column.title_.SortMarker() != smNoneEh ? kMarkerWidth : 0;
  const TRect textRect{rect.left + 1, rect.top + 1, rect.right - 1 - marker, rect.bottom - 1};
  c.Font.Assign(column.title_.font_);
  c.Brush.Style = ui::bsClear;
  String text = OneLine(column.title_.caption_);
  if (column.endEllipsis_) text = Ellipsize(c, text, textRect.Width() - 2 * kTextIndent);
  const int shift = pressed ? 1 : 0;
  const int y = rect.top + (rect.Height() - c.TextHeight(text)) / 2 + shift;
  if (!textRect.Empty()) c.TextRect(textRect, rect.left + kTextIndent + shift, y, text);
  PaintSortMarker(column.title_.SortMarker(), rect);
  c.Brush.Style = ui::bsSolid;
}

void TCustomDBGridEh::PaintFilterCell(TColumnEh& column, const TRect& rect) {
  TCanvas& c = canvas_;
  c.Brush.Style = ui::bsSolid;
  c.Brush.Color = ui::clWindow;
  c.FillRect(rect);
  // The cell being edited shows its editor, with the button beside it.
  const bool editing = filterEditMode_ && filterEditColumn_ == column.index_;
  const bool button = FilterButtonsShown(column) &&
                      (stFilter_.FilterButtonDrawTime == fbdtAlwaysEh || hotFilterRow_ || editing);
  const int bw = button ? std::min(kFilterButtonWidth, rect.Width()) : 0;
  if (!editing && column.STFilter.Visible && !column.STFilter.ExpressionStr.empty()) {
    c.Font.Assign(Font());
    c.Brush.Style = ui::bsClear;
    const TRect textRect{rect.left, rect.top, rect.right - bw, rect.bottom};
    if (!textRect.Empty())
      c.TextRect(textRect, rect.left + kTextIndent, rect.top + (rect.Height() - c.TextHeight(u"0")) / 2,
                 OneLine(column.STFilter.ExpressionStr));
    c.Brush.Style = ui::bsSolid;
  }
  if (bw > 0) {
    const TRect b{rect.right - bw, rect.top, rect.right, rect.bottom};
    PaintFixedCell(b, false);
    c.Pen.Color = ui::clBtnText;
    const int cx = (b.left + b.right) / 2;
    const int cy = (b.top + b.bottom) / 2;
    for (int k = 0; k < 3; ++k) c.Polyline({{cx - 2 + k, cy - 1 + k}, {cx + 3 - k, cy - 1 + k}});
  }
}

// "·" and "-" keep the indicator readable on long results while every tenth record (and the
// first, last and current one) carries its number.
String TCustomDBGridEh::RecNoText(int recNo) const {
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || recNo < 1 || recNo > ds->RecordCount()) return {};
  const int step = indicatorParams_.RecNoShowStep;
  if (step <= 1 || recNo == 1 || recNo % step == 0 || recNo == ds->RecordCount() || recNo == ds->RecNo())
    return IntText(recNo);
  if (step % 2 == 0 && recNo % step == step / 2) return u"-";
  return u"\u00B7";
}

void TCustomDBGridEh::PaintIndicatorCell(int recNo, int current, const TRect& rect) {
  TCanvas& c = canvas_;
  PaintFixedCell(rect, false);
  const int cy = rect.top + rect.Height() / 2;
  if (recNo == current && indicatorOptions_.Contains(gioShowRowIndicatorEh)) {
    // The current-row mark: a small black triangle pointing right.
    c.Pen.Color = ui::clBlack;
    for (int k = 0; k < 4; ++k) c.Polyline({{rect.left + 3 + k, cy - 3 + k}, {rect.left + 3 + k, cy + 4 - k}});
  }
  if (optionsEh_.Contains(dghShowRecNo) && indicatorOptions_.Contains(gioShowRecNoEh)) {
    recNoFont_.Assign(Font());
    recNoFont_.SetSize(std::max(1, Font().Size() - 1));
    c.Font.Assign(recNoFont_);
    c.Brush.Style = ui::bsClear;
    const String text = RecNoText(recNo);
    const int w = c.TextWidth(text);
    const TRect textRect{rect.left + kMarkWidth, rect.top, rect.right - 1, rect.bottom};
    if (!textRect.Empty())
      c.TextRect(textRect, rect.right - kTextIndent - w, rect.top + (rect.Height() - c.TextHeight(text)) / 2, text);
    c.Brush.Style = ui::bsSolid;
  }
}

void TCustomDBGridEh::PaintDataCell(int grow, int areaRow, int recNo, int current, TColumnEh& column,
                                    const TRect& rect) {
  TColCellParamsEh p;
  if (data::TField* f = column.Field()) {
    const std::int64_t row = f->DataSet()->RowOfRecNo(recNo);
    if (row >= 0) p.Text = CellTextWithin(*f, row, rect.Width(), Font().Spec());
  }
  p.Col = (options_.Contains(dgIndicator) ? 1 : 0) + column.index_;
  p.Row = grow;
  const bool isCurrent = recNo == current && column.index_ == selectedIndex_;
  const bool inRect = selection_.Active && column.index_ >= selection_.LeftCol &&
                      column.index_ <= selection_.RightCol && recNo >= selection_.TopRecNo &&
                      recNo <= selection_.BottomRecNo;
  // The focused cell is the current cell of the form's active control; the selection shows
  // also without the focus when dgAlwaysShowSelection asks for it.
  if (isCurrent && paintActive_) p.State.Include(gdFocused);
  if ((isCurrent || inRect) && (paintActive_ || options_.Contains(dgAlwaysShowSelection)))
    p.State.Include(gdSelected);
  cellFont_.Assign(Font());
  p.Font = &cellFont_;
  p.Background = recNo % 2 == 0 ? evenRowColor_ : Color();
  p.Alignment = column.alignment_;
  if (p.State.Contains(gdSelected) &&
      (!isCurrent || optionsEh_.Contains(dghHighlightFocus) || SelectionDrawParams.SelectionStyle == gsdsClassicEh)) {
    p.Background = paintFocused_ ? ui::clHighlight : DBGridEhDefaultStyle().SelectionInactiveColor;
    cellFont_.SetColor(paintFocused_ ? ui::clHighlightText : ui::clWindowText);
  }
  bool processed = false;
  if (OnAdvDrawDataCell) {
    const TGridCoord cell{p.Col, grow};
    const TGridCoord areaCell{column.index_, areaRow};
    OnAdvDrawDataCell(this, cell, areaCell, &column, rect, p, processed);
  }
  if (!processed)
    DefaultDrawColumnDataCell(TGridCoord{p.Col, grow}, TGridCoord{column.index_, areaRow}, &column, rect, p);
}

void TCustomDBGridEh::DefaultDrawColumnDataCell(TGridCoord /*Cell*/, TGridCoord /*AreaCell*/, TColumnEh* Column,
                                                const TRect& ARect, TColCellParamsEh& Params) {
  TCanvas& c = canvas_;
  c.Brush.Style = ui::bsSolid;
  c.Brush.Color = Params.Background;
  c.Font.Assign(Params.Font ? *Params.Font : Font());
  if (ARect.Empty()) return;
  // Params stays as the handler left it; most texts are drawn as they are, without a copy.
  String shown;
  const String* text = &Params.Text;
  if (!IsOneLine(Params.Text)) {
    shown = OneLine(Params.Text);
    text = &shown;
  }
  const int room = ARect.Width() - 2 * kTextIndent;
  if (Column && Column->EndEllipsis() && c.TextWidth(*text) > room) {
    shown = Ellipsize(c, *text, room);
    text = &shown;
  }
  const int w = c.TextWidth(*text);
  int x = ARect.left + kTextIndent;
  if (Params.Alignment == ui::taRightJustify)
    x = ARect.right - kTextIndent - w;
  else if (Params.Alignment == ui::taCenter)
    x = ARect.left + (ARect.Width() - w) / 2;
  if (w > room) x = ARect.left + kTextIndent;  // a text too wide shows its start
  const int y = ARect.top + (ARect.Height() - c.TextHeight(*text)) / 2;
  c.TextRect(ARect, x, y, *text);
}


}  // namespace grid
