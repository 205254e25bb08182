// The data grid's model: its columns and titles, the filter row and search panel, the settings,
// the data link and what follows the dataset (the top record, the scroll bar, the fit after an
// open), the selection, and the filter and sorting it applies. The other parts of the grid:
//   dbgridehgeometry.cpp  where rows, columns and cells lie; fitting the columns' widths
//   dbgridehpaint.cpp     painting
//   dbgridehinput.cpp     navigation, the scroll bar's messages and the mouse
//   dbgridehcells.h       the sizes of a cell's parts, a value's text in a cell
//
// Layout, from the top: the search panel (when shown), the title row (with the filter cells in
// its lower half when the filter row is placed in the titles), the filter row (when placed under
// the titles), then the data rows. From the left: the indicator column, then the columns from
// LeftCol on. Each column and row is followed by a one-pixel line when the options ask for
// lines; a cell's rectangle never includes its lines, so the drawing event's ARect.right is the
// x of the line after the cell.
//
// The rows on screen are the records TopRecNo ... TopRecNo + rows - 1 of the dataset's records
// on show. Their values are read by record number (TDataSet::RowOfRecNo, TField::AsStringAt):
// painting and fitting never move the current record, and a screen at record 500,000 costs
// what the first screen costs.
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

// --- The data link --------------------------------------------------------------------------

class TCustomDBGridEh::TGridDataLink : public data::TDataLink {
 public:
  explicit TGridDataLink(TCustomDBGridEh* grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override { grid_->LinkActiveChanged(); }
  void DataSetChanged() override { grid_->LinkDataSetChanged(); }
  void DataSetScrolled(int distance) override { grid_->LinkScrolled(distance); }

 private:
  TCustomDBGridEh* grid_;
};

// --- Titles and columns -----------------------------------------------------------------------

TColumnTitleEh::TColumnTitleEh(TColumnEh* column) : column_(column) {
  font_.OnChange = [this] {
    if (column_->Grid()) column_->Grid()->LayoutChanged();
  };
}

void TColumnTitleEh::SetCaption(const String& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  column_->Grid()->Invalidate();
}

// A column joins the marking order when it gets a marker and leaves it when it loses it; a
// change of direction keeps its place.
void TColumnTitleEh::SetSortMarker(TSortMarkerEh marker) {
  if (marker == sortMarker_) return;
  const TSortMarkerEh old = sortMarker_;
  sortMarker_ = marker;
  auto& marked = column_->Grid()->sortMarked_;
  if (marker == smNoneEh)
    marked.erase(std::remove(marked.begin(), marked.end(), column_), marked.end());
  else if (old == smNoneEh)
    marked.push_back(column_);
  column_->Grid()->Invalidate();
}

TColumnEh::TColumnEh(TCustomDBGridEh* grid, data::TField* field, int index)
    : grid_(grid), field_(field), index_(index), title_(this) {
  if (field_) {
    fieldName_ = field_->FieldName();
    fieldIndex_ = field_->Index();
  }
}

data::TField* TColumnEh::Field() const {
  // The pointer is only handed out while it still names a field of the open dataset: a dataset
  // closed while its controls were disabled has freed its fields before the grid heard of it.
  data::TDataSet* ds = grid_->ActiveDataSet();
  if (!field_ || !ds || fieldIndex_ >= ds->FieldCount()) return nullptr;
  return ds->Fields()[fieldIndex_] == field_ ? field_ : nullptr;
}

void TColumnEh::SetWidth(int width) {
  width = std::max(0, width);
  if (maxWidth_ > 0) width = std::min(width, maxWidth_);
  if (width == width_) return;
  width_ = width;
  grid_->LayoutChanged();
}

void TColumnEh::SetMaxWidth(int width) {
  maxWidth_ = std::max(0, width);
  if (maxWidth_ > 0 && width_ > maxWidth_) {
    width_ = maxWidth_;
    grid_->LayoutChanged();
  }
}

void TColumnEh::SetEndEllipsis(bool on) {
  if (on == endEllipsis_) return;
  endEllipsis_ = on;
  grid_->Invalidate();
}

void TColumnEh::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  grid_->LayoutChanged();
}

void TColumnEh::SetAlignment(ui::TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  grid_->Invalidate();
}

