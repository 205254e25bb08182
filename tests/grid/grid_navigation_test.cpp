// Moving in the grid: the vertical scroll bar (by record number unfiltered, five positions
// filtered), keys, the mouse (rectangle selection, title edges), bookmarks, and the simple
// filter and sort application of the grid centre.
#include "grid/grid_fixture.h"
#include "grid/language.h"

namespace gridtest {
namespace {

// Puts the viewer's grid class in place of the fixture's plain grid, while the plain grid keeps
// its data source so a test can compare the two.
class ScrollTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // The viewer's grid in place of the plain one.
    grid->SetParent(nullptr);
    viewerGrid = MakeGrid<TViewerLikeGrid>();
    Open("select ID, NAME from NUMS order by ID");
    query->AfterScroll = [this](data::TDataSet*) { ++scrolls; };
  }
  void SendScroll(int code, int pos) {
    // The scroll code goes in the low word of WParam and the position in the high word, so 125 is
    // sent as 125 << 16.
    os::SendMessage(viewerGrid->Handle(), os::wmVScroll,
                    static_cast<os::WParam>(code) | (static_cast<os::WParam>(pos) << 16), 0);
  }
  TViewerLikeGrid* viewerGrid = nullptr;
  int scrolls = 0;
};

TEST_F(ScrollTest, UnfilteredThumbTrackingMakesThatRecordCurrentInOneMove) {
  const int page = viewerGrid->VisibleDataRowCount();
  // Unfiltered, the bar is laid out by record number: with a page of 20 rows the expected state is
  // {1, 269, 20, 1}.
  EXPECT_EQ(viewerGrid->VertScrollBar(), (TScrollState{1, 250 + page - 1, page, 1}));

  // The viewer's grid turns THUMBTRACK into THUMBPOSITION, so record 125 becomes current in one
  // jump with one AfterScroll.
  SendScroll(SB_THUMBTRACK, 125);
  EXPECT_EQ(query->RecNo(), 125);
  EXPECT_EQ(scrolls, 1) << "no walk through the records in between";
  EXPECT_EQ(viewerGrid->VertScrollBar().Pos, 125);
  // The current record 125 must lie inside the page that starts at TopRecNo.
  EXPECT_LE(viewerGrid->TopRecNo(), 125);
  EXPECT_GT(viewerGrid->TopRecNo() + page, 125);

  viewerGrid->HandleVertScroll(SB_THUMBTRACK, 3);
  EXPECT_EQ(query->RecNo(), 3);
  viewerGrid->HandleVertScroll(SB_THUMBPOSITION, 100000);
  // Positions outside 1 to 250 are clamped to the first or the last record.
  EXPECT_EQ(query->RecNo(), 250) << "past the end: the last record";
  viewerGrid->HandleVertScroll(SB_THUMBPOSITION, -5);
  EXPECT_EQ(query->RecNo(), 1);

  // The grid pack's own grid (on the same data source) does not follow a thumb that is still
  // being dragged.
  query->SetRecNo(1);
  // The plain grid lets THUMBTRACK pass unchanged and ignores it; only THUMBPOSITION moves it.
  grid->HandleVertScroll(SB_THUMBTRACK, 60);
  EXPECT_EQ(query->RecNo(), 1);
  grid->HandleVertScroll(SB_THUMBPOSITION, 60);
  EXPECT_EQ(query->RecNo(), 60);
}

TEST_F(ScrollTest, OtherScrollCodes) {
  const int page = viewerGrid->VisibleDataRowCount();
  struct Case {
    int code;
    int startRecNo;
    int expected;
  } cases[] = {
      {SB_BOTTOM, 1, 250},
      {SB_TOP, 200, 1},
      {SB_PAGEDOWN, 1, 1 + page},
      {SB_PAGEUP, 100, 100 - page},
      {SB_LINEDOWN, 1, 1 + page},  // the record under the last whole row
      {SB_LINEUP, 1, 1},
      {SB_ENDSCROLL, 40, 40},
  };
  // The record is set before each code, so each case starts from its own record and does not
  // depend on the one before.
  for (const Case& c : cases) {
    query->SetRecNo(c.startRecNo);
    SendScroll(c.code, 0);
    EXPECT_EQ(query->RecNo(), c.expected) << "code " << c.code << " from " << c.startRecNo;
    // Unfiltered, the bar's position always equals the current record number.
    EXPECT_EQ(viewerGrid->VertScrollBar().Pos, c.expected) << "code " << c.code;
  }
}

