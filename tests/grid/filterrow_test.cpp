// The filter row as the user works it: a click into a filter cell opens its editor, Enter
// applies, leaving keeps the text, Tab and Up move, a text that does not fit raises a
// conversion error in filter-edit mode, the drop-down list with its entries and pre-fill, the
// buttons drawn while the mouse is over the row, and the filter text that the cells make.
#include "grid/filter_fixture.h"

namespace gridtest {
namespace {

// Fixture for the filter-row tests. It makes the filter row visible and opens PEOPLE with all
// eight columns in table order; the cases rely on that order for column indexes and for the order
// of the combined filter text. It also replaces the pop-up menu with a handler, so no list ever
// waits for a real user.
class FilterRowTest : public FilterGridTest {
 protected:
  void SetUp() override {
    FilterGridTest::SetUp();
    grid->STFilter().SetVisible(true);
    Open("select ID, NAME, BORN, SCORE, OK, PIC, CODE, NOTES from PEOPLE order by ID");
    // Each pop-up call is recorded in menus and answered by pick. With no pick set, the answer is
    // -1, which the list test treats as closing the list without a choice.
    os::sim::SetPopupMenuHandler([this](const os::sim::PopupMenuCall& call) {
      menus.push_back(call);
      return pick ? pick(call) : -1;
    });
  }
  // Setting the record number first makes grid->Row() the row of that record. The click then lands
  // on the wanted record's cell. When dgIndicator is on, the indicator takes grid column 0, so
  // column c is drawn at c + 1.
  void ClickDataCell(const std::string& name, int recNo) {
    query->SetRecNo(recNo);
    const int indOff = grid->Options().Contains(dgIndicator) ? 1 : 0;
    os::sim::Click(grid->Handle(), Centre(grid->CellRect(ColumnOf(name) + indOff, grid->Row())));
  }
  // Picks the entry of that caption.
  static std::function<int(const os::sim::PopupMenuCall&)> Choose(const std::string& caption) {
    // Returns the id of the first entry with that caption. If no entry matches, the failure is
    // recorded and -1 is returned, so the test goes on as if the list closed without a choice.
    return [caption](const os::sim::PopupMenuCall& call) {
      for (const auto& e : call.entries)
        if (U8(e.caption) == caption) return e.id;
      ADD_FAILURE() << "no entry " << caption;
      return -1;
    };
  }
  // Every menu call since the last clear; tests clear it before they count calls.
  std::vector<os::sim::PopupMenuCall> menus;
  // The answer to the next menus. When it is null, every list closes without a choice.
  std::function<int(const os::sim::PopupMenuCall&)> pick;
};

// The editor's right edge is the button's left edge, so the button beside the editor stays visible
// and clickable. Typing only fills the editor; Enter applies it. A bare value on a text column
// becomes LIKE, which matches both Smith and smith (records 1 and 3).
TEST_F(FilterRowTest, ClickTypeAndEnterApplyTheCellAndTheEditorStaysOpen) {
  ClickFilterCell("NAME");
  ASSERT_TRUE(grid->FilterEditMode());
  EXPECT_EQ(grid->FilterEditColumn(), ColumnOf("NAME"));
  EXPECT_EQ(os::GetFocus(), grid->FilterEditor()->Handle());
  const os::Rect cell = grid->FilterCellRect(ColumnOf("NAME"));
  const os::Rect button = grid->FilterButtonRect(ColumnOf("NAME"));
  EXPECT_EQ(grid->FilterEditor()->BoundsRect(), (os::Rect{cell.left, cell.top, button.left, cell.bottom}))
      << "the editor covers the cell but its button";

  os::sim::TypeText(u"smith");
  EXPECT_EQ(U8(grid->FilterEditText()), "smith");
  EXPECT_EQ(Expression("NAME"), "") << "typing alone applies nothing";
  EXPECT_FALSE(query->Filtered());

  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Expression("NAME"), "smith");
  EXPECT_EQ(U8(query->Filter()), "NAME LIKE 'smith'");
  EXPECT_TRUE(query->Filtered());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3})) << "a bare value on text: any case, the whole value";
  EXPECT_TRUE(grid->FilterEditMode()) << "the cell stays open after Enter";
  EXPECT_EQ(U8(os::sim::State(grid->FilterEditor()->Handle()).text), "smith");
}