String TColumnEh::DisplayText() const {
  data::TDataSet* ds = grid_->ActiveDataSet();
  return ds ? DisplayTextAt(ds->RecNo()) : String();
}

String TColumnEh::DisplayTextAt(int recNo) const {
  data::TField* f = Field();
  if (!f) return {};
  const std::int64_t row = f->DataSet()->RowOfRecNo(recNo);
  if (row < 0) return {};
  return grid_->CellText(*f, row, false);
}

String TColumnEh::ValueTextAt(int recNo) const {
  data::TField* f = Field();
  if (!f) return {};
  const std::int64_t row = f->DataSet()->RowOfRecNo(recNo);
  if (row < 0) return {};
  return grid_->CellText(*f, row, true);
}

TColumnEh* TDBGridColumnsEh::Items(int index) const {
  if (index < 0 || index >= Count()) throw ui::EListError(u"List index out of bounds");
  return items_[static_cast<std::size_t>(index)].get();
}

// --- Filter row and search panel --------------------------------------------------------------

void TSTFilterEh::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  if (!on) grid_->EndFilterEdit(true);
  grid_->LayoutChanged();
}

void TSTFilterEh::SetLocation(TSTFilterLocationEh location) {
  if (location == location_) return;
  location_ = location;
  grid_->LayoutChanged();
}

// --- The grid ---------------------------------------------------------------------------------

TCustomDBGridEh::TCustomDBGridEh(ui::TComponent* owner)
    : ui::TCustomControl(owner),
      link_(std::make_unique<TGridDataLink>(this)),
      stFilter_(this),
      searchPanel_(this),
      searchPanelControl_(this) {
  color_ = ui::clWindow;
  SetTabStop(true);
  searchPanelControl_.FindEditor()->grid_ = this;
  searchPanelControl_.FindEditor()->OnUpdateModified = [this](TObject*) { SearchTextModified(); };
  filterEditor_ = new TSTFilterCellEditEh(this);
}

TCustomDBGridEh::~TCustomDBGridEh() {
  // Let go of the data source first: no notification may reach a grid that is going away.
  // Then the search filter leaves the dataset, whose other listeners see its rows come back.
  data::TDataSet* dataSet = DataSet();
  link_.reset();
  searchPanel_.DropFilter(dataSet);
  if (TSTFilterCellEditEh* editor = filterEditor_) {
    filterEditor_ = nullptr;
    editor->grid_ = nullptr;
    editor->Free();
  }
  // The search editor goes while the grid still stands: its handlers call into the grid.
  if (TDBGridSearchPanelTextEditEh* editor = searchPanelControl_.editor_) {
    searchPanelControl_.editor_ = nullptr;
    editor->OnUpdateModified = nullptr;
    editor->OnChange = nullptr;
    editor->grid_ = nullptr;
    editor->Free();
  }
}

data::TDataSource* TCustomDBGridEh::DataSource() const { return link_ ? link_->DataSource() : nullptr; }

void TCustomDBGridEh::SetDataSource(data::TDataSource* source) { link_->SetDataSource(source); }

data::TDataSet* TCustomDBGridEh::DataSet() const { return link_ ? link_->DataSet() : nullptr; }

data::TDataSet* TCustomDBGridEh::ActiveDataSet() const {
  data::TDataSet* ds = DataSet();
  return ds && ds->Active() ? ds : nullptr;
}

bool TCustomDBGridEh::IsActiveControl() const {
  if (Focused()) return true;
  const ui::TCustomForm* form = ui::GetParentForm(this);
  return form && form->ActiveControl() == this;
}

bool TCustomDBGridEh::Updating() const {
  if (batch_ > 0) return true;
  data::TDataSet* ds = DataSet();
  return ds && ds->ControlsDisabled();
}

void TCustomDBGridEh::Invalidate() {
  // While the dataset's controls are disabled the grid does not repaint; EnableControls sends
  // one change notification, which repaints once.
  if (Updating()) return;
  ++paintRequests_;
  ui::TCustomControl::Invalidate();
}

void TCustomDBGridEh::CreateParams(ui::TCreateParams& params) {
  ui::TCustomControl::CreateParams(params);
  // The filter cell editor and the search editor are child windows over the grid's own drawing.
  params.Style.vScroll = params.Style.hScroll = true;
  params.Style.clipChildren = true;
  params.Style.sunkenEdge = true;
}