// With the filter on, 150 records remain (IDs 101 to 250), and RecNo counts within them, so the
// last one is 150.
TEST_F(ScrollTest, FilteredThumbUsesTheFivePositions) {
  query->SetFilter(u"ID > 100");
  query->SetFiltered(true);
  ASSERT_EQ(query->RecordCount(), 150);
  const int page = viewerGrid->VisibleDataRowCount();
  // Filtered, the bar has only positions 0 to 4, and it stands at 0 while the first record is
  // current.
  EXPECT_EQ(viewerGrid->VertScrollBar(), (TScrollState{0, 4, 0, 0})) << "at the first record";
  struct Case {
    int pos;
    int startRecNo;
    int expected;
    int barPos;
  } cases[] = {
      {4, 1, 150, 4},
      {0, 150, 1, 0},
      {2, 60, 60, 2},               // the middle: no move
      {1, 60, 60 - page, 2},        // a page up
      {3, 60, 60 + page, 2},        // a page down
      {3, 150 - page + 1, 150, 4},  // a page down ends at the last record
  };
  // Positions 1 and 3 move by one page and the bar returns to the middle, 2; positions 0 and 4
  // jump to the ends. A page down that reaches the last record puts the bar at 4.
  for (const Case& c : cases) {
    query->SetRecNo(c.startRecNo);
    // The counter is reset for each case, so each thumb move may cause at most one AfterScroll.
    scrolls = 0;
    SendScroll(SB_THUMBTRACK, c.pos);
    EXPECT_EQ(query->RecNo(), c.expected) << "thumb at " << c.pos << " from " << c.startRecNo;
    EXPECT_EQ(viewerGrid->VertScrollBar().Pos, c.barPos) << "thumb at " << c.pos;
    EXPECT_LE(scrolls, 1);
  }
}

using NavigationTest = GridTest;

TEST_F(NavigationTest, KeysMoveTheCurrentCell) {
  Open("select ID, NAME, NOTE from NUMS order by ID");
  grid->SetFocus();
  const int page = grid->VisibleDataRowCount();
  struct Case {
    int key;
    unsigned mods;
    // Each case is applied to the cell the previous case left, starting at column 0 of record 1.
    int col, recNo;  // expected
  } cases[] = {
      {os::vkDown, 0, 0, 2},
      {os::vkRight, 0, 1, 2},
      {os::vkTab, 0, 2, 2},
      {os::vkTab, 0, 0, 3},  // after the last column: the next record's first
      {os::vkTab, os::kShift, 2, 2},
      {os::vkTab, os::kShift, 1, 2},
      {os::vkNext, 0, 1, 2 + page},
      {os::vkPrior, 0, 1, 2},
      {os::vkEnd, 0, 2, 2},
      {os::vkHome, 0, 0, 2},
      {os::vkEnd, os::kCtrl, 0, 250},
      {os::vkDown, 0, 0, 250},
      {os::vkHome, os::kCtrl, 0, 1},
      {os::vkUp, 0, 0, 1},
      {os::vkLeft, 0, 0, 1},
  };
  // Tab wraps from the last column to the next record's first column, and Shift+Tab wraps back.
  // Home and End stay within the record, Ctrl+Home and Ctrl+End go to the first and last record,
  // and Down on record 250 stays there.
  for (const Case& c : cases) {
    os::sim::PressKey(c.key, c.mods);
    EXPECT_EQ(grid->SelectedIndex(), c.col) << "key " << c.key << " mods " << c.mods;
    EXPECT_EQ(query->RecNo(), c.recNo) << "key " << c.key << " mods " << c.mods;
    EXPECT_TRUE(grid->Focused()) << "key " << c.key << " stays in the grid";
  }
  // The wheel: three records a notch.
  os::sim::MouseWheel(grid->Handle(), -240, os::Point{50, 50});
  EXPECT_EQ(query->RecNo(), 7);
  os::sim::MouseWheel(grid->Handle(), 120, os::Point{50, 50});
  EXPECT_EQ(query->RecNo(), 4);
}

