// The grid's columns: made from the fields on every open and bound to them, their width cap,
// the width fit bounded by records and by time, and the dataset's DisableControls holding the
// grid's repainting.
#include "grid/grid_fixture.h"

namespace gridtest {
namespace {

// Gathers each column's title caption as UTF-8, in column order, so one expectation can compare
// the whole set of columns after an open.
std::vector<std::string> Titles(TCustomDBGridEh& g) {
  std::vector<std::string> out;
  for (int i = 0; i < g.Columns().Count(); ++i) out.push_back(U8(g.Columns()[i]->Title().Caption()));
  return out;
}

using ColumnsTest = GridTest;

TEST_F(ColumnsTest, EveryOpenBuildsOneBoundColumnPerFieldAndCloseClearsThem) {
  // Starts at -1 so that an AfterOpen handler that never ran fails the check below instead of
  // matching a count.
  int columnsSeenInAfterOpen = -1;
  query->AfterOpen = [&](data::TDataSet*) { columnsSeenInAfterOpen = grid->Columns().Count(); };

  Open("select ID, NAME from NUMS");
  EXPECT_EQ(columnsSeenInAfterOpen, 2) << "the columns stand when the query's AfterOpen runs";
  EXPECT_EQ(Titles(*grid), (std::vector<std::string>{"ID", "NAME"}));
  for (int i = 0; i < grid->Columns().Count(); ++i) {
    TColumnEh* c = grid->Columns()[i];
    EXPECT_EQ(c->Field(), query->Fields()[i]) << "column " << i;
    EXPECT_EQ(c->Index(), i);
    EXPECT_GT(c->Width(), 0) << "column " << i;
  }
  EXPECT_EQ(grid->SelectedIndex(), 0);
  // Width, sort marker and filter text are changed on one column here so that the reopen below can
  // show that none of them carries over to the new columns.
  grid->Columns()[1]->SetWidth(33);
  grid->Columns()[1]->Title().SetSortMarker(smUpEh);
  grid->Columns()[1]->STFilter.ExpressionStr = W("x");

  // Another result: new columns in the new field order, nothing kept from the old ones.
  Open("select NOTE, AMOUNT, ID, NAME from NUMS");
  EXPECT_EQ(Titles(*grid), (std::vector<std::string>{"NOTE", "AMOUNT", "ID", "NAME"}));
  EXPECT_EQ(columnsSeenInAfterOpen, 4);
  for (int i = 0; i < grid->Columns().Count(); ++i) {
    TColumnEh* c = grid->Columns()[i];
    EXPECT_EQ(c->Field(), query->Fields()[i]) << "column " << i;
    EXPECT_NE(c->Width(), 33) << "column " << i;
    EXPECT_EQ(c->Title().SortMarker(), smNoneEh) << "column " << i;
    EXPECT_TRUE(c->STFilter.ExpressionStr.empty()) << "column " << i;
  }
  // No column stays marked for sorting, which agrees with each new column's smNoneEh marker
  // checked above.
  EXPECT_TRUE(grid->SortMarkedColumns().empty());
  // After the reorder, column 3 is NAME, and its display text is read from the field of the
  // current record.
  EXPECT_EQ(U8(grid->Columns()[3]->DisplayText()), "name 1");

  query->Close();
  // Closing the query leaves no columns, and SelectedIndex drops to -1 because there is no column
  // to select.
  EXPECT_EQ(grid->Columns().Count(), 0);
  EXPECT_EQ(grid->SelectedIndex(), -1);
}

TEST_F(ColumnsTest, DefaultWidthFitsTheTitleOrTheFieldSize) {
  // ID appears twice, the second time under a long alias, so the same integer field gets one width
  // from its type and another from its title.
  Open("select ID, ID as \"A VERY LONG TITLE FOR A NUMBER\", NAME from NUMS");
  const os::FontSpec font = grid->Font().Spec();
  const int digit = os::TextWidth(font, u"0");
  TColumnEh* id = grid->Columns()[0];
  TColumnEh* titled = grid->Columns()[1];
  TColumnEh* name = grid->Columns()[2];
  EXPECT_GE(titled->Width(), os::TextWidth(font, u"A VERY LONG TITLE FOR A NUMBER")) << "title decides";
  EXPECT_LT(id->Width(), titled->Width());
  EXPECT_GE(id->Width(), 10 * digit) << "an integer's digits decide";
  // The declared size of 60 characters gives at least 60 digit widths, even though the values are
  // only about eight characters long.
  EXPECT_GE(name->Width(), 60 * digit) << "VARCHAR(60): its size decides";
}

TEST_F(ColumnsTest, MaxWidthCapsEveryWayAWidthChanges) {
  Open("select ID, NAME from NUMS");
  TColumnEh* name = grid->Columns()[1];
  const int before = name->Width();
  // The cap of 50 below only shrinks the column if the default width is wider than 50, so that is
  // checked first.
  ASSERT_GT(before, 50);

  name->SetMaxWidth(50);
  EXPECT_EQ(name->Width(), 50) << "a cap below the width shrinks it";
  name->SetWidth(80);
  EXPECT_EQ(name->Width(), 50) << "set by code";
  name->SetWidth(30);
  EXPECT_EQ(name->Width(), 30);
  // Fitting over every record with no time limit would make NAME wider than 50, because record 150
  // is long, so the result shows the cap holding.
  grid->OptimizeAllColsWidth(-1, 0);
  EXPECT_EQ(name->Width(), 50) << "fitted";
  name->SetWidth(20);
  // Cell column 2 is NAME, since column 0 is the indicator, and cell row 0 is the title row.
  const os::Rect title = grid->CellRect(2, 0);
  const os::Handle h = grid->Handle();
  // Pressing on the title's right edge grabs NAME's resize border; without the cap, dragging 200
  // pixels right would leave it about 220 wide.
  os::sim::MouseDown(h, os::MouseButton::Left, os::Point{title.right, title.top + 3});
  os::sim::MouseMove(h, os::Point{title.right + 200, title.top + 3});
  os::sim::MouseUp(h, os::MouseButton::Left, os::Point{title.right + 200, title.top + 3});
  EXPECT_EQ(name->Width(), 50) << "dragged";
  // A cap of 0 removes the limit, so the width of 300 set next is kept whole.
  name->SetMaxWidth(0);
  name->SetWidth(300);
  EXPECT_EQ(name->Width(), 300) << "0: no cap";
}

// NAME is 'name <n>' everywhere but record 150, whose long text is the widest value.
class WidthFitTest : public GridTest {
 protected:
  // Record 37 is made current and AfterScroll is counted, so each test can check that fitting
  // widths neither changes the current record nor scrolls the dataset.
  void SetUp() override {
    GridTest::SetUp();
    Open("select ID, NAME from NUMS order by ID");
    const os::FontSpec font = grid->Font().Spec();
    // The 4 added to each measured text is the cell's indents, as the title test below spells out.
    shortFit = os::TextWidth(font, u"name 100") + 4;
    // This is the same text that the fixture's rpad('long ', 50, 'W') puts into record 150.
    longFit = os::TextWidth(font, W("long " + std::string(45, 'W'))) + 4;
    query->SetRecNo(37);
    query->AfterScroll = [this](data::TDataSet*) { ++scrolls; };
  }
  int NameWidth() { return grid->Columns()[1]->Width(); }
  int shortFit = 0, longFit = 0, scrolls = 0;
};

TEST_F(WidthFitTest, StopsAfterCheckRowCountRecordsAndKeepsTheCurrentRecord) {
  struct Case {
    int rows;
    bool reachesLong;
  } cases[] = {{100, false}, {149, false}, {150, true}, {-1, true}, {100000, true}};
  for (const Case& c : cases) {
    // NAME is set narrow before each case, so the width that follows comes from that case's fit
    // alone.
    grid->Columns()[1]->SetWidth(10);
    grid->OptimizeAllColsWidth(c.rows, 0);
    EXPECT_EQ(NameWidth(), c.reachesLong ? longFit : shortFit) << "CheckRowCount " << c.rows;
  }
  EXPECT_EQ(query->RecNo(), 37);
  EXPECT_EQ(scrolls, 0) << "the fit reads records by number and never moves the dataset";
}

TEST_F(WidthFitTest, StopsAfterMaxWaitingTimeOnTheClock) {
  // A clock that moves one millisecond each time it is read.
  std::uint64_t now = 1000;
  // Each read of this clock returns the next millisecond, so the time limit counts clock reads
  // rather than real time.
  os::sim::SetTickSource([&] { return now++; });
  grid->Columns()[1]->SetWidth(10);
  grid->OptimizeAllColsWidth(-1, 120);
  EXPECT_EQ(NameWidth(), shortFit) << "120 ms run out before record 150";
  const std::uint64_t used = now - 1000;
  // The fit stops within a few reads of its limit: at most 125 reads for a limit of 120.
  EXPECT_LE(used, 125u) << "clock reads";

  // The clock carries on from where the first fit left it, and 1000 more reads are enough to get
  // past all 250 records.
  grid->OptimizeAllColsWidth(-1, 1000);
  EXPECT_EQ(NameWidth(), longFit) << "1000 ms reach every record";
  EXPECT_EQ(query->RecNo(), 37);
  EXPECT_EQ(scrolls, 0);

  // A stopped clock never ends the fit.
  os::sim::SetTickSource([] { return std::uint64_t{5}; });
  grid->Columns()[1]->SetWidth(10);
  grid->OptimizeAllColsWidth(-1, 1);
  EXPECT_EQ(NameWidth(), longFit);
}

TEST_F(WidthFitTest, TitleWiderThanEveryValueAndMemoPlaceholderWhenMemosAreNotDrawn) {
  // Restricting to ID < 10 leaves names 'name 1' to 'name 9', all narrower than the aliased title.
  Open("select NAME as \"TITLE LONGER THAN ANY NAME HERE\", MEMO from NUMS where ID < 10");
  grid->OptimizeAllColsWidth(-1, 0);
  const os::FontSpec font = grid->Font().Spec();
  // A title takes its text, the indents and its raised frame; a value its text and the indents.
  EXPECT_EQ(grid->Columns()[0]->Width(), os::TextWidth(font, u"TITLE LONGER THAN ANY NAME HERE") + 6);
  // While memo text is not drawn, every memo cell shows the placeholder "(MEMO)", so the
  // placeholder alone sets the width.
  EXPECT_EQ(grid->Columns()[1]->Width(), os::TextWidth(font, u"(MEMO)") + 4);
  grid->SetDrawMemoText(true);
  grid->OptimizeAllColsWidth(-1, 0);
  // The fixture's memo holds a line break, and the expected text shows it replaced by a space on a
  // single line.
  EXPECT_EQ(grid->Columns()[1]->Width(), os::TextWidth(font, u"memo 1 second line") + 4)
      << "a memo shows its text on one line";
}

TEST_F(ColumnsTest, DisabledControlsHoldEveryRepaintUntilTheLastEnable) {
  Open("select ID, NAME, MEMO from NUMS");
  Paint();
  const int start = Invalidations();

  // DisableControls nests: two calls need two EnableControls calls before the grid repaints again.
  query->DisableControls();
  query->DisableControls();
  for (int i = 0; i < grid->Columns().Count(); ++i) {
    TColumnEh* c = grid->Columns()[i];
    c->SetEndEllipsis(true);
    c->SetMaxWidth(os::ScreenWidth());
    c->Title().Font().SetStyle({ui::fsBold});
    c->SetWidth(c->Width() + 5);
  }
  // Width changes, a fit, a record move and a drawing option all happen while the controls are
  // disabled.
  grid->OptimizeAllColsWidth(1000, 10000);
  query->SetRecNo(120);
  grid->SetDrawMemoText(true);
  EXPECT_EQ(Invalidations(), start) << "nothing repaints while the controls are disabled";
  query->EnableControls();
  EXPECT_EQ(Invalidations(), start) << "still disabled once";
  query->EnableControls();
  // Every change made meanwhile comes out as exactly one invalidation.
  EXPECT_EQ(Invalidations(), start + 1) << "one repaint at the end";

  // What changed meanwhile shows: the current record is in view.
  const auto canvas = Paint();
  // Cell column 1 is ID, and Row() is the current row, so the single text drawn there must be the
  // current record's ID.
  const std::vector<std::string> ids = TextsIn(*canvas, grid->CellRect(1, grid->Row()));
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], "120");
}