TRect TCustomDBGridEh::ClientRect() const {
  TRect r = ui::TCustomControl::ClientRect();
  const int bar = os::GetSystemMetrics(os::smCxVScroll);
  r.right = std::max(0, r.right - bar);
  // The horizontal bar is as high as the vertical one is wide (the system's default metrics).
  if (HorzScrollBarShown()) r.bottom = std::max(0, r.bottom - bar);
  return r;
}

bool TCustomDBGridEh::HorzScrollBarShown() const {
  if (columns_.items_.empty() || autoFitColWidths_) return false;
  const int colLine = options_.Contains(dgColLines) ? 1 : 0;
  const int indW = IndicatorWidth();
  int total = indW + (indW > 0 ? colLine : 0);
  for (const auto& c : columns_.items_)
    if (c->visible_) total += c->width_ + colLine;
  TRect r = ui::TCustomControl::ClientRect();
  return total > r.right - os::GetSystemMetrics(os::smCxVScroll);
}

void TCustomDBGridEh::InitPeer(os::Peer& peer) {
  ui::TCustomControl::InitPeer(peer);
  peer.SetScrollInfo(true, vertScroll_.Min, vertScroll_.Max, vertScroll_.Page, vertScroll_.Pos);
  peer.SetScrollInfo(false, horzScroll_.Min, horzScroll_.Max, horzScroll_.Page, horzScroll_.Pos);
}

// --- Settings -----------------------------------------------------------------------------------

void TCustomDBGridEh::SetOptions(TDBGridOptions options) {
  if (options == options_) return;
  options_ = options;
  LayoutChanged();
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions options) {
  if (options == optionsEh_) return;
  optionsEh_ = options;
  LayoutChanged();
}

void TCustomDBGridEh::SetIndicatorOptions(TGridIndicatorOptionsEh options) {
  if (options == indicatorOptions_) return;
  indicatorOptions_ = options;
  LayoutChanged();
}

void TCustomDBGridEh::SetEvenRowColor(TColor color) {
  if (color == evenRowColor_) return;
  evenRowColor_ = color;
  Invalidate();
}

void TCustomDBGridEh::SetRowHeight(int pixels) {
  pixels = std::max(0, pixels);
  if (pixels == rowHeightSetting_) return;
  rowHeightSetting_ = pixels;
  LayoutChanged();
}

void TCustomDBGridEh::SetRowLines(int lines) {
  lines = std::max(0, lines);
  if (lines == rowLines_) return;
  rowLines_ = lines;
  LayoutChanged();
}

void TCustomDBGridEh::SetDrawMemoText(bool on) {
  if (on == drawMemoText_) return;
  drawMemoText_ = on;
  Invalidate();
}

void TCustomDBGridEh::SetAutoFitColWidths(bool on) {
  if (on == autoFitColWidths_) return;
  autoFitColWidths_ = on;
  // Switched off, the widths stay as the fit left them.
  LayoutChanged();
}

void TCustomDBGridEh::FontChanged() {
  ui::TCustomControl::FontChanged();
  // Titles follow the grid's font but keep their own style (a bold memo title stays bold).
  for (auto& c : columns_.items_) {
    TFont& f = c->title_.font_;
    const ui::TFontStyles style = f.Style();
    auto onChange = std::move(f.OnChange);
    f.Assign(Font());
    f.SetStyle(style);
    f.OnChange = std::move(onChange);
  }
  LayoutChanged();
}

void TCustomDBGridEh::BoundsChanged(bool sized) {
  ui::TCustomControl::BoundsChanged(sized);
  if (sized) LayoutChanged();
}

// --- Columns ----------------------------------------------------------------------------------

void TCustomDBGridEh::ClearColumns() {
  EndFilterEdit(false);
  columns_.items_.clear();
  sortMarked_.clear();
  sortMarkingPending_ = false;
  selectedIndex_ = -1;
  leftCol_ = 0;
  selection_ = {};
}

