// The grid's search panel: a text editor above the titles whose text is looked for in the
// records on show, and a filter of its own that keeps only the records holding that text.
//
// The text is looked for, ignoring case, in what the visible columns show, with two
// exceptions: a memo is searched in its whole text (also when the cell shows "(MEMO)"), and
// binary blobs and arrays, which show only a placeholder, are not searched.
//
// The filter lives on the dataset as its OnFilterRecord, which counts while Filtered is on and
// leaves the Filter text (the column filters) as it is. Cancelling it switches Filtered off and,
// when a filter text remains, on again.
#include <algorithm>

#include "data/fieldkind.h"
#include "data/textorder.h"
#include "grid/dbgrideh.h"
#include "os/os.h"

namespace grid {

namespace {

constexpr int kVkF3 = 114;

// The simple case folding of the text, unit by unit (the surrogates of characters beyond the
// first plane stay as they are).
String Folded(std::u16string_view text) {
  String out(text);
  for (char16_t& ch : out) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    const char32_t f = data::FoldCase(ch);
    if (f <= 0xFFFF) ch = static_cast<char16_t>(f);
  }
  return out;
}

}  // namespace

// What the filter compares with: the folded text and the fields of the columns that were
// visible when it was applied. `on` goes off when the grid lets go of the filter; a filter that
// is off keeps every row.
struct TDBGridSearchPanelEh::FilterState {
  struct Col {
    int index;
    const data::TField* field;
  };
  bool on = true;
  String needle;
  std::vector<Col> cols;

  // A field is read only while it is still the dataset's field at its index: a dataset that
  // reopened while its listeners were held back has other fields.
  bool Matches(const data::TDataSet& ds, std::int64_t row) const {
    bool anyField = false;
    for (const Col& c : cols) {
      if (c.index >= ds.FieldCount() || ds.Fields()[c.index] != c.field) continue;
      anyField = true;
      if (c.field->IsNullAt(row)) continue;
      if (Folded(c.field->AsStringAt(row)).find(needle) != String::npos) return true;
    }
    return !anyField;
  }

  static FilterState For(const TCustomDBGridEh& grid, const String& text) {
    FilterState s;
    s.needle = Folded(text);
    for (int i = 0; i < grid.Columns().Count(); ++i) {
      const TColumnEh* c = grid.Columns()[i];
      const data::TField* f = c->Field();
      if (c->Visible() && f && SearchesField(*f)) s.cols.push_back({f->Index(), f});
    }
    return s;
  }
};

bool SearchesField(const data::TField& f) {
  if (f.Desc().valueClass == data::ValueClass::Array) return false;
  return !data::IsBinaryBlobType(f.DataType());
}

// --- The editor ---------------------------------------------------------------------------------

TDBGridSearchPanelTextEditEh::TDBGridSearchPanelTextEditEh(ui::TComponent* owner)
    : ui::TEdit(owner) {}

// The grid's own reaction first (find, or filter anew), then the notification, so that its
// handler already sees the records that now pass.
void TDBGridSearchPanelTextEditEh::Change() {
  const auto alive = Lifeline();
  ui::TEdit::Change();
  if (alive.expired()) return;
  if (grid_) grid_->searchPanel_.TextChanged();
  if (!alive.expired() && OnUpdateModified) OnUpdateModified(this);
}

bool TDBGridSearchPanelTextEditEh::WantsKey(ui::Word key, ui::TShiftState shift) const {
  return key == os::vkReturn || ui::TEdit::WantsKey(key, shift);
}

void TDBGridSearchPanelTextEditEh::KeyDown(ui::Word& key, ui::TShiftState shift) {
  const auto alive = Lifeline();
  ui::TEdit::KeyDown(key, shift);
  if (alive.expired() || key == 0 || !grid_) return;
  TDBGridSearchPanelEh& panel = grid_->searchPanel_;
  if (key == os::vkReturn) {
    key = 0;
    panel.ApplySearchFilter();
  } else if (key == os::vkEscape && !Text().empty()) {
    // The form has seen the key already (it previews keys): an Esc that finds text here ends
    // the search rather than closing anything.
    key = 0;
    panel.CancelSearchFilter();
  } else if (key == kVkF3) {
    key = 0;
    panel.FindNext(!shift.Contains(ui::ssShift));
  }
}

void TDBGridSearchPanelTextEditEh::KeyPress(char16_t& key) {
  ui::TEdit::KeyPress(key);
  if (key == u'\r' || key == 27) key = 0;  // no beep for the keys handled above
}

TDBGridSearchPanelControlEh::TDBGridSearchPanelControlEh(TCustomDBGridEh* grid)
    : editor_(new TDBGridSearchPanelTextEditEh(grid)) {
  editor_->SetVisible(false);
  editor_->SetParent(grid);
}

// --- The panel ----------------------------------------------------------------------------------

void TDBGridSearchPanelEh::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  if (!on) active_ = false;
  grid_->LayoutChanged();
}

void TDBGridSearchPanelEh::SetActive(bool on) {
  active_ = on;
  if (!on) return;
  if (!visible_) SetVisible(true);
  TDBGridSearchPanelTextEditEh* editor = grid_->SearchPanelControl().FindEditor();
  if (editor->CanFocus()) editor->SetFocus();
}