TEST_F(ColumnsTest, FitOutsideDisabledControlsRepaintsOnce) {
  Open("select ID, NAME, NOTE, AMOUNT from NUMS");
  const int start = Invalidations();
  grid->OptimizeAllColsWidth(-1, 0);
  // All four columns change width, yet the grid is invalidated once for the whole fit.
  EXPECT_EQ(Invalidations(), start + 1) << "four width changes, one repaint";
}

TEST_F(ColumnsTest, AResultReopenedWhileDisabledGetsItsColumnsAtEnable) {
  Open("select ID, NAME from NUMS");
  query->DisableControls();
  // The query is reopened with another result while controls are disabled, so the grid does not
  // rebuild its columns yet.
  Open("select NOTE from NUMS");
  // The old columns hand out no freed field: none, or a field of the open result.
  for (int i = 0; i < grid->Columns().Count(); ++i) {
    data::TField* f = grid->Columns()[i]->Field();
    EXPECT_TRUE(f == nullptr || f == query->Fields()[0]) << "column " << i;
  }
  // Painting with the columns left over from the old result must not throw.
  EXPECT_NO_THROW(Paint());
  query->EnableControls();
  // Enabling the controls rebuilds the columns from the current result's fields.
  EXPECT_EQ(Titles(*grid), (std::vector<std::string>{"NOTE"}));
  EXPECT_EQ(grid->Columns()[0]->Field(), query->Fields()[0]);
}