void TCustomDBGridEh::BuildColumns() {
  ClearColumns();
  data::TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    data::TField* f = ds->Fields()[i];
    if (!f->Visible) continue;
    auto column = std::make_unique<TColumnEh>(this, f, columns_.Count());
    TColumnTitleEh& title = column->title_;
    title.caption_ = f->DisplayName();
    title.TitleButton = ColumnDefValues.Title.TitleButton;
    auto onChange = std::move(title.font_.OnChange);
    title.font_.Assign(Font());
    title.font_.OnChange = std::move(onChange);
    column->alignment_ = data::IsNumberType(f->DataType()) ? ui::taRightJustify : ui::taLeftJustify;
    column->width_ = DefaultColumnWidth(*column);
    columns_.items_.push_back(std::move(column));
  }
  selectedIndex_ = columns_.Count() > 0 ? 0 : -1;
}

int TCustomDBGridEh::MeasureWidth(const TFont& font, const String& text) const {
  return os::TextWidth(font.Spec(), OneLine(text));
}

int TCustomDBGridEh::DefaultColumnWidth(const TColumnEh& column) const {
  int w = MeasureWidth(column.title_.font_, column.title_.caption_) + 2 * kTextIndent;
  if (column.field_) {
    const int digit = os::TextWidth(Font().Spec(), u"0");
    w = std::max(w, DefaultChars(*column.field_) * digit + 2 * kTextIndent);
  }
  if (column.maxWidth_ > 0) w = std::min(w, column.maxWidth_);
  return w;
}

// A memo's text is read from the server: a cell asks for as much as it can show, a copy for
// the whole text.
String TCustomDBGridEh::CellText(const data::TField& field, std::int64_t row, bool whole) const {
  const data::TFieldType t = field.DataType();
  if (data::IsMemoType(t) && !drawMemoText_) return field.IsNullAt(row) ? u"(memo)" : u"(MEMO)";
  if (t == data::ftGraphic) return field.IsNullAt(row) ? u"(graphic)" : u"(GRAPHIC)";
  if (data::IsBinaryBlobType(t)) return field.IsNullAt(row) ? u"(blob)" : u"(BLOB)";
  return whole ? field.AsStringAt(row) : field.CellTextAt(row);
}

// A memo whose start is wider than the place already shows the same as its whole cell text
// would: the text is drawn from the left and cut (or ellipsized) at the edge either way. So
// a start of about two bytes per average character of the width is read first, enough for
// most texts, also of two- and three-byte characters; only a start that turns out narrower
// than the place is read again, longer.
String TCustomDBGridEh::CellTextWithin(const data::TField& field, std::int64_t row, int width,
                                       const os::FontSpec& font) const {
  if (!data::IsMemoType(field.DataType()) || !drawMemoText_ || width <= 0)
    return CellText(field, row);
  const std::size_t average = static_cast<std::size_t>(std::max(1, os::TextWidth(font, u"x")));
  // Rounded up, so that places of about the same width ask for the same bytes.
  std::size_t bytes = (2 * (static_cast<std::size_t>(width) / average + 1) + 63) / 64 * 64;
  while (bytes < data::TField::kCellTextBytes) {
    bool more = false;
    String text = field.CellTextAt(row, bytes, &more);
    if (!more || os::TextWidth(font, OneLine(text)) > width) return text;
    bytes *= 4;
  }
  return CellText(field, row);
}

void TCustomDBGridEh::SetSelectedIndex(int index) {
  if (columns_.Count() == 0) return;
  index = std::clamp(index, 0, columns_.Count() - 1);
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  MoveColumn(index);
  Invalidate();
}

// Scrolls sideways as little as needed to show the column whole (or from its left edge when it
// is wider than the data area).
void TCustomDBGridEh::MoveColumn(int index) {
  if (index < leftCol_) {
    leftCol_ = index;
    UpdateScrollBar();
    return;
  }
  const Metrics m = ComputeMetrics();
  const int area = ClientWidth() - m.dataLeft;
  auto spanFrom = [&](int from) {
    int w = 0;
    for (int i = from; i <= index; ++i) {
      const TColumnEh& c = *columns_.items_[static_cast<std::size_t>(i)];
      if (c.visible_) w += c.width_ + m.colLine;
    }
    return w;
  };
  while (leftCol_ < index && spanFrom(leftCol_) > area) ++leftCol_;
  UpdateScrollBar();
  PositionFilterEditor();
}