// Each cell's text is stored separately, and Enter joins all stored cells with AND, ID first. For
// example, "1, 2" becomes "(ID = 1 OR ID = 2)": the parentheses keep the OR inside the AND. "''"
// becomes "NAME IS NULL OR NAME = ''" and picks records 4 and 5. A quoted value without ~ is an
// exact match, so "'5%%'" finds only record 7.
TEST_F(FilterRowTest, TheCellsMakeOneFilterTextInColumnOrder) {
  struct Case {
    std::string id, name;
    std::string filter;
    std::vector<int> ids;
  } cases[] = {
      {">= 3", "~ '5%'", "ID >= 3 AND NAME LIKE '5*'", {6, 7}},
      {">= 3", "~ '5%%'", "ID >= 3 AND NAME LIKE '5*%'", {6}},
      {"", "5%%", "NAME LIKE '5*%'", {6}},
      {"", "'5%%'", "NAME = '5%%'", {7}},
      {"1, 2", "!~ 's%'", "(ID = 1 OR ID = 2) AND NAME NOT LIKE 's*'", {2}},
      {"not null", "''", "ID IS NOT NULL AND (NAME IS NULL OR NAME = '')", {4, 5}},
  };
  for (const Case& c : cases) {
    // Clearing first keeps one case's stored cells from joining the next case's filter text.
    grid->ClearFilter();
    // The ID cell is left with the mouse (its text waits), the NAME cell confirmed with Enter.
    ClickFilterCell("ID");
    os::sim::ReplaceText(grid->FilterEditor()->Handle(), W(c.id));
    // Clicking a data cell leaves the editor without applying. The ID text is kept for the Enter
    // in the NAME cell.
    ClickDataCell("SCORE", 1);
    EXPECT_FALSE(grid->FilterEditMode()) << c.name;
    EXPECT_EQ(Expression("ID"), c.id) << "leaving the cell keeps its text";
    ClickFilterCell("NAME");
    os::sim::ReplaceText(grid->FilterEditor()->Handle(), W(c.name));
    os::sim::PressKey(os::vkReturn);
    EXPECT_EQ(U8(query->Filter()), c.filter) << c.id << " | " << c.name;
    EXPECT_EQ(Ids(), c.ids) << c.id << " | " << c.name;
  }
}

// Leaving the cell stores "> 6" but leaves the query unfiltered with all 8 records. The next
// ApplyFilter still uses the stored text, which leaves records 7 and 8.
TEST_F(FilterRowTest, LeavingACellAppliesNothing) {
  ClickFilterCell("ID");
  os::sim::TypeText(u"> 6");
  ClickDataCell("NAME", 2);
  EXPECT_FALSE(grid->FilterEditMode());
  EXPECT_EQ(os::GetFocus(), grid->Handle());
  EXPECT_EQ(Expression("ID"), "> 6");
  EXPECT_FALSE(query->Filtered());
  EXPECT_EQ(query->RecordCount(), 8);
  // The next application takes it along.
  grid->ApplyFilter();
  EXPECT_EQ(Ids(), (std::vector<int>{7, 8}));
}

// Up enters the filter row only from the first record, at the selected column. Tab and Shift+Tab
// store the cell being left and show the stored text of the cell reached. Shift+Tab before the
// first cell and Down both return focus to the rows. None of these keys applies the filter.
TEST_F(FilterRowTest, KeysMoveBetweenTheRowsAndTheFilterCells) {
  grid->SetFocus();
  query->SetRecNo(2);
  os::sim::PressKey(os::vkUp);
  EXPECT_FALSE(grid->FilterEditMode()) << "from the second record Up goes to the first";
  os::sim::PressKey(os::vkUp);
  ASSERT_TRUE(grid->FilterEditMode()) << "from the first record Up goes into the filter row";
  EXPECT_EQ(grid->FilterEditColumn(), grid->SelectedIndex());
  os::sim::TypeText(u"2");
  os::sim::PressKey(os::vkTab);
  EXPECT_EQ(grid->FilterEditColumn(), ColumnOf("NAME"));
  EXPECT_EQ(Expression("ID"), "2") << "Tab keeps the cell's text";
  EXPECT_EQ(U8(grid->FilterEditText()), "");
  os::sim::PressKey(os::vkTab, os::kShift);
  EXPECT_EQ(grid->FilterEditColumn(), ColumnOf("ID"));
  EXPECT_EQ(U8(grid->FilterEditText()), "2");
  os::sim::PressKey(os::vkTab, os::kShift);
  EXPECT_FALSE(grid->FilterEditMode()) << "before the first cell: back to the rows";
  EXPECT_EQ(os::GetFocus(), grid->Handle());

  os::sim::PressKey(os::vkUp);
  ASSERT_TRUE(grid->FilterEditMode());
  os::sim::PressKey(os::vkDown);
  EXPECT_FALSE(grid->FilterEditMode());
  EXPECT_EQ(os::GetFocus(), grid->Handle());
  EXPECT_FALSE(query->Filtered()) << "moving applied nothing";
}

