// What the grid's tests share: one embedded database for the whole program, and a form in a
// host window holding a grid set up as the viewer's main window sets up its grid, bound through
// a data source to a query on that database.
//
// Table NUMS, 250 rows, ID 1 .. 250:
//   ID integer primary key
//   NAME varchar(60)        'name <ID>', except ID 150: 'long ' followed by 45 'W'
//   NOTE varchar(200)       null where ID is a multiple of 7, else 'note <ID>'
//   MEMO blob sub_type text 'memo <ID>' LF 'second line'
//   AMOUNT numeric(9,2)     ID * 1.5
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/zquery.h"
#include "grid/dbgrideh.h"
#include "support/tempdb.h"
#include "ui/ui_fixture.h"

namespace gridtest {

using namespace grid;
using uitest::U8;
inline os::String W(const std::string& s) { return os::Utf8ToString(s); }

// Made on first use, freed after the program's last test.
inline twtest::TempDatabase& SharedDatabase() {
  static twtest::TempDatabase* db = nullptr;
  if (!db) {
    auto made = std::make_unique<twtest::TempDatabase>();
    made->Exec(
        "create table NUMS (ID integer not null primary key, NAME varchar(60), NOTE varchar(200), "
        "MEMO blob sub_type text, AMOUNT numeric(9,2))");
    made->Exec(
        "execute block as declare i integer = 1; begin while (i <= 250) do begin "
        "insert into NUMS values (:i, iif(:i = 150, rpad('long ', 50, 'W'), 'name ' || :i), "
        "iif(mod(:i, 7) = 0, null, 'note ' || :i), 'memo ' || :i || ascii_char(10) || 'second line', "
        ":i * 1.5); i = i + 1; end end");
    db = made.release();
    twtest::AfterLastTest([] {
      delete db;
      db = nullptr;
    });
  }
  return *db;
}

// The settings the viewer's form stores for its grid.
inline void ConfigureLikeViewer(TCustomDBGridEh& g) {
  g.ReadOnly = true;
  g.SetOptions({dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection,
                dgConfirmDelete, dgCancelOnExit});
  g.SetOptionsEh({dghFixed3D, dghResizeWholeRightPart, dghHighlightFocus, dghClearSelection,
                  dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking,
                  dghDblClickOptimizeColWidth, dghDialogFind, dghShowRecNo, dghColumnResize,
                  dghExtendVertLines});
  g.AllowedSelections = {gstRectangle};
  g.ColumnDefValues.Title.TitleButton = true;
  g.SortLocal = true;
  g.STFilter().Local = true;
  g.STFilter().InstantApply = true;
  g.STFilter().FilterButtonDrawTime = fbdtWhenRowHotEh;
  g.SetIndicatorOptions({gioShowRowIndicatorEh, gioShowRecNoEh});
  g.IndicatorParams().RecNoShowStep = 10;
  g.SetEvenRowColor(0xF9F9F9);
  g.SetRowHeight(4);
  g.SetRowLines(1);
  g.RowSizingAllowed = true;
  g.Border.ExtendedDraw = false;
}

class GridTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    uitest::UiTest::SetUp();
    form = Keep(new ui::TForm(nullptr, Host(800, 600)));
    form->SetBorderStyle(ui::bsNone);
    form->SetBounds(0, 0, 800, 600);
    query = new data::TZQuery(form);
    query->SetConnection(&SharedDatabase().Connection());
    source = new data::TDataSource(form);
    source->SetDataSet(query);
    grid = MakeGrid<TDBGridEh>();
  }

  template <class G>
  G* MakeGrid() {
    auto* g = new G(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 600, 400);
    ConfigureLikeViewer(*g);
    g->SetDataSource(source);
    form->Handle();
    form->Show();
    return g;
  }

  void Open(const std::string& sql) {
    query->Close();
    query->SQL().SetText(W(sql));
    query->Open();
  }

  std::unique_ptr<os::sim::RecordingCanvas> Paint() { return os::sim::Paint(grid->Handle()); }
  int Invalidations() { return os::sim::State(grid->Handle()).invalidations; }

  // Every text drawn inside a rectangle, in drawing order.
  static std::vector<std::string> TextsIn(const os::sim::RecordingCanvas& c, const os::Rect& r) {
    std::vector<std::string> out;
    for (const auto& op : c.Ops())
      if (op.kind == os::sim::DrawOp::Text && r.Contains(op.at)) out.push_back(U8(op.text));
    return out;
  }

  ui::TForm* form = nullptr;
  data::TZQuery* query = nullptr;
  data::TDataSource* source = nullptr;
  TDBGridEh* grid = nullptr;
};

// The viewer's grid class: thumb tracking acts as a thumb release.
class TViewerLikeGrid : public TDBGridEh {
 public:
  using TDBGridEh::TDBGridEh;
  void HandleVertScroll(int ScrollCode, int Pos) override {
    TDBGridEh::HandleVertScroll(ScrollCode == SB_THUMBTRACK ? SB_THUMBPOSITION : ScrollCode, Pos);
  }
};

}  // namespace gridtest