TEST_F(NavigationTest, ShiftArrowsAndAMouseDragSelectARectangle) {
  Open("select ID, NAME, NOTE from NUMS order by ID");
  grid->SetFocus();
  query->SetRecNo(3);
  // The selection grows from column 0 of record 3 over one column and two records, so it spans
  // columns 0 to 1 and records 3 to 5.
  os::sim::PressKey(os::vkDown, os::kShift);
  os::sim::PressKey(os::vkRight, os::kShift);
  os::sim::PressKey(os::vkDown, os::kShift);
  auto s = grid->Selection();
  EXPECT_TRUE(s.Active);
  EXPECT_EQ((std::vector<int>{s.LeftCol, s.RightCol, s.TopRecNo, s.BottomRecNo}), (std::vector<int>{0, 1, 3, 5}));
  EXPECT_EQ(query->RecNo(), 5);
  os::sim::PressKey(os::vkDown);
  EXPECT_FALSE(grid->Selection().Active) << "a plain move drops the selection";

  // Selected cells are drawn selected (with the focus: the highlight colour).
  const os::Handle h = grid->Handle();
  // In cell coordinates, (2,2) is NAME on record 2 and (3,4) is NOTE on record 4, so the drag
  // spans data columns 1 to 2 and records 2 to 4.
  const os::Rect from = grid->CellRect(2, 2), to = grid->CellRect(3, 4);
  os::sim::MouseDown(h, os::MouseButton::Left, os::Point{from.left + 5, from.top + 5});
  os::sim::MouseMove(h, os::Point{to.left + 5, to.top + 5});
  os::sim::MouseUp(h, os::MouseButton::Left, os::Point{to.left + 5, to.top + 5});
  s = grid->Selection();
  EXPECT_TRUE(s.Active);
  EXPECT_EQ((std::vector<int>{s.LeftCol, s.RightCol, s.TopRecNo, s.BottomRecNo}), (std::vector<int>{1, 2, 2, 4}));
  EXPECT_EQ(query->RecNo(), 2) << "the drag starts at the cell it makes current";
  const auto canvas = Paint();
  const os::Rect mid = grid->CellRect(3, 3);
  // The pixel is sampled just inside NOTE on record 3, in the middle of the selection; the ID cell
  // on that record lies outside it.
  EXPECT_EQ(canvas->Pixel(mid.left + 3, mid.top + 2), ui::clHighlight);
  const os::Rect out = grid->CellRect(1, 3);
  EXPECT_NE(canvas->Pixel(out.left + 3, out.top + 2), ui::clHighlight);

  // A click without a drag selects nothing.
  os::sim::Click(h, os::Point{out.left + 5, out.top + 5});
  EXPECT_FALSE(grid->Selection().Active);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(query->RecNo(), 3);
}