// With KeyPreview on, the form sees Esc as well as the editor. The grid neither closes the editor
// nor drops its text on Esc.
TEST_F(FilterRowTest, EscIsLeftToTheForm) {
  std::vector<int> formKeys, editorKeys;
  form->SetKeyPreview(true);
  form->OnKeyDown = [&](ui::TObject*, ui::Word& key, ui::TShiftState) { formKeys.push_back(key); };
  ClickFilterCell("NAME");
  grid->FilterEditor()->OnKeyDown = [&](ui::TObject*, ui::Word& key, ui::TShiftState) {
    editorKeys.push_back(key);
  };
  os::sim::TypeText(u"x");
  os::sim::PressKey(os::vkEscape);
  EXPECT_NE(std::find(formKeys.begin(), formKeys.end(), os::vkEscape), formKeys.end());
  EXPECT_NE(std::find(editorKeys.begin(), editorKeys.end(), os::vkEscape), editorKeys.end());
  EXPECT_TRUE(grid->FilterEditMode()) << "the grid itself does nothing with Esc";
  EXPECT_EQ(U8(grid->FilterEditText()), "x");
}

// Each bad text must raise exactly one EConvertError, and ErrorLog must catch it while the grid is
// still in filter-edit mode. Clearing the log and the filter for each case makes the count belong
// to that case alone. The failed text stays in the editor and is neither stored nor applied.
TEST_F(FilterRowTest, AValueThatDoesNotFitRaisesAConversionErrorInFilterEditMode) {
  ErrorLog log(form, grid);
  struct Case {
    std::string column, text;
  } cases[] = {{"ID", "abc"}, {"BORN", "2020-13-45"}, {"SCORE", "> x"}, {"NAME", "="}, {"ID", "in (1"}};
  for (const Case& c : cases) {
    log.errors.clear();
    grid->ClearFilter();
    ClickFilterCell(c.column);
    os::sim::ReplaceText(grid->FilterEditor()->Handle(), W(c.text));
    os::sim::PressKey(os::vkReturn);
    ASSERT_EQ(log.errors.size(), 1u) << c.column << " " << c.text;
    EXPECT_EQ(log.errors[0].className, "EConvertError") << c.text << ": " << log.errors[0].message;
    EXPECT_TRUE(log.errors[0].filterEditMode) << c.text;
    EXPECT_TRUE(grid->FilterEditMode()) << "the cell stays open to be corrected";
    EXPECT_EQ(U8(grid->FilterEditText()), c.text);
    EXPECT_EQ(Expression(c.column), "") << "nothing stored";
    EXPECT_FALSE(query->Filtered()) << "nothing applied";
  }
}

// Emptying the only cell and pressing Enter leaves an empty Filter but keeps Filtered on. The
// empty filter shows all 8 records.
TEST_F(FilterRowTest, FilteredStaysOnWhenEveryCellIsEmptiedByHand) {
  ClickFilterCell("NAME");
  os::sim::TypeText(u"smith");
  os::sim::PressKey(os::vkReturn);
  ASSERT_EQ(query->RecordCount(), 2);
  os::sim::ReplaceText(grid->FilterEditor()->Handle(), u"");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(U8(query->Filter()), "");
  EXPECT_TRUE(query->Filtered());
  EXPECT_EQ(query->RecordCount(), 8);
}

// The ID text was stored by Tab, while the NAME text was only in the editor. ClearFilter empties
// both, closes the editor and gives focus back to the grid.
TEST_F(FilterRowTest, ClearFilterEndsEditingAndEmptiesEveryCell) {
  ClickFilterCell("ID");
  os::sim::TypeText(u"> 1");
  os::sim::PressKey(os::vkTab);
  os::sim::TypeText(u"s%");
  grid->ClearFilter();
  EXPECT_FALSE(grid->FilterEditMode());
  EXPECT_EQ(os::GetFocus(), grid->Handle());
  EXPECT_EQ(Expression("ID"), "");
  EXPECT_EQ(Expression("NAME"), "") << "the text being edited is dropped, not stored";
}

