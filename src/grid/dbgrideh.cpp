// The data grid's model and its portable painter.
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
#include "grid/filtersyntax.h"
#include "os/os.h"
#include "ui/forms.h"

namespace grid {

using ui::TCanvas;
using ui::TFont;

namespace {

// A data row is its text lines plus this margin (2 pixels above the text, 2 below), so that a
// row set to one line plus 4 pixels is exactly one line of text with its margin.
constexpr int kCellMargin = 4;
constexpr int kTextIndent = 2;   // text inside a cell, from the left and right edges
constexpr int kSizingZone = 3;   // pixels either side of a title edge that grab it
constexpr int kMarkerWidth = 12; // room for a sort marker at the right of a title
constexpr int kMarkWidth = 10;   // room for the current-row mark in the indicator
constexpr int kFilterButtonWidth = 14;
constexpr int kMinColumnWidth = 1;
// No cell shows more characters than this; longer values (memos, long texts) are cut before
// they are measured or drawn, which keeps a fit over long texts bounded.
constexpr std::size_t kMaxShownChars = 2048;

// Characters that a value of the type usually needs; long text types are held to 64 so that a
// VARCHAR(32000) column does not start wider than the screen (the fit after an open corrects
// every width anyway).
int DefaultChars(const data::TField& f) {
  switch (f.DataType()) {
    case data::ftString: case data::ftWideString: case data::ftFixedChar:
    case data::ftFixedWideChar: case data::ftBytes: case data::ftVarBytes:
      return std::clamp(f.Size(), 1, 64);
    case data::ftSmallint: return 6;
    case data::ftShortint: return 4;
    case data::ftByte: return 3;
    case data::ftWord: return 5;
    case data::ftInteger: case data::ftAutoInc: return 11;
    case data::ftLongWord: return 10;
    case data::ftLargeint: return 20;
    case data::ftFloat: case data::ftSingle: case data::ftExtended: case data::ftCurrency: return 15;
    case data::ftBCD: case data::ftFMTBcd: return 20;
    case data::ftDate: return 10;
    case data::ftTime: return 13;
    case data::ftDateTime: case data::ftTimeStamp: return 24;
    case data::ftBoolean: return 5;
    default: return 10;
  }
}

// A cell shows one line: line breaks and tabs become blanks, and the text is cut.
bool IsOneLine(const String& s) {
  if (s.size() > kMaxShownChars) return false;
  for (char16_t ch : s)
    if (ch < u' ' && (ch == u'\r' || ch == u'\n' || ch == u'\t')) return false;
  return true;
}

String OneLine(String s) {
  if (s.size() > kMaxShownChars) s.resize(kMaxShownChars);
  for (char16_t& ch : s)
    if (ch < u' ' && (ch == u'\r' || ch == u'\n' || ch == u'\t')) ch = u' ';
  return s;
}

// The longest start of `text` that fits `width` with "..." after it.
String Ellipsize(TCanvas& c, const String& text, int width) {
  static const String kDots = u"...";
  if (c.TextWidth(text) <= width) return text;
  std::size_t lo = 0, hi = text.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (c.TextWidth(text.substr(0, mid) + kDots) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.substr(0, lo) + kDots;
}

String IntText(int n) {
  std::string s = std::to_string(n);
  return String(s.begin(), s.end());
}

}  // namespace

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
    throw ui::Exception(u"The column \"" + column.title_.caption_ +
                        u"\" cannot be sorted: its values cannot be compared");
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

// --- Filter, sort, search ---------------------------------------------------------------------

void TCustomDBGridEh::DefaultApplySorting() { DBGridEhCenter().DefaultApplySorting(this); }

void TCustomDBGridEh::SearchTextModified() { Invalidate(); }

void TCustomDBGridEh::PositionSearchEditor() {
  TDBGridSearchPanelTextEditEh* editor = searchPanelControl_.FindEditor();
  if (!editor) return;
  if (searchPanel_.Visible()) {
    const int lineH = os::TextHeight(Font().Spec());
    editor->SetBounds(4, 3, std::max(40, std::min(240, ClientWidth() - 8)), lineH + 8);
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

// --- Language resources -----------------------------------------------------------------------

// The grid's own texts are compiled in, in English (the default), Czech, German and Russian.
void TLanguageResourceManagerEh::LoadListOfAvailableLanguages(const String& resourceName) {
  available_.clear();
  if (resourceName == u"TEhLibLanguageConsts") available_ = {u"ENU", u"CSY", u"DEU", u"RUS"};
}

// The platform layer does not report the user's language yet, so the choice is English, the
// texts every build holds.
String TLanguageResourceManagerEh::AutoselectLanguage() const { return u"ENU"; }

TLanguageResourceManagerEh& LanguageResourceManagerEh() {
  static TLanguageResourceManagerEh manager;
  return manager;
}

}  // namespace grid