TEST_F(NavigationTest, DoubleClickOnATitleEdgeFitsTheColumnWithinTheCentresTimeLimit) {
  Open("select ID, NAME from NUMS order by ID");
  int dblClicks = 0;
  grid->OnDblClick = [&](ui::TObject*) { ++dblClicks; };
  std::uint64_t now = 0;
  // Each read of this clock advances it by one, so the centre's limit of 140 works as a count of
  // reads.
  os::sim::SetTickSource([&] { return now++; });
  const int saved = DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime;
  // The limit is set on the shared grid centre and put back at 629, so the tests that follow see
  // the old value again.
  DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime = 140;
  const os::FontSpec font = grid->Font().Spec();
  grid->Columns()[1]->SetWidth(30);
  const os::Rect title = grid->CellRect(2, 0);
  // On the right edge of the NAME title the cursor shows column resizing, and the double click
  // lands one pixel inside that edge.
  EXPECT_EQ(os::sim::CursorAt(grid->Handle(), os::Point{title.right, title.top + 4}), os::Cursor::SizeWE);
  os::sim::DoubleClick(grid->Handle(), os::Point{title.right - 1, title.top + 4});
  EXPECT_EQ(grid->Columns()[1]->Width(), os::TextWidth(font, u"name 100") + 4)
      << "140 ms on the clock end the fit before record 150";
  // A double click on a title edge fits the column and does not reach the grid's own OnDblClick.
  EXPECT_EQ(dblClicks, 0) << "not the grid's double click";
  DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime = saved;

  const os::Rect cell = grid->CellRect(2, 3);
  // A double click in a data cell does fire OnDblClick, and it also makes record 3 current.
  os::sim::DoubleClick(grid->Handle(), os::Point{cell.left + 5, cell.top + 5});
  EXPECT_EQ(dblClicks, 1);
  EXPECT_EQ(query->RecNo(), 3);
}

TEST_F(NavigationTest, CellMouseClickComesAfterTheClickMadeTheCellCurrent) {
  Open("select ID, NAME from NUMS order by ID");
  std::vector<std::string> log;
  grid->OnCellMouseClick = [&](TCustomDBGridEh* g, TGridCoord cell, ui::TMouseButton button, ui::TShiftState shift,
                               int, int, bool&) {
    // The log records the record and column that are current when the event runs, which shows
    // whether the click had already moved the grid.
    log.push_back(std::to_string(cell.X) + "," + std::to_string(cell.Y) + " b" + std::to_string(button) +
                  (shift.Contains(ui::ssAlt) ? " alt" : "") + " rec " + std::to_string(g->DataSet()->RecNo()) +
                  " col " + std::to_string(g->SelectedIndex()) + " " +
                  (g->GetCellAreaType(cell.X, cell.Y).HorzType == hctDataEh ? "data" : "indicator"));
  };
  const os::Rect cell = grid->CellRect(2, 4);
  os::sim::Click(grid->Handle(), os::Point{cell.left + 3, cell.top + 3}, os::kAlt);
  const os::Rect ind = grid->CellRect(0, 2);
  os::sim::Click(grid->Handle(), os::Point{ind.left + 3, ind.top + 3});
  // The data click arrives with record 4 and column 1 already current. The indicator click makes
  // record 2 current and keeps column 1.
  EXPECT_EQ(log, (std::vector<std::string>{"2,4 b0 alt rec 4 col 1 data", "0,2 b0 rec 2 col 1 indicator"}));
}

TEST_F(NavigationTest, BookmarkKeepsTheRecordAndItsRowOnScreen) {
  Open("select ID from NUMS order by ID");
  query->SetRecNo(100);
  // Moving to 100 first and then back to 95 leaves 95 some rows below the top of the view, which
  // the row check needs.
  query->SetRecNo(95);  // 95 is now some rows below the top
  const int row = grid->Row();
  grid->SaveBookmark();
  // The walk to the end runs while controls are disabled, so the grid does not follow each record.
  query->DisableControls();
  query->First();
  while (!query->Eof()) query->Next();
  query->EnableControls();
  grid->RestoreBookmark();
  EXPECT_EQ(query->RecNo(), 95);
  EXPECT_EQ(grid->Row(), row);
}