// ApplyFilter takes the NAME expression set in code rather than the "typed" text, and the editor
// is refreshed to show it. The ID text typed after Shift+Tab is still taken. "< 2" combined with
// 'O'Neil' (ID 2) leaves no record.
TEST_F(FilterRowTest, ValueFilterSetByCodeWinsOverTheOpenEditor) {
  ClickFilterCell("NAME");
  os::sim::TypeText(u"typed");
  const int name = ColumnOf("NAME");
  grid->Columns()[name]->STFilter.ExpressionStr = u"'O'Neil'";
  grid->ApplyFilter();
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  EXPECT_EQ(U8(grid->FilterEditText()), "'O'Neil'") << "the editor shows what its column holds";
  // Typed text of another cell goes in as usual.
  os::sim::PressKey(os::vkTab, os::kShift);
  os::sim::TypeText(u"< 2");
  grid->ApplyFilter();
  EXPECT_EQ(Expression("ID"), "< 2");
  EXPECT_EQ(Ids(), (std::vector<int>{}));
}

// Each list starts with the three commands, followed by the distinct values. Numbers are sorted as
// numbers: -3, 1.5, 2.25, 10, 100, where text order would put 10 before 2.25. The value A&B
// appears with its ampersand doubled. Blob, binary and memo columns get the commands alone.
TEST_F(FilterRowTest, TheListOffersCommandsAndTheDistinctValuesInTheColumnsOrder) {
  const std::vector<std::string> commands = {"(All)", "(Blanks)", "(Not blanks)"};
  auto with = [&](std::vector<std::string> values) {
    std::vector<std::string> all = commands;
    all.insert(all.end(), values.begin(), values.end());
    return all;
  };
  struct Case {
    std::string column;
    std::vector<std::string> entries;
  } cases[] = {
      // Text: case-folded code points, capitals first among equals; '' and null left to the commands.
      {"NAME", with({"5%", "5%%", "A&&B", "O'Neil", "Smith", "smith"})},
      {"BORN", with({"1999-12-31", "2001-02-03", "2020-01-01"})},
      {"SCORE", with({"-3", "1.5", "2.25", "10", "100"})},
      {"OK", with({"False", "True"})},
      {"PIC", commands},    // a blob
      {"CODE", commands},   // binary
      {"NOTES", commands},  // a memo
  };
  // Each case expects exactly one menu, owned by the grid and placed at the cell's bottom-left
  // corner in screen coordinates. Opening the list also opens that column's cell for editing.
  for (const Case& c : cases) {
    menus.clear();
    ClickFilterButton(c.column);
    ASSERT_EQ(menus.size(), 1u) << c.column;
    EXPECT_EQ(Captions(menus[0]), c.entries) << c.column;
    EXPECT_EQ(menus[0].owner, grid->Handle());
    const os::Rect cell = grid->FilterCellRect(ColumnOf(c.column));
    EXPECT_EQ(menus[0].at, grid->ClientToScreen(ui::TPoint{cell.left, cell.bottom})) << "under the cell";
    EXPECT_TRUE(grid->FilterEditMode()) << "the list belongs to the open cell";
    EXPECT_EQ(grid->FilterEditColumn(), ColumnOf(c.column));
  }
  EXPECT_FALSE(query->Filtered()) << "a list closed without a choice applies nothing";
}