void TCustomDBGridEh::SetLeftCol(int index) {
  if (columns_.Count() == 0) return;
  index = std::clamp(index, 0, columns_.Count() - 1);
  if (index == leftCol_) return;
  leftCol_ = index;
  UpdateScrollBar();
  PositionFilterEditor();
  Invalidate();
}

// --- Data link events -------------------------------------------------------------------------

void TCustomDBGridEh::LinkActiveChanged() {
  // Every result gets new columns, without the search filter; a closed dataset leaves none.
  searchPanel_.DropFilter(DataSet());
  BuildColumns();
  data::TDataSet* ds = ActiveDataSet();
  topRecNo_ = ds && ds->RecordCount() > 0 ? 1 : 0;
  ApplyAutoFit();
  ScrollToCurrent();
  UpdateScrollBar();
  Invalidate();
}

void TCustomDBGridEh::LinkDataSetChanged() {
  // The records on show changed (filter, sort, or the end of a disabled stretch): the view
  // keeps its top record where it can.
  if (!columns_.items_.empty() && !columns_.items_.front()->Field() && ActiveDataSet()) BuildColumns();
  data::TDataSet* ds = ActiveDataSet();
  const int count = ds ? ds->RecordCount() : 0;
  if (selection_.Active && count > 0) {
    selection_.TopRecNo = std::min(selection_.TopRecNo, count);
    selection_.BottomRecNo = std::min(selection_.BottomRecNo, count);
  } else if (count == 0) {
    selection_ = {};
  }
  ApplyAutoFit();
  ScrollToCurrent();
  UpdateScrollBar();
  Invalidate();
}

void TCustomDBGridEh::LinkScrolled(int /*distance*/) {
  ScrollToCurrent();
  UpdateScrollBar();
  Invalidate();
}

void TCustomDBGridEh::LayoutChanged() {
  if (Updating()) return;
  ApplyAutoFit();
  PositionSearchEditor();
  PositionFilterEditor();
  ScrollToCurrent();
  UpdateScrollBar();
  Invalidate();
}

void TCustomDBGridEh::EndBatch() {
  if (--batch_ == 0) LayoutChanged();
}

// The top record follows the current one: the least scrolling that shows it whole, and no
// empty rows at the bottom while records above could fill them.
void TCustomDBGridEh::ScrollToCurrent() {
  data::TDataSet* ds = ActiveDataSet();
  const int count = ds ? ds->RecordCount() : 0;
  if (count == 0) {
    topRecNo_ = 0;
    return;
  }
  const int full = ComputeMetrics().fullRows;
  const int cur = std::max(1, ds->RecNo());
  int top = std::max(1, topRecNo_);
  if (cur < top) top = cur;
  if (cur >= top + full) top = cur - full + 1;
  top = std::min(top, std::max(1, count - full + 1));
  topRecNo_ = top;
}

// Unfiltered, the scroll bar counts records (the thumb position is the current record number);
// filtered, it has five positions: first, above the middle, middle, below it, last.
void TCustomDBGridEh::UpdateScrollBar() {
  TScrollState s;
  data::TDataSet* ds = ActiveDataSet();
  const int count = ds ? ds->RecordCount() : 0;
  if (count > 0) {
    if (!ds->Filtered()) {
      s.Min = 1;
      s.Page = ComputeMetrics().fullRows;
      s.Max = count + s.Page - 1;
      s.Pos = ds->RecNo();
    } else {
      s.Min = 0;
      s.Max = 4;
      s.Page = 0;
      const int cur = ds->RecNo();
      s.Pos = cur <= 1 ? 0 : cur >= count ? 4 : 2;
    }
  }
  if (!(s == vertScroll_)) {
    vertScroll_ = s;
    if (os::Peer* p = Peer()) p->SetScrollInfo(true, s.Min, s.Max, s.Page, s.Pos);
  }
  TScrollState h;
  if (HorzScrollBarShown()) {
    h.Max = columns_.Count() - 1;
    h.Page = 1;
    h.Pos = leftCol_;
  }
  if (!(h == horzScroll_)) {
    horzScroll_ = h;
    if (os::Peer* p = Peer()) p->SetScrollInfo(false, h.Min, h.Max, h.Page, h.Pos);
  }
}