TEST_F(NavigationTest, ApplyFilterUsesTheHandlerOrTheCentreAndClearFilterEmptiesTheCells) {
  Open("select ID, NAME from NUMS order by ID");
  // The quoted text matches exactly one NAME value, 'name 5'.
  grid->Columns()[1]->STFilter.ExpressionStr = u"'name 5'";
  grid->ApplyFilter();
  EXPECT_TRUE(query->Filtered());
  EXPECT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(U8(grid->Columns()[0]->DisplayText()), "5");
  // With a single record in the filtered set, the bar shows the five-position state standing at 0.
  EXPECT_EQ(grid->VertScrollBar(), (TScrollState{0, 4, 0, 0}));

  int handled = 0;
  grid->OnApplyFilter = [&](ui::TObject* sender) {
    EXPECT_EQ(sender, grid);
    ++handled;
  };
  // ClearFilter empties the filter cells, but the handler that replaces the default apply does
  // nothing, so the old one-record filter stays in place.
  grid->ClearFilter();
  EXPECT_TRUE(grid->Columns()[1]->STFilter.ExpressionStr.empty());
  grid->ApplyFilter();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(query->RecordCount(), 1) << "the handler applies nothing here";

  grid->OnApplyFilter = nullptr;
  grid->ApplyFilter();
  EXPECT_TRUE(query->Filtered()) << "an empty filter still switches Filtered on";
  EXPECT_EQ(query->RecordCount(), 250);

  grid->Columns()[0]->STFilter.ExpressionStr = u"abc";
  // 'abc' in the integer ID column cannot be converted, so ApplyFilter throws and the dataset
  // keeps all 250 records.
  EXPECT_THROW(grid->ApplyFilter(), ui::EConvertError);
  EXPECT_EQ(query->RecordCount(), 250) << "a cell that does not parse changes nothing";
}

TEST_F(NavigationTest, DefaultApplySortingSortsByTheMarkersInMarkingOrder) {
  Open("select ID, NAME from NUMS");
  // NAME is marked before ID, and the sort fields follow that marking order rather than the column
  // order.
  grid->Columns()[1]->Title().SetSortMarker(smDownEh);
  grid->Columns()[0]->Title().SetSortMarker(smUpEh);
  grid->DefaultApplySorting();
  EXPECT_EQ(U8(query->SortedFields()), "NAME DESC; ID ASC; ");
  // Text compared in descending order puts 'name 99' first, above 'name 250' and above the 'long
  // ...' value.
  EXPECT_EQ(U8(grid->Columns()[1]->DisplayTextAt(1)), "name 99");
  grid->Columns()[1]->Title().SetSortMarker(smNoneEh);
  grid->DefaultApplySorting();
  EXPECT_EQ(U8(query->SortedFields()), "ID ASC; ");
}

TEST_F(NavigationTest, SearchPanelEditorIsThereFromTheStartAndNotifies) {
  TDBGridSearchPanelTextEditEh* editor = grid->SearchPanelControl().FindEditor();
  ASSERT_NE(editor, nullptr);
  // The editor already has a handler before the panel is shown; the test chains it the same way
  // the viewer does.
  ASSERT_TRUE(editor->OnUpdateModified) << "the grid's own handler, which the viewer chains";
  std::vector<std::string> seen;
  auto own = editor->OnUpdateModified;
  editor->OnUpdateModified = [&](ui::TObject* sender) {
    own(sender);
    seen.push_back(U8(static_cast<TDBGridSearchPanelTextEditEh*>(sender)->Text()));
  };
  grid->SearchPanel().SetVisible(true);
  grid->SearchPanel().SetActive(true);
  EXPECT_TRUE(editor->Visible());
  EXPECT_TRUE(editor->Focused());
  os::sim::TypeText(u"ab");
  grid->SearchPanel().CancelSearchFilter();
  // Typing gives one notification for each keystroke, and cancelling the search gives one more
  // with empty text.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", ""}));
}