// A choice stores the matching expression and, with InstantApply, applies it at once. (Blanks)
// becomes '' and matches nulls as well as empty texts. (Not blanks) adds "<> ''" only on the text
// column. (All) empties the cell.
TEST_F(FilterRowTest, ChoosingAnEntryAppliesAtOnce) {
  struct Case {
    std::string column, entry;
    std::string expression;
    std::vector<int> ids;
  } cases[] = {
      {"NAME", "O'Neil", "'O'Neil'", {2}},
      {"NAME", "5%", "'5%'", {6}},
      {"NAME", "Smith", "'Smith'", {1}},
      {"NAME", "(Blanks)", "''", {4, 5}},
      {"NAME", "(Not blanks)", "not null and <> ''", {1, 2, 3, 6, 7, 8}},
      {"NAME", "(All)", "", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"SCORE", "1.5", "'1.5'", {1, 3}},
      {"SCORE", "(Not blanks)", "not null", {1, 2, 3, 5, 6, 7}},
      {"BORN", "2001-02-03", "'2001-02-03'", {1, 3, 6}},
      {"OK", "True", "'True'", {1, 4}},
      {"PIC", "(Blanks)", "''", {2, 3, 4, 5, 6, 7, 8}},
  };
  // ClearFilter followed by ApplyFilter shows all 8 records again, so the list is built from every
  // value. Without it, the previous case's filter would narrow the entries.
  for (const Case& c : cases) {
    grid->ClearFilter();
    grid->ApplyFilter();  // the list offers the values of the records on show
    pick = Choose(c.entry);
    ClickFilterButton(c.column);
    EXPECT_EQ(Expression(c.column), c.expression) << c.column << " " << c.entry;
    EXPECT_EQ(U8(grid->FilterEditText()), c.expression) << "the open cell shows it";
    EXPECT_EQ(Ids(), c.ids) << c.column << " " << c.entry << ": " << U8(query->Filter());
  }

  // Without InstantApply a choice only fills the cell.
  grid->ClearFilter();
  grid->ApplyFilter();
  // With InstantApply off, the choice only stores 'Smith' and all 8 records stay on show. The
  // Enter below then applies it.
  grid->STFilter().InstantApply = false;
  pick = Choose("Smith");
  ClickFilterButton("NAME");
  EXPECT_EQ(Expression("NAME"), "'Smith'");
  EXPECT_EQ(query->RecordCount(), 8);
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Ids(), (std::vector<int>{1}));
}

// The handler's items come before the commands. They may appear a second time among the column's
// own values. A picked handler item acts like a value entry: pick returns id 0, which lands on the
// handler's "smith" and keeps only record 3.
TEST_F(FilterRowTest, TheHandlerFillsTheListFirst) {
  bool setProcessed = false;
  TColumnEh* asked = nullptr;
  grid->OnFillSTFilterListValues = [&](TCustomDBGridEh* sender, TColumnEh* column, ui::TStrings& items,
                                       bool& processed) {
    EXPECT_EQ(sender, grid);
    // The grid starts each call with processed false; only the handler sets it.
    EXPECT_FALSE(processed);
    asked = column;
    items.Add(u"smith");
    processed = setProcessed;
  };
  ClickFilterButton("NAME");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(asked, grid->Columns()[ColumnOf("NAME")]);
  std::vector<std::string> entries = Captions(menus[0]);
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 4),
            (std::vector<std::string>{"smith", "(All)", "(Blanks)", "(Not blanks)"}));
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "smith"), 2) << "it may come again among the values";

  // Its entry acts as a value entry.
  pick = [](const os::sim::PopupMenuCall&) { return 0; };
  ClickFilterButton("NAME");
  EXPECT_EQ(Expression("NAME"), "'smith'");
  EXPECT_EQ(Ids(), (std::vector<int>{3}));

  // Processed: the handler's entries alone.
  pick = nullptr;
  menus.clear();
  // Setting processed makes the handler's items the whole list.
  setProcessed = true;
  ClickFilterButton("NAME");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(Captions(menus[0]), (std::vector<std::string>{"smith"}));

  // In the titles the list has no command entries.
  setProcessed = false;
  menus.clear();
  grid->ClearFilter();
  grid->ApplyFilter();
  // With the filter in the titles, the list has no command entries. The handler's item still comes
  // first, even for BORN, because the handler ignores the column.
  grid->STFilter().SetLocation(stflInTitleFilterEh);
  ClickFilterButton("BORN");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(Captions(menus[0]), (std::vector<std::string>{"smith", "1999-12-31", "2001-02-03", "2020-01-01"}));
}

// NUMS has more distinct names than kMaxFilterListValues. The list holds the three commands, that
// many values in text order ("name 10" right after "name 1"), and a final disabled "..." entry.
// Every entry except the last is enabled.
TEST_F(FilterRowTest, ALongListEndsWithAnEntryThatChoosesNothing) {
  Open("select ID, NAME from NUMS");
  ClickFilterButton("NAME");
  ASSERT_EQ(menus.size(), 1u);
  const auto& entries = menus[0].entries;
  ASSERT_EQ(entries.size(), 3u + kMaxFilterListValues + 1u);
  EXPECT_EQ(U8(entries[3].caption), "long " + std::string(45, 'W'));
  EXPECT_EQ(U8(entries[4].caption), "name 1");
  EXPECT_EQ(U8(entries[5].caption), "name 10");
  EXPECT_EQ(U8(entries.back().caption), "...");
  EXPECT_FALSE(entries.back().enabled);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) EXPECT_TRUE(entries[i].enabled) << i;
}