TEST_F(ColumnsTest, AutoFitColWidthsFillsTheClientWidthAndOffKeepsTheWidths) {
  Open("select ID, NAME, NOTE from NUMS");
  auto total = [&] {
    // One pixel is added after the indicator and after each column for the column line, so the sum
    // equals the client width exactly when the columns fill it.
    int w = grid->IndicatorWidth() + 1;
    for (int i = 0; i < grid->Columns().Count(); ++i) w += grid->Columns()[i]->Width() + 1;
    return w;
  };
  grid->SetAutoFitColWidths(true);
  EXPECT_EQ(total(), grid->ClientWidth());
  const int id = grid->Columns()[0]->Width();
  // Widening the grid to 700 makes the columns grow so they keep filling the client width.
  grid->SetBounds(0, 0, 700, 400);
  EXPECT_EQ(total(), grid->ClientWidth()) << "follows the grid's size";
  EXPECT_GT(grid->Columns()[0]->Width(), id);

  // A cap of 40 below NAME's fitted share leaves 40, and the other columns take up the rest of the
  // width.
  grid->Columns()[2]->SetMaxWidth(40);
  EXPECT_EQ(grid->Columns()[2]->Width(), 40);
  EXPECT_EQ(total(), grid->ClientWidth()) << "the others share what a capped column leaves";

  grid->SetAutoFitColWidths(false);
  const int name = grid->Columns()[1]->Width();
  grid->SetBounds(0, 0, 500, 400);
  // With auto fit off, resizing the grid to 500 leaves NAME at its old width.
  EXPECT_EQ(grid->Columns()[1]->Width(), name) << "off: widths stay";
}

TEST_F(ColumnsTest, ClientWidthLeavesOutTheBorderAndTheVerticalScrollBar) {
  // 600 wide minus 4 for the border on both sides and minus the vertical scroll bar; the height
  // loses only the border, 400 - 4.
  EXPECT_EQ(grid->ClientWidth(), 600 - 4 - os::GetSystemMetrics(os::smCxVScroll));
  EXPECT_EQ(grid->ClientHeight(), 400 - 4);
}

}  // namespace
}  // namespace gridtest