void TCustomDBGridEh::HandleHorzScroll(int ScrollCode, int Pos) {
  if (columns_.Count() == 0) return;
  const int visible = std::max(1, static_cast<int>(VisibleColumns(ComputeMetrics()).size()) - 1);
  switch (ScrollCode) {
    case SB_LINELEFT: SetLeftCol(leftCol_ - 1); break;
    case SB_LINERIGHT: SetLeftCol(leftCol_ + 1); break;
    case SB_PAGELEFT: SetLeftCol(leftCol_ - visible); break;
    case SB_PAGERIGHT: SetLeftCol(leftCol_ + visible); break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: SetLeftCol(Pos); break;
    case SB_LEFT: SetLeftCol(0); break;
    case SB_RIGHT: SetLeftCol(columns_.Count() - 1); break;
    default: break;
  }
  UpdateScrollBar();
}

void TCustomDBGridEh::ApplyAutoFit() {
  if (!autoFitColWidths_ || columns_.items_.empty()) return;
  const Metrics m = ComputeMetrics();
  std::vector<TColumnEh*> cols;
  for (auto& c : columns_.items_)
    if (c->visible_) cols.push_back(c.get());
  if (cols.empty()) return;
  const int lines = static_cast<int>(cols.size()) * m.colLine;
  int avail = ClientWidth() - m.dataLeft - lines;
  if (avail < static_cast<int>(cols.size()) * kMinColumnWidth) return;
  // Scale the columns in proportion to their widths; a column held by its MaxWidth stops there
  // and the others share the rest.
  std::vector<TColumnEh*> free = cols;
  while (!free.empty()) {
    long long sum = 0;
    for (TColumnEh* c : free) sum += std::max(c->width_, kMinColumnWidth);
    std::vector<int> widths;
    int given = 0;
    for (TColumnEh* c : free) {
      const int w = static_cast<int>(std::max(c->width_, kMinColumnWidth) * static_cast<long long>(avail) / sum);
      widths.push_back(std::max(w, kMinColumnWidth));
      given += widths.back();
    }
    for (std::size_t i = 0; given < avail && i < widths.size(); ++i, ++given) ++widths[i];
    std::vector<TColumnEh*> next;
    bool capped = false;
    for (std::size_t i = 0; i < free.size(); ++i) {
      TColumnEh* c = free[i];
      if (c->maxWidth_ > 0 && widths[i] > c->maxWidth_) {
        c->width_ = c->maxWidth_;
        avail -= c->maxWidth_;
        capped = true;
      } else {
        next.push_back(c);
      }
    }
    if (!capped) {
      for (std::size_t i = 0; i < free.size(); ++i) free[i]->width_ = widths[i];
      break;
    }
    free = std::move(next);
    if (avail < static_cast<int>(free.size()) * kMinColumnWidth) break;
  }
}


// --- Selection and bookmarks ------------------------------------------------------------------

void TCustomDBGridEh::ClearSelection() {
  if (!selection_.Active) return;
  selection_ = {};
  Invalidate();
}

void TCustomDBGridEh::SelectRect(int leftCol, int topRecNo, int rightCol, int bottomRecNo) {
  if (!AllowedSelections.Contains(gstRectangle) || columns_.Count() == 0) return;
  TSelectionRect s;
  s.Active = true;
  s.LeftCol = std::clamp(std::min(leftCol, rightCol), 0, columns_.Count() - 1);
  s.RightCol = std::clamp(std::max(leftCol, rightCol), 0, columns_.Count() - 1);
  s.TopRecNo = std::max(1, std::min(topRecNo, bottomRecNo));
  s.BottomRecNo = std::max(1, std::max(topRecNo, bottomRecNo));
  selection_ = s;
  Invalidate();
}

void TCustomDBGridEh::SaveBookmark() {
  data::TDataSet* ds = ActiveDataSet();
  savedBookmark_ = ds ? ds->GetBookmark() : data::TBookmark{};
  savedRowOnScreen_ = ds && topRecNo_ > 0 ? ds->RecNo() - topRecNo_ : 0;
}