// For both filter locations, the NAME button's pixel is button face only while the mouse is over
// the filter row. It is not while the mouse is over the data rows or outside the grid.
TEST_F(FilterRowTest, ButtonsShowWhileTheMouseIsOverTheFilterRow) {
  for (TSTFilterLocationEh location : {stflUnderTitleFilterEh, stflInTitleFilterEh}) {
    grid->STFilter().SetLocation(location);
    const os::Rect button = grid->FilterButtonRect(ColumnOf("NAME"));
    ASSERT_FALSE(button.Empty()) << location;
    const os::Point at{button.left + 2, button.top + 2};
    os::sim::MouseMove(grid->Handle(), Centre(grid->CellRect(1, grid->TopRow())));
    EXPECT_NE(Paint()->Pixel(at.x, at.y), ui::clBtnFace) << location << ": over the rows, no button";
    os::sim::MouseMove(grid->Handle(), Centre(grid->FilterCellRect(ColumnOf("ID"))));
    EXPECT_EQ(Paint()->Pixel(at.x, at.y), ui::clBtnFace) << location << ": over the filter row";
    os::sim::MouseMove(0, os::Point{0, 0});
    EXPECT_NE(Paint()->Pixel(at.x, at.y), ui::clBtnFace) << location << ": the mouse left the grid";
  }
  // The cell being edited keeps its button.
  ClickFilterCell("NAME");
  // With the mouse outside the grid, the cell being edited still draws its button.
  os::sim::MouseMove(0, os::Point{0, 0});
  const os::Rect button = grid->FilterButtonRect(ColumnOf("NAME"));
  EXPECT_EQ(Paint()->Pixel(button.left + 2, button.top + 2), ui::clBtnFace);
}

// In the titles, the filter cell shares the title's bottom edge and starts below its top. TopRow
// stays 1, so no extra row is added. A click there opens the editor and sorts nothing.
TEST_F(FilterRowTest, FilterCellsInTheTitles) {
  grid->STFilter().SetLocation(stflInTitleFilterEh);
  const int name = ColumnOf("NAME");
  const os::Rect title = grid->CellRect(name + 1, 0);
  const os::Rect cell = grid->FilterCellRect(name);
  EXPECT_EQ(cell.bottom, title.bottom);
  EXPECT_GT(cell.top, title.top);
  EXPECT_EQ(grid->TopRow(), 1) << "no row of its own";
  ClickFilterCell("NAME");
  EXPECT_TRUE(grid->FilterEditMode());
  EXPECT_TRUE(grid->SortMarkedColumns().empty()) << "a click into the filter part does not sort";
}

// Hiding the row ends editing but stores the typed "x", unlike ClearFilter, which drops it. The
// hidden row has empty cell rectangles and refuses EditFilterCell. Up from the first record no
// longer enters it.
TEST_F(FilterRowTest, AHiddenRowHasNoCellsAndHidingItEndsTheEditing) {
  ClickFilterCell("NAME");
  os::sim::TypeText(u"x");
  grid->STFilter().SetVisible(false);
  EXPECT_FALSE(grid->FilterEditMode());
  EXPECT_EQ(Expression("NAME"), "x");
  EXPECT_TRUE(grid->FilterCellRect(ColumnOf("NAME")).Empty());
  EXPECT_FALSE(grid->EditFilterCell(ColumnOf("NAME")));
  grid->SetFocus();
  query->First();
  os::sim::PressKey(os::vkUp);
  EXPECT_FALSE(grid->FilterEditMode());
}

// Opening a new result closes the editor and hides it. The cells of the new columns are empty.
TEST_F(FilterRowTest, ANewResultEndsTheEditing) {
  ClickFilterCell("NAME");
  os::sim::TypeText(u"x");
  Open("select ID, NAME from PEOPLE");
  EXPECT_FALSE(grid->FilterEditMode());
  EXPECT_EQ(Expression("NAME"), "");
  EXPECT_FALSE(grid->FilterEditor()->Visible());
}

}  // namespace
}  // namespace gridtest
