// The grid's filter row: editing a column's filter cell, the cell's drop-down list, and the
// application of the column filters.
//
// A filter cell is edited in an edit control that the grid lays over the cell (the grid's
// only child window besides the search editor), so that a platform shows it with its own edit
// control and the grid keeps drawing everything else. While it is open the grid is in
// filter-edit mode. Enter checks the cell's text against the column's type (a value that does
// not fit raises EConvertError, which the application's error handling shows) and applies every
// column's filter; leaving the cell keeps its text in the column without applying it, and the
// next application takes it along.
//
// The drop-down list is shown as a pop-up menu of the platform at the cell: it needs no window
// of its own, takes the keyboard while it is open (Esc closes it and goes no further), and the
// choice comes back as one call.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "data/localview.h"
#include "data/textorder.h"
#include "grid/dbgrideh.h"
#include "grid/filtersyntax.h"
#include "grid/language.h"
#include "os/os.h"

namespace grid {

namespace {

constexpr int kVkF4 = 115;
constexpr std::size_t kMaxCaptionChars = 80;

// A list entry as a menu caption: '&' doubled (no access letters), line breaks and tabs shown
// as blanks, long texts cut.
String MenuCaption(const String& text) {
  if (text.empty()) return u"''";
  String out;
  for (std::size_t i = 0; i < text.size() && i < kMaxCaptionChars; ++i) {
    const char16_t ch = text[i];
    if (ch == u'&')
      out += u"&&";
    else
      out += ch < u' ' ? u' ' : ch;
  }
  if (text.size() > kMaxCaptionChars) out += u"...";
  return out;
}

}  // namespace

// --- The editor ---------------------------------------------------------------------------------

TSTFilterCellEditEh::TSTFilterCellEditEh(TCustomDBGridEh* grid) : ui::TEdit(grid), grid_(grid) {
  SetAutoSize(false);
  SetTabStop(false);
  SetVisible(false);
  SetParent(grid);
}

// The cell's own lines frame it: no edge of its own.
void TSTFilterCellEditEh::CreateParams(ui::TCreateParams& params) {
  ui::TEdit::CreateParams(params);
  params.Style.sunkenEdge = false;
}

bool TSTFilterCellEditEh::WantsKey(ui::Word key, ui::TShiftState shift) const {
  if (key == os::vkReturn) return true;
  if (key == os::vkTab) return !shift.Contains(ui::ssCtrl) && !shift.Contains(ui::ssAlt);
  return ui::TEdit::WantsKey(key, shift);
}

void TSTFilterCellEditEh::KeyDown(ui::Word& key, ui::TShiftState shift) {
  const auto alive = Lifeline();
  ui::TEdit::KeyDown(key, shift);
  if (alive.expired() || key == 0 || !grid_) return;
  TCustomDBGridEh* grid = grid_;
  const bool alt = shift.Contains(ui::ssAlt);
  switch (key) {
    case os::vkReturn:
      key = 0;
      grid->ConfirmFilterEdit();
      break;
    case os::vkTab:
      key = 0;
      grid->MoveFilterEdit(!shift.Contains(ui::ssShift));
      break;
    case os::vkDown:
      key = 0;
      if (alt)
        grid->DropDownFilterList(grid->filterEditColumn_);
      else
        grid->EndFilterEdit(true);
      break;
    case os::vkUp:
      key = 0;
      break;
    case kVkF4:
      key = 0;
      grid->DropDownFilterList(grid->filterEditColumn_);
      break;
    default:
      break;  // Esc is the form's to decide
  }
}

void TSTFilterCellEditEh::KeyPress(char16_t& key) {
  ui::TEdit::KeyPress(key);
  if (key == u'\r' || key == u'\t') key = 0;
}

void TSTFilterCellEditEh::DoExit() {
  const auto alive = Lifeline();
  ui::TEdit::DoExit();
  if (alive.expired() || !grid_) return;
  // The focus has gone elsewhere already: the grid does not take it back.
  grid_->EndFilterEdit(true, false);
}

// --- Filter-edit mode ---------------------------------------------------------------------------

String TCustomDBGridEh::FilterEditText() const {
  return filterEditMode_ && filterEditor_ ? filterEditor_->Text() : String();
}

bool TCustomDBGridEh::EditFilterCell(int colIndex) {
  if (!filterEditor_ || !stFilter_.Visible() || colIndex < 0 || colIndex >= columns_.Count()) return false;
  TColumnEh& column = *columns_.items_[static_cast<std::size_t>(colIndex)];
  if (!column.visible_ || !column.STFilter.Visible) return false;
  const auto alive = Lifeline();
  if (!(filterEditMode_ && filterEditColumn_ == colIndex)) {
    // From another cell the editor moves over, and that cell keeps its text.
    StoreFilterEdit();
    if (colIndex < leftCol_ || FilterCellRect(colIndex).Empty()) MoveColumn(colIndex);
    if (FilterCellRect(colIndex).Empty()) return false;
    filterEditColumn_ = colIndex;
    filterEditBase_ = column.STFilter.ExpressionStr;
    filterEditMode_ = true;
    filterEditor_->SetText(filterEditBase_);
    PositionFilterEditor();
    filterEditor_->SetVisible(true);
    Invalidate();
  }
  if (!filterEditor_->Focused() && filterEditor_->CanFocus()) {
    filterEditor_->SetFocus();
    if (alive.expired()) return false;
  }
  if (filterEditMode_ && filterEditColumn_ == colIndex) filterEditor_->SelectAll();
  return filterEditMode_ && filterEditColumn_ == colIndex;
}

// The editor's text goes into its column, unless code has set that column's filter since the
// editor took it (code wins: "Filter Current Value" while a cell is open).
void TCustomDBGridEh::StoreFilterEdit() {
  if (!filterEditMode_ || !filterEditor_ || filterEditColumn_ < 0 || filterEditColumn_ >= columns_.Count())
    return;
  TColumnSTFilterEh& f = columns_.items_[static_cast<std::size_t>(filterEditColumn_)]->STFilter;
  if (f.ExpressionStr == filterEditBase_) f.ExpressionStr = filterEditor_->Text();
  filterEditBase_ = f.ExpressionStr;
}

void TCustomDBGridEh::EndFilterEdit(bool store, bool refocus) {
  if (!filterEditMode_ || endingFilterEdit_) return;
  endingFilterEdit_ = true;
  if (store) StoreFilterEdit();
  filterEditMode_ = false;
  const auto alive = Lifeline();
  if (refocus && filterEditor_ && filterEditor_->Focused() && CanFocus()) {
    SetFocus();
    if (alive.expired()) return;
  }
  if (filterEditor_) filterEditor_->SetVisible(false);
  filterEditColumn_ = -1;
  endingFilterEdit_ = false;
  Invalidate();
}

// Enter: the text must make a filter for the column before anything else happens.
void TCustomDBGridEh::ConfirmFilterEdit() {
  if (!filterEditMode_ || filterEditColumn_ < 0 || filterEditColumn_ >= columns_.Count()) return;
  TColumnEh& column = *columns_.items_[static_cast<std::size_t>(filterEditColumn_)];
  const String text = filterEditor_->Text();
  if (data::TField* f = column.Field()) ParseFilterCell(text, data::ColumnInfoOf(f->Desc()));
  column.STFilter.ExpressionStr = text;
  filterEditBase_ = text;
  ApplyFilter();
}

// Tab and Shift+Tab: the next or previous filter cell; past the last or the first one the
// editing ends and the rows have the focus.
void TCustomDBGridEh::MoveFilterEdit(bool forward) {
  int i = filterEditColumn_;
  for (;;) {
    i += forward ? 1 : -1;
    if (i < 0 || i >= columns_.Count()) {
      EndFilterEdit(true);
      return;
    }
    const TColumnEh& c = *columns_.items_[static_cast<std::size_t>(i)];
    if (c.visible_ && c.STFilter.Visible) break;
  }
  EditFilterCell(i);
}

// The editor covers the cell but its button, which stays the grid's to draw and to click.
void TCustomDBGridEh::PositionFilterEditor() {
  if (!filterEditMode_ || !filterEditor_ || endingFilterEdit_) return;
  TRect r = FilterCellRect(filterEditColumn_);
  if (r.Empty()) {
    EndFilterEdit(true);  // scrolled out of view
    return;
  }
  const TRect b = FilterButtonRect(filterEditColumn_);
  if (!b.Empty()) r.right = b.left;
  filterEditor_->SetBounds(r.left, r.top, std::max(1, r.Width()), r.Height());
}

// --- Applying and clearing ----------------------------------------------------------------------

void TCustomDBGridEh::ApplyFilter() {
  const auto alive = Lifeline();
  StoreFilterEdit();
  if (OnApplyFilter)
    OnApplyFilter(this);
  else
    DBGridEhCenter().DefaultApplyFilter(this);
  if (alive.expired()) return;
  // The open editor shows what its column holds now.
  if (filterEditMode_ && filterEditColumn_ >= 0 && filterEditColumn_ < columns_.Count()) {
    const String& now = columns_.items_[static_cast<std::size_t>(filterEditColumn_)]->STFilter.ExpressionStr;
    filterEditBase_ = now;
    if (filterEditor_->Text() != now) filterEditor_->SetText(now);
  }
  Invalidate();
}

void TCustomDBGridEh::ClearFilter() {
  EndFilterEdit(false);
  for (auto& c : columns_.items_) c->STFilter.ExpressionStr.clear();
  Invalidate();
}

// --- The drop-down list -------------------------------------------------------------------------

void TCustomDBGridEh::GetFilterListItems(int colIndex, ui::TStrings& items) {
  if (colIndex < 0 || colIndex >= columns_.Count()) return;
  TColumnEh& column = *columns_.items_[static_cast<std::size_t>(colIndex)];
  const auto alive = Lifeline();
  bool processed = false;
  if (OnFillSTFilterListValues) {
    OnFillSTFilterListValues(this, &column, items, processed);
    if (alive.expired()) return;
  }
  if (processed) return;
  if (stFilter_.Location() == stflUnderTitleFilterEh) {
    items.AddObject(EhLibText(TEhLibText::FilterListAll), fleAllEh);
    items.AddObject(EhLibText(TEhLibText::FilterListBlanks), fleBlanksEh);
    items.AddObject(EhLibText(TEhLibText::FilterListNotBlanks), fleNotBlanksEh);
  }
  AddFilterListValues(column, items);
}

// The column's distinct values among the records on show, in the column's order (that of the
// local sort), the first kMaxFilterListValues of them, then "..." when there were more. Empty
// texts are left to "(Blanks)"; blobs and binary values offer none.
void TCustomDBGridEh::AddFilterListValues(TColumnEh& column, ui::TStrings& items) const {
  data::TField* f = column.Field();
  if (!f || f->IsBlob()) return;
  const data::TValueKind kind = data::ColumnInfoOf(f->Desc()).Kind;
  if (kind == data::TValueKind::vkOther) return;
  const bool text = kind == data::TValueKind::vkText;
  struct Entry {
    double number = 0;
    std::string bytes;  // text columns: the value's bytes, in the text order
    String shown;
  };
  auto less = [text](const Entry& a, const Entry& b) {
    if (text) return data::CompareText(a.bytes, b.bytes) < 0;
    if (a.number != b.number) return a.number < b.number;
    return a.shown < b.shown;
  };
  std::set<Entry, decltype(less)> values(less);
  bool cut = false;
  data::TDataSet* ds = f->DataSet();
  const int count = ds->RecordCount();
  for (int recNo = 1; recNo <= count; ++recNo) {
    const std::int64_t row = ds->RowOfRecNo(recNo);
    if (f->IsNullAt(row)) continue;
    Entry e;
    if (text) {
      e.bytes = f->AsBytesAt(row);
      if (e.bytes.empty()) continue;
    } else {
      e.number = f->AsFloatAt(row);
      if (std::isnan(e.number)) e.number = HUGE_VAL;
      e.shown = CellText(*f, row);
    }
    const bool full = static_cast<int>(values.size()) >= kMaxFilterListValues;
    if (full && !less(e, *values.rbegin())) {
      if (less(*values.rbegin(), e)) cut = true;
      continue;
    }
    if (values.count(e)) continue;
    if (text) e.shown = CellText(*f, row);
    values.insert(std::move(e));
    if (static_cast<int>(values.size()) > kMaxFilterListValues) {
      values.erase(std::prev(values.end()));
      cut = true;
    }
  }
  for (const Entry& e : values) items.AddObject(e.shown, fleValueEh);
  if (cut) items.AddObject(u"...", fleMoreEh);
}

void TCustomDBGridEh::DropDownFilterList(int colIndex) {
  const auto alive = Lifeline();
  if (!EditFilterCell(colIndex)) return;
  TColumnEh* column = columns_.items_[static_cast<std::size_t>(colIndex)].get();
  ui::TStringList items;
  GetFilterListItems(colIndex, items);
  if (alive.expired() || items.Count() == 0) return;
  std::vector<os::MenuEntry> entries;
  for (int i = 0; i < items.Count(); ++i) {
    os::MenuEntry e;
    e.caption = MenuCaption(items.Strings(i));
    e.enabled = items.Objects(i) != fleMoreEh;
    e.id = i;
    entries.push_back(std::move(e));
  }
  const TRect cell = FilterCellRect(colIndex);
  const ui::TPoint at = ClientToScreen(ui::TPoint{cell.left, cell.bottom});
  const int id = os::TrackPopupMenu(Handle(), at, entries);
  if (alive.expired() || id < 0 || id >= items.Count()) return;
  // The list is modal, but the columns may have been rebuilt behind it all the same.
  if (colIndex >= columns_.Count() || columns_.items_[static_cast<std::size_t>(colIndex)].get() != column) return;
  ChooseFilterListEntry(*column, items.Strings(id), items.Objects(id));
}

// A value becomes the value filter that "Filter Current Value" writes: the value between
// quotes, as it stands, which keeps exactly the records holding it.
void TCustomDBGridEh::ChooseFilterListEntry(TColumnEh& column, const String& text, std::intptr_t kind) {
  String expr;
  switch (kind) {
    case fleValueEh: expr = u"'" + text + u"'"; break;
    case fleAllEh: break;
    case fleBlanksEh: expr = u"''"; break;
    case fleNotBlanksEh: {
      data::TField* f = column.Field();
      const bool isText = f && data::ColumnInfoOf(f->Desc()).Kind == data::TValueKind::vkText;
      expr = isText ? u"not null and <> ''" : u"not null";
      break;
    }
    default: return;
  }
  column.STFilter.ExpressionStr = expr;
  if (filterEditMode_ && filterEditColumn_ == column.index_) {
    filterEditBase_ = expr;
    filterEditor_->SetText(expr);
    filterEditor_->SetSelStart(static_cast<int>(expr.size()));
  }
  Invalidate();
  if (stFilter_.InstantApply) ApplyFilter();
}

}  // namespace grid
