// The main window's filtering and sorting: filter by the current value (the context menu and
// Alt + left click), the current value first in a filter cell's list, the application of the
// column filters with its error routing and status line, cancelling every filter, and sorting
// by the title markers unless Alt is held.
#include <exception>

#include "data/localview.h"
#include "grid/filtersyntax.h"
#include "os/os.h"
#include "viewer/mainform.h"

namespace viewer {

using namespace ui;

namespace {

// The field types whose values "Filter Current Value" and Alt + click filter by. Exact decimals,
// Booleans, fixed-length texts of the older types, time stamps, memos and binary values are
// left out.
bool FilterableByValue(data::TFieldType type) {
  switch (type) {
    case data::ftString: case data::ftSmallint: case data::ftInteger: case data::ftWord:
    case data::ftFloat: case data::ftCurrency: case data::ftDate: case data::ftTime:
    case data::ftDateTime: case data::ftWideString: case data::ftLargeint: case data::ftByte:
      return true;
    default:
      return false;
  }
}

// The value filter of the focused column: the text the column shows for the current record,
// between quotes and with its own quotes as they are (the grid takes a quoted value alone as
// that exact value, so 'O'Neil' keeps the rows of O'Neil).
String ValueFilterOf(const grid::TColumnEh& column) {
  const String text = column.DisplayText();
  String expr;
  expr.reserve(text.size() + 2);
  expr += u'\'';
  expr += text;
  expr += u'\'';
  return expr;
}

}  // namespace

void TfmMain::mnFilterValueClick(TObject*) {
  try {
    grid::TColumnEh* column = DBGrid->Columns().Items(DBGrid->SelectedIndex());
    data::TField* field = column->Field();
    if (!field || !FilterableByValue(field->DataType())) return;
    column->STFilter.ExpressionStr = ValueFilterOf(*column);
    DBGrid->ApplyFilter();
  } catch (...) {
    // Nothing to filter by (no columns, no record); the filter's own errors have been shown.
  }
}

// Alt + left click on a data cell toggles the value filter of the clicked (now current) cell.
void TfmMain::DBGridCellMouseClick(grid::TCustomDBGridEh* Grid, grid::TGridCoord Cell,
                                   TMouseButton Button, TShiftState Shift, int, int, bool&) {
  if (!DBGrid->STFilter().Visible() || Button != mbLeft || !(Shift == TShiftState{ssAlt})) return;
  if (Grid->GetCellAreaType(Cell.X, Cell.Y).HorzType != grid::hctDataEh || Cell.Y == 0) return;
  grid::TColumnEh* column = DBGrid->Columns().Items(DBGrid->SelectedIndex());
  if (column->STFilter.ExpressionStr != ValueFilterOf(*column)) {
    mnFilterValueClick(nullptr);
  } else {
    column->STFilter.ExpressionStr.clear();
    DBGrid->ApplyFilter();
  }
}

// The current record's value heads the list; the grid adds its own entries after it. Blobs,
// byte strings and arrays offer none: the filter cannot compare their values, so the entry
// could only fail.
void TfmMain::DBGridFillSTFilterListValues(grid::TCustomDBGridEh*, grid::TColumnEh* Column,
                                           TStrings& Items, bool&) {
  data::TField* field = Column ? Column->Field() : nullptr;
  if (!field || field->IsBlob() || field->DataType() == data::ftBytes || field->IsNull()) return;
  if (data::ColumnInfoOf(field->Desc()).Kind == data::TValueKind::vkOther) return;
  Items.Add(field->AsString());
}

// A column filter that cannot be applied (a text that does not parse or does not fit the
// column's values, for instance one typed into a cell and left without Enter) gets back the
// expression that stood for it when the filters were last applied, so that it breaks neither
// this filter nor the next ones; the other columns' filters are applied. The status line then
// shows the count of the filter that stands, and after it the error goes to the error display
// (a conversion error in a filter cell being edited to the status line, where it stays until
// the next status update rather than being replaced by the count at once).
void TfmMain::DBGridApplyFilter(TObject* Sender) {
  std::exception_ptr failure;
  try {
    auto* grid = dynamic_cast<grid::TCustomDBGridEh*>(Sender);
    if (!grid) throw EInvalidOperation(u"Invalid class typecast");
    const int count = grid->Columns().Count();
    AppliedFilters.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      grid::TColumnEh* column = grid->Columns()[i];
      data::TField* field = column->Field();
      if (!field || column->STFilter.ExpressionStr.empty()) continue;
      try {
        grid::ParseFilterCell(column->STFilter.ExpressionStr, data::ColumnInfoOf(field->Desc()));
      } catch (const Exception&) {
        if (!failure) failure = std::current_exception();
        column->STFilter.ExpressionStr = AppliedFilters[static_cast<std::size_t>(i)];
      }
    }
    grid::DBGridEhCenter().DefaultApplyFilter(grid);
    for (int i = 0; i < count; ++i)
      AppliedFilters[static_cast<std::size_t>(i)] = grid->Columns()[i]->STFilter.ExpressionStr;
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  UpdateInfoPanel();
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    Application->HandleException(this);
  }
}

// Every filter goes: the column filters, the search panel's filter, the query's filter text;
// Filtered ends off whatever the search panel's cancel did to it.
void TfmMain::mnFilterCancelClick(TObject*) {
  DBGrid->ClearFilter();
  DBGrid->SearchPanel().CancelSearchFilter();
  ZQuery1->SetFilter(String());
  ZQuery1->SetFiltered(false);
  AppliedFilters.clear();
  UpdateInfoPanel();
}

// While Alt is held the markers change but the rows keep their order; the next change without
// Alt sorts by every marker then set.
void TfmMain::DBGridSortMarkingChanged(TObject*) {
  if (os::GetKeyState(os::vkMenu) < 0) return;
  DBGrid->DefaultApplySorting();
}

}  // namespace viewer
