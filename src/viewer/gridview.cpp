// What the main viewer window adds to its grid: "(null)" in empty cells and a frame round the
// current row, the column settings after every open, and the commands of the context menu that
// size the columns and copy the selection.
#include "data/fieldkind.h"
#include "grid/gridclipboard.h"
#include "os/os.h"
#include "viewer/mainform.h"

namespace viewer {

using namespace ui;

namespace {

constexpr int kFitAllMilliseconds = 10000;

}  // namespace

// With only the null text to do, the grid draws the cell itself. With the row highlight the
// cell is drawn here, and on the current row a frame of the highlight colour goes round it: the
// horizontal lines of every cell but the last reach over the column line at x = R, so that they
// join the next cell's; the first cell adds its left edge, the last its right column line
// unless it holds the focus. Polylines leave out their last point, so (R, B - 1) of the last
// cell stays as it was.
void TfmMain::DBGridAdvDrawDataCell(grid::TCustomDBGridEh* Sender, grid::TGridCoord Cell,
                                    grid::TGridCoord AreaCell, grid::TColumnEh* Column,
                                    const TRect& ARect, grid::TColCellParamsEh& Params,
                                    bool& Processed) {
  if (SetupData.DrawNullText && Column) {
    // The cell's own record: the grid draws rows other than the current one.
    if (data::TField* field = Column->Field()) {
      const int recNo = Sender->TopRecNo() + Params.Row - Sender->TopRow();
      const std::int64_t row = field->DataSet()->RowOfRecNo(recNo);
      if (row >= 0 && field->IsNullAt(row)) Params.Text = u"(null)";
    }
  }
  if (!SetupData.GridRowHighlight) return;

  Sender->DefaultDrawColumnDataCell(Cell, AreaCell, Column, ARect, Params);
  Processed = true;

  if (Params.Row != Sender->Row()) return;
  TCanvas& canvas = *Sender->Canvas();
  canvas.Pen.Color = clHighlight;
  const int index = Column ? Column->Index() : 0;
  const bool last = index == Sender->Columns().Count() - 1;
  const int L = ARect.left, T = ARect.top, R = ARect.right, B = ARect.bottom;
  const int E = last ? 0 : 1;
  canvas.Polyline({{L, T}, {R + E, T}});
  canvas.Polyline({{L, B - 1}, {R + E, B - 1}});
  if (index == 0) canvas.Polyline({{L, T}, {L, B - 1}});
  if (last && !Params.State.Contains(grid::gdFocused)) canvas.Polyline({{R, T}, {R, B - 1}});
}

// Runs inside OpenQuery once the grid has made the new columns, before their width caps and
// fit. With memo text shown, long texts end in an ellipsis, no column grows wider than the
// screen, and the memo columns have bold titles.
void TfmMain::ZQuery1AfterOpen(data::TDataSet* DataSet) {
  if (!SetupData.MemoAsText) return;
  DataSet->DisableControls();
  TryFinally(
      [&] {
        for (int i = 0; i < DBGrid->Columns().Count(); ++i) {
          grid::TColumnEh* column = DBGrid->Columns().Items(i);
          column->SetEndEllipsis(true);
          column->SetMaxWidth(Screen->Width());
          data::TField* field = column->Field();
          if (field && data::IsMemoType(field->DataType())) {
            TFont& font = column->Title().Font();
            font.SetStyle(font.Style() + TFontStyles{fsBold});
          }
        }
      },
      [&] { DataSet->EnableControls(); });
}

// Every column to its widest value over all records, for at most ten seconds; the view stays
// where it is sideways and the current row stays current.
void TfmMain::mnColumnsFitTextClick(TObject*) {
  SetWaitCursor(true);
  TryFinally(
      [&] {
        const int leftCol = DBGrid->LeftCol();
        data::TDataSet* dataSet = DataSource1->DataSet();
        dataSet->DisableControls();
        TryFinally([&] { DBGrid->OptimizeAllColsWidth(-1, kFitAllMilliseconds); },
                   [&] { dataSet->EnableControls(); });
        DBGrid->SetLeftCol(leftCol);
      },
      [&] { SetWaitCursor(false); });
}

// Both "Long Columns" items: the item's Tag is the part of the grid's client width, in percent,
// that no column may exceed.
void TfmMain::mnColumnsLongTo50PercClick(TObject* Sender) {
  const auto* item = dynamic_cast<const TComponent*>(Sender);
  if (!item || item->Tag == 0) return;
  const int width = os::MulDiv(DBGrid->ClientWidth(), static_cast<int>(item->Tag), 100);
  data::TDataSet* dataSet = DataSource1->DataSet();
  dataSet->DisableControls();
  TryFinally(
      [&] {
        for (int i = 0; i < DBGrid->Columns().Count(); ++i) {
          grid::TColumnEh* column = DBGrid->Columns().Items(i);
          if (column->Width() > width) column->SetWidth(width);
        }
      },
      [&] { dataSet->EnableControls(); });
}

void TfmMain::mnFixColumnsToWindowClick(TObject*) {
  data::TDataSet* dataSet = DataSource1->DataSet();
  dataSet->DisableControls();
  TryFinally([&] { DBGrid->SetAutoFitColWidths(!DBGrid->AutoFitColWidths()); },
             [&] { dataSet->EnableControls(); });
}

void TfmMain::mnCopyToClipboardClick(TObject*) { grid::DBGridEh_DoCopyAction(DBGrid, false); }

}  // namespace viewer