TEST_F(NavigationTest, ColumnsThatDoNotFitScrollSideways) {
  Open("select ID, NAME, NOTE, AMOUNT from NUMS order by ID");
  // The height is read before any paint, so the check below shows that the horizontal bar was
  // already taken into account.
  const int fullHeight = grid->ClientHeight();
  ASSERT_TRUE(grid->HorzScrollBarShown()) << "NAME and NOTE are wider than the grid";
  EXPECT_EQ(grid->ClientHeight(), fullHeight) << "the bar was there before the first paint";
  grid->SetAutoFitColWidths(true);
  EXPECT_FALSE(grid->HorzScrollBarShown());
  // With auto fit on, the horizontal bar disappears and its thickness, smCxVScroll, goes back to
  // the client height.
  EXPECT_EQ(grid->ClientHeight(), fullHeight + os::GetSystemMetrics(os::smCxVScroll));
  grid->SetAutoFitColWidths(false);
  grid->OptimizeAllColsWidth(-1, 0);
  // Four columns of 250 pixels each are wider than the grid, so the horizontal bar comes back.
  for (int i = 0; i < 4; ++i) grid->Columns()[i]->SetWidth(250);
  ASSERT_TRUE(grid->HorzScrollBarShown());

  // One line to the right makes NAME the leftmost column shown, LeftCol 1.
  os::SendMessage(grid->Handle(), os::wmHScroll, SB_LINERIGHT, 0);
  EXPECT_EQ(grid->LeftCol(), 1);
  EXPECT_EQ(grid->HorzScrollBar(), (TScrollState{0, 3, 1, 1}));
  auto canvas = Paint();
  EXPECT_EQ(TextsIn(*canvas, grid->CellRect(2, 0)), std::vector<std::string>{"NAME"}) << "NAME is the first column shown";
  // A column scrolled out of view gets an empty cell rectangle.
  EXPECT_TRUE(grid->CellRect(1, 0).Empty()) << "ID is out of view";

  // The focused column comes into view; the viewer puts LeftCol back after its fit.
  grid->SetSelectedIndex(3);
  // Selecting NOTE scrolls it into view, and selecting ID scrolls back to column 0.
  EXPECT_GE(grid->LeftCol(), 2);
  const int left = grid->LeftCol();
  grid->SetSelectedIndex(0);
  EXPECT_EQ(grid->LeftCol(), 0);
  grid->SetLeftCol(left);
  EXPECT_EQ(grid->LeftCol(), left);
  grid->SetLeftCol(99);
  // A LeftCol past the last column is clamped to 3, the last of the four columns.
  EXPECT_EQ(grid->LeftCol(), 3);
}

TEST_F(NavigationTest, GridAndDatasetMayGoInEitherOrder) {
  Open("select ID, NAME from NUMS");
  // The dataset goes first: the grid empties and still paints.
  Drop(form);
  form = Keep(new ui::TForm(nullptr, Host(800, 600)));
  auto* g = new TDBGridEh(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 300, 200);
  {
    // Locals are destroyed in reverse order, so q goes before src at the end of this block: the
    // dataset goes first.
    data::TDataSource src(nullptr);
    data::TZQuery q(nullptr);
    q.SetConnection(&SharedDatabase().Connection());
    q.SQL().SetText(u"select ID from NUMS");
    src.SetDataSet(&q);
    g->SetDataSource(&src);
    q.Open();
    EXPECT_EQ(g->Columns().Count(), 1);
  }
  EXPECT_EQ(g->Columns().Count(), 0);
  // Once its source is gone, the grid holds no data source.
  EXPECT_EQ(g->DataSource(), nullptr);
  EXPECT_NO_THROW(os::sim::Paint(g->Handle()));
  // The data source goes first: it tells the grid, which empties as for a closed dataset.
  {
    data::TZQuery q(nullptr);
    q.SetConnection(&SharedDatabase().Connection());
    q.SQL().SetText(u"select ID from NUMS");
    {
      // Here the source lives in the inner block and is destroyed while q is still alive: the
      // source goes first.
      data::TDataSource src(nullptr);
      src.SetDataSet(&q);
      g->SetDataSource(&src);
      q.Open();
      ASSERT_EQ(g->Columns().Count(), 1);
    }
    EXPECT_EQ(g->Columns().Count(), 0);
    EXPECT_EQ(g->DataSource(), nullptr);
    EXPECT_NO_THROW(os::sim::Paint(g->Handle()));
  }

  // The grid goes first: the dataset carries on.
  data::TZQuery q(nullptr);
  q.SetConnection(&SharedDatabase().Connection());
  q.SQL().SetText(u"select ID from NUMS");
  data::TDataSource src(nullptr);
  src.SetDataSet(&q);
  g->SetDataSource(&src);
  q.Open();
  g->Free();
  EXPECT_NO_THROW(q.Next());
  EXPECT_NO_THROW(q.Close());
}