void TCustomDBGridEh::RestoreBookmark() {
  data::TDataSet* ds = ActiveDataSet();
  if (!ds || savedBookmark_.Empty() || !ds->BookmarkValid(savedBookmark_)) return;
  ds->GotoBookmark(savedBookmark_);
  topRecNo_ = std::max(1, ds->RecNo() - savedRowOnScreen_);
  ScrollToCurrent();
  UpdateScrollBar();
  Invalidate();
}


// --- Filter, sort, search ---------------------------------------------------------------------

void TCustomDBGridEh::DefaultApplySorting() { DBGridEhCenter().DefaultApplySorting(this); }

void TCustomDBGridEh::SearchTextModified() { Invalidate(); }

// The search panel's line: its label, the editor, and the keys that act on the search.
TCustomDBGridEh::SearchPanelLayout TCustomDBGridEh::SearchPanelPlaces() const {
  SearchPanelLayout l;
  const os::FontSpec font = Font().Spec();
  const int lineH = os::TextHeight(font);
  l.label = EhLibText(TEhLibText::SearchPanelLabel);
  l.keys = EhLibText(TEhLibText::SearchPanelKeys);
  l.labelLeft = 6;
  const int editorLeft = l.labelLeft + os::TextWidth(font, l.label) + 6;
  l.editor = TRect{editorLeft, 3, editorLeft + std::max(40, std::min(240, ClientWidth() - editorLeft - 4)),
                   3 + lineH + 8};
  l.keysLeft = l.editor.right + 10;
  return l;
}

void TCustomDBGridEh::PositionSearchEditor() {
  TDBGridSearchPanelTextEditEh* editor = searchPanelControl_.FindEditor();
  if (!editor) return;
  if (searchPanel_.Visible()) {
    const TRect r = SearchPanelPlaces().editor;
    editor->SetBounds(r.left, r.top, r.Width(), r.Height());
  }
  editor->SetVisible(searchPanel_.Visible());
}

// The dataset's local filter from the columns' filter cells, joined by AND; Filtered goes on
// also when every cell is empty. A cell that does not parse raises EConvertError and leaves the
// dataset's filter as it was.
void TDBGridEhCenter::DefaultApplyFilter(TCustomDBGridEh* grid) {
  if (!grid) return;
  data::TDataSet* ds = grid->DataSet();
  if (!ds) return;
  std::vector<TFieldFilter> filters;
  for (int i = 0; i < grid->Columns().Count(); ++i) {
    TColumnEh* c = grid->Columns()[i];
    data::TField* f = c->Field();
    if (!f || c->STFilter.ExpressionStr.empty()) continue;
    filters.push_back({f->FieldName(), ParseFilterCell(c->STFilter.ExpressionStr, data::ColumnInfoOf(f->Desc()))});
  }
  ds->SetFilter(BuildFilterText(filters));
  ds->SetFiltered(true);
}

// "NAME ASC; ID DESC; " from the sort-marked columns in the order they were marked.
void TDBGridEhCenter::DefaultApplySorting(TCustomDBGridEh* grid) {
  if (!grid) return;
  data::TDataSet* ds = grid->DataSet();
  if (!ds) return;
  String text;
  for (TColumnEh* c : grid->SortMarkedColumns()) {
    data::TField* f = c->Field();
    if (!f) continue;
    text += f->FieldName() + (c->Title().SortMarker() == smDownEh ? u" DESC" : u" ASC") + u"; ";
  }
  ds->SetSortedFields(text);
}

TDBGridEhCenter& DBGridEhCenter() {
  static TDBGridEhCenter center;
  return center;
}

TDBGridEhStyle& DBGridEhDefaultStyle() {
  static TDBGridEhStyle style;
  return style;
}

ui::TShortCut DBGridEhInTitleFilterDropDownShortCut = ui::scCtrl | os::vkT;

void TCustomDBGridEh::ExecuteFindDialog(const String& Text, const String& ColumnFieldName,
                                        bool Modal) {
  TColumnFieldsArrEh fields;
  if (!ColumnFieldName.empty())
    for (const auto& column : columns_.items_)
      if (column->fieldName_ == ColumnFieldName && column->Field()) fields.push_back(column->Field());
  if (ExecuteDBGridEhFindDialogProc)
    ExecuteDBGridEhFindDialogProc(this, Text, ColumnFieldName, fields, Modal);
}

}  // namespace grid