String TDBGridSearchPanelEh::SearchingText() const {
  const TDBGridSearchPanelTextEditEh* editor = grid_->searchPanelControl_.FindEditor();
  return editor ? editor->Text() : String();
}

void TDBGridSearchPanelEh::NotifyModified() {
  TDBGridSearchPanelTextEditEh* editor = grid_->searchPanelControl_.FindEditor();
  if (editor && editor->OnUpdateModified) editor->OnUpdateModified(editor);
}

// While the filter stands, the rows follow the text; otherwise typing finds the first record
// holding the text from the current one on.
void TDBGridSearchPanelEh::TextChanged() {
  const String text = SearchingText();
  if (filterActive_) {
    if (text.empty())
      CancelSearchFilter();
    else
      ApplySearchFilter();
    return;
  }
  data::TDataSet* ds = grid_->ActiveDataSet();
  if (!text.empty() && ds && ds->RecordCount() > 0) FindFrom(std::max(1, ds->RecNo()), true);
}

void TDBGridSearchPanelEh::ApplySearchFilter() {
  data::TDataSet* ds = grid_->ActiveDataSet();
  const String text = SearchingText();
  if (text.empty()) {
    CancelSearchFilter();
    return;
  }
  if (!ds) return;
  auto state = std::make_shared<FilterState>(FilterState::For(*grid_, text));
  auto handler = [state](data::TDataSet* dataSet, std::int64_t row, bool& accept) {
    if (state->on) accept = state->Matches(*dataSet, row);
  };
  if (filterState_) filterState_->on = false;
  filterState_ = state;
  if (!ds->Filtered()) {
    // A filter text that is not in force belongs to an earlier result (a new open switches
    // Filtered off and keeps the text); switching Filtered on must not bring it back.
    ds->SetFilter(String());
    ds->SetOnFilterRecord(handler);
    ds->SetFiltered(true);
  } else {
    ds->SetOnFilterRecord(handler);
  }
  filterActive_ = true;
  filterDataSet_ = ds;
  NotifyModified();
}

void TDBGridSearchPanelEh::CancelSearchFilter() {
  const auto alive = grid_->Lifeline();
  const bool was = filterActive_;
  filterActive_ = false;
  if (filterState_) filterState_->on = false;
  filterState_.reset();
  data::TDataSet* ds = grid_->DataSet();
  if (was && ds && ds == filterDataSet_) {
    if (ds->Active() && ds->Filtered()) {
      // Off first: with nothing to filter the rows come back at no cost; then the column
      // filters alone, if they left a text.
      ds->SetFiltered(false);
      ds->SetOnFilterRecord(nullptr);
      if (!os::TrimControls(ds->Filter()).empty()) ds->SetFiltered(true);
    } else {
      ds->SetOnFilterRecord(nullptr);
    }
  }
  filterDataSet_ = nullptr;
  if (alive.expired()) return;
  if (TDBGridSearchPanelTextEditEh* editor = grid_->searchPanelControl_.FindEditor();
      editor && !editor->Text().empty())
    editor->SetText(String());
  if (alive.expired()) return;
  if (was) NotifyModified();
}

void TDBGridSearchPanelEh::DropFilter(data::TDataSet* dataSet) {
  if (filterState_) filterState_->on = false;
  filterState_.reset();
  const bool was = filterActive_;
  filterActive_ = false;
  if (was && dataSet && dataSet == filterDataSet_ && dataSet->OnFilterRecord())
    dataSet->SetOnFilterRecord(nullptr);
  filterDataSet_ = nullptr;
}

bool TDBGridSearchPanelEh::FindNext(bool forward) {
  data::TDataSet* ds = grid_->ActiveDataSet();
  if (!ds || ds->RecordCount() == 0 || SearchingText().empty()) return false;
  const int count = ds->RecordCount();
  const int cur = std::max(1, ds->RecNo());
  return FindFrom(forward ? (cur % count) + 1 : (cur + count - 2) % count + 1, forward);
}

// Looks from record `recNo` on (or back), going round once; the record found becomes current.
bool TDBGridSearchPanelEh::FindFrom(int recNo, bool forward) {
  data::TDataSet* ds = grid_->ActiveDataSet();
  if (!ds) return false;
  const int count = ds->RecordCount();
  if (count == 0) return false;
  const FilterState state = FilterState::For(*grid_, SearchingText());
  if (state.needle.empty()) return false;
  for (int k = 0; k < count; ++k) {
    const int n = forward ? (recNo - 1 + k) % count + 1 : ((recNo - 1 - k) % count + count) % count + 1;
    const std::int64_t row = ds->RowOfRecNo(n);
    bool any = false;
    for (const FilterState::Col& c : state.cols) {
      if (c.field->IsNullAt(row)) continue;
      if (Folded(c.field->AsStringAt(row)).find(state.needle) != String::npos) {
        any = true;
        break;
      }
    }
    if (any) {
      grid_->GoTo(grid_->selectedIndex_, n, false);
      return true;
    }
  }
  return false;
}

}  // namespace grid