TEST(GridCentreTest, LanguageManagerOffersTheCompiledInLanguages) {
  TLanguageResourceManagerEh& m = LanguageResourceManagerEh();
  m.LoadListOfAvailableLanguages(u"TEhLibLanguageConsts");
  std::vector<std::string> langs;
  for (const auto& l : m.AvailableLanguages()) langs.push_back(U8(l));
  // Four languages are found under this list name, and with the test's default user language the
  // pick is ENU.
  EXPECT_EQ(langs, (std::vector<std::string>{"ENU", "CSY", "DEU", "RUS"}));
  EXPECT_EQ(U8(m.AutoselectLanguage()), "ENU");
  // The grid centre's default time limit for fitting column widths is 2000.
  EXPECT_EQ(DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime, 2000);
}

// The language picked for the user's interface language: any country of English, Czech, German
// or Russian gives that language; every other language, and one the list does not hold, English.
TEST(GridCentreTest, TheLanguageFollowsTheUsersInterfaceLanguage) {
  TLanguageResourceManagerEh& m = LanguageResourceManagerEh();
  struct Case {
    std::uint16_t langId;
    const char* picked;
  };
  const Case cases[] = {{0x0409, "ENU"}, {0x0809, "ENU"}, {0x0405, "CSY"}, {0x0407, "DEU"},
                        {0x0807, "DEU"}, {0x0C07, "DEU"}, {0x0419, "RUS"}, {0x0819, "RUS"},
                        {0x0422, "ENU"}, {0x041B, "ENU"}, {0x040C, "ENU"}, {0x0411, "ENU"},
                        {0x0000, "ENU"}};
  m.LoadListOfAvailableLanguages(u"TEhLibLanguageConsts");
  // Each case sets the simulated user interface language and then reads the language the manager
  // picks.
  for (const Case& c : cases) {
    os::sim::SetUserDefaultUILanguage(c.langId);
    EXPECT_EQ(U8(m.AutoselectLanguage()), c.picked) << std::hex << c.langId;
  }
  // Only the languages of the list are picked.
  os::sim::SetUserDefaultUILanguage(0x0407);
  // With the same setting that gives DEU in the cases above, a different list makes the pick fall
  // back to ENU.
  m.LoadListOfAvailableLanguages(u"OtherConsts");
  EXPECT_EQ(U8(m.AutoselectLanguage()), "ENU");
  // The manager is shared, so its list and the simulated language are put back for the tests that
  // follow.
  m.LoadListOfAvailableLanguages(u"TEhLibLanguageConsts");
  os::sim::SetUserDefaultUILanguage(0x0409);
}

// Every text exists in every language, and the access letters of the captions that have one
// stay one each.
TEST(GridCentreTest, EveryTextInEveryLanguage) {
  for (const String& language : EhLibLanguages()) {
    for (int i = 0; i < static_cast<int>(TEhLibText::Count); ++i) {
      const auto id = static_cast<TEhLibText>(i);
      const String text = EhLibTextIn(language, id);
      EXPECT_FALSE(text.empty()) << U8(language) << " " << i;
      const String english = EhLibTextIn(u"ENU", id);
      // Each translation must have as many '&' access marks as the English text, and must use %1
      // and %2 exactly where the English does.
      EXPECT_EQ(std::count(text.begin(), text.end(), u'&'), std::count(english.begin(), english.end(), u'&'))
          << U8(language) << " " << U8(text);
      for (const char16_t* mark : {u"%1", u"%2"})
        EXPECT_EQ(text.find(mark) == String::npos, english.find(mark) == String::npos)
            << U8(language) << " " << U8(text);
    }
  }
  // A language outside the set gets the English text.
  EXPECT_EQ(U8(EhLibTextIn(u"FRA", TEhLibText::FindCaption)), "Find");
}

}  // namespace
}  // namespace gridtest
