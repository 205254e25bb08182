// Filtering and sorting the rows on show, through the viewer: the value filter of the context
// menu and of Alt + click, the filter cells and their lists, the status line after every
// filter, the conversion errors of the filter cells, cancelling every filter, and sorting by
// the title markers (skipped while Alt is held).
#include "e2e_fixture.h"
#include "grid/grid_actions.h"
#include "grid/gridclipboard.h"
#include "ui/clipbrd.h"

namespace e2e {
namespace {

// Table PEOPLE (and BYTES, varchar(4) octets: x'4142' in row 1, null in the others):
//   ID  NAME    BORN        SCORE  RATE  OK     AMOUNT  NOTES         PIC    CODE
//   1   Smith   2001-02-03  1.5    0.1   true   12.50   'first note'  x'01'  x'0102'
//   2   O'Neil  1999-12-31  2.25   0.1   false  12.50   'first note'  null   null
//   3   smith   2001-02-03  1.5    2.5   null   3.00    null          null   null
//   4   ''      null        null   null  true   null    null          null   null
//   5   null    2020-01-01  -3     0.1   false  null    null          null   null
//   6   5%      2001-02-03  10     null  null   null    null          null   null
//   7   5%%     null        100    null  null   null    null          null   null
//   8   O'Neil  2001-02-03  null   null  null   null    null          null   null
class Filtering : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    auto& db = Database({
        "create table PEOPLE (ID integer not null primary key, NAME varchar(40), BORN date, "
        "SCORE double precision, RATE float, OK boolean, AMOUNT numeric(9,2), "
        "NOTES blob sub_type text, PIC blob sub_type 0, CODE char(2) character set octets, "
        "BYTES varchar(4) character set octets)",
        "insert into PEOPLE values (1, 'Smith', '2001-02-03', 1.5, 0.1, true, 12.5, 'first note', x'01', x'0102', "
        "x'4142')",
        "insert into PEOPLE (ID, NAME, BORN, SCORE, RATE, OK, AMOUNT, NOTES) "
        "values (2, 'O''Neil', '1999-12-31', 2.25, 0.1, false, 12.5, 'first note')",
        "insert into PEOPLE (ID, NAME, BORN, SCORE, RATE, AMOUNT) values (3, 'smith', '2001-02-03', 1.5, 2.5, 3)",
        "insert into PEOPLE (ID, NAME, OK) values (4, '', true)",
        "insert into PEOPLE (ID, BORN, SCORE, RATE, OK) values (5, '2020-01-01', -3, 0.1, false)",
        "insert into PEOPLE (ID, NAME, BORN, SCORE) values (6, '5%', '2001-02-03', 10)",
        "insert into PEOPLE (ID, NAME, SCORE) values (7, '5%%', 100)",
        "insert into PEOPLE (ID, NAME, BORN) values (8, 'O''Neil', '2001-02-03')",
    });
    const os::Handle v = Load(Host(), db);
    ASSERT_NE(v, 0u);
    os::sim::DispatchPostedMessages();  // the grid takes the focus
    f = Form(v);
    ASSERT_NE(f, nullptr);
    grid = f->DBGrid;
    os::sim::SetPopupMenuHandler([this](const os::sim::PopupMenuCall& call) {
      menus.push_back(call);
      return pick ? pick(call) : -1;
    });
  }

  int ColumnOf(const std::string& name) { return gridactions::ColumnOf(grid, name); }
  std::string Expression(const std::string& name) { return gridactions::Expression(grid, name); }
  std::string Expressions() {
    std::string out;
    for (int i = 0; i < grid->Columns().Count(); ++i) out += U8(grid->Columns()[i]->STFilter.ExpressionStr) + "|";
    return out;
  }
  std::vector<int> Ids() {
    std::vector<int> ids;
    data::TField* id = f->ZQuery1->FieldByName(u"ID");
    for (int r = 1; r <= f->ZQuery1->RecordCount(); ++r) ids.push_back(id->AsIntegerAt(f->ZQuery1->RowOfRecNo(r)));
    return ids;
  }
  std::string Records() {  // the status line's record counts
    const std::string s = Status(*f);
    const auto at = s.find("Records: ");
    return at == std::string::npos ? s : s.substr(at + 9, s.find(',', at) - at - 9);
  }
  void Reach(int col) { gridactions::Reach(grid, col); }
  static os::Point Centre(const os::Rect& r) { return gridactions::Centre(r); }
  // A click on the cell of a column in the record of that number (of the records on show).
  os::Point CellPoint(const std::string& name, int recNo) {
    f->ZQuery1->SetRecNo(recNo);
    Reach(ColumnOf(name));
    const os::Rect r = grid->CellRect(ColumnOf(name) + 1, grid->Row());
    EXPECT_FALSE(r.Empty()) << name << " " << recNo;
    return Centre(r);
  }
  void ClickCell(const std::string& name, int recNo, unsigned modifiers = 0) {
    const os::Point at = CellPoint(name, recNo);
    os::sim::Click(grid->Handle(), at, modifiers);
  }
  void ClickTitle(const std::string& name, unsigned modifiers = 0) {
    Reach(ColumnOf(name));
    const os::Rect r = grid->CellRect(ColumnOf(name) + 1, 0);
    os::sim::Click(grid->Handle(), os::Point{r.left + 4, r.top + 4}, modifiers);
  }
  void ClickFilterCell(const std::string& name) { gridactions::ClickFilterCell(grid, ColumnOf(name)); }
  void ClickFilterButton(const std::string& name) { gridactions::ClickFilterButton(grid, ColumnOf(name)); }
  void TypeIntoFilterCell(const std::string& name, const std::string& text) {
    ClickFilterCell(name);
    os::sim::ReplaceText(grid->FilterEditor()->Handle(), W(text));
  }
  // A pick of the pop-up menu's entry of that caption (access-letter marks left out).
  static std::function<int(const os::sim::PopupMenuCall&)> Choose(const std::string& caption) {
    return [caption](const os::sim::PopupMenuCall& call) {
      for (const auto& e : call.entries) {
        std::string c = U8(e.caption);
        std::string plain;
        for (std::size_t i = 0; i < c.size(); ++i) {
          if (c[i] == '&' && i + 1 < c.size()) ++i;
          plain += c[i];
        }
        if (plain == caption || c == caption) return e.id;
      }
      std::string all;
      for (const auto& e : call.entries) all += U8(e.caption) + "|";
      ADD_FAILURE() << "no entry " << caption << " in " << all;
      return -1;
    };
  }
  // The context menu of the grid, opened on the current cell (with Shift held, when asked), and
  // one of its commands.
  void MenuCommand(const std::string& caption, bool shift = false) {
    pick = Choose(caption);
    const os::Rect r = grid->CellRect(grid->Col(), grid->Row());
    os::sim::SetKeyDown(os::vkShift, shift);
    os::sim::RightClick(grid->Handle(), Centre(r));
    os::sim::SetKeyDown(os::vkShift, false);
    pick = nullptr;
  }
  // The menu offers the command only while the rows are filtered.
  void CancelEveryFilter() {
    if (f->ZQuery1->Filtered()) MenuCommand("- Cancel Dataset Filter -");
  }

  TfmMain* f = nullptr;
  viewer::TDBGridEh* grid = nullptr;
  std::vector<os::sim::PopupMenuCall> menus;
  std::function<int(const os::sim::PopupMenuCall&)> pick;
};

TEST_F(Filtering, AltClickTogglesTheValueFilterOnEachFilterableKind) {
  ASSERT_EQ(Records(), "8/8");
  struct Case {
    std::string column;
    int recNo;
    std::string expression;
    std::vector<int> ids;
  } cases[] = {
      {"NAME", 1, "'Smith'", {1}},           // text: exactly that value, case too
      {"NAME", 2, "'O'Neil'", {2, 8}},       // a quote inside, undoubled
      {"NAME", 6, "'5%'", {6}},              // wildcard characters are plain
      {"NAME", 7, "'5%%'", {7}},
      {"NAME", 4, "''", {4, 5}},             // an empty value: empty or null
      {"ID", 3, "'3'", {3}},                 // integer
      {"BORN", 1, "'2001-02-03'", {1, 3, 6, 8}},  // date
      {"SCORE", 1, "'1.5'", {1, 3}},         // double precision
      {"RATE", 1, "'0.1'", {1, 2, 5}},       // single precision, as shown
  };
  for (const Case& c : cases) {
    ClickCell(c.column, c.recNo, os::kAlt);
    EXPECT_EQ(Expression(c.column), c.expression) << c.column << " " << c.recNo;
    EXPECT_EQ(Ids(), c.ids) << c.column << " " << c.recNo << ": " << U8(f->ZQuery1->Filter());
    EXPECT_EQ(Records(), std::to_string(c.ids.size()) + "/8") << c.column;
    // The same value again (the record is now the first on show): the filter goes.
    ClickCell(c.column, 1, os::kAlt);
    EXPECT_EQ(Expression(c.column), "") << c.column;
    EXPECT_EQ(f->ZQuery1->RecordCount(), 8) << c.column;
    EXPECT_EQ(Records(), "8/8") << c.column;
  }

  // Another value of the same column replaces the filter; another column adds to it.
  ClickCell("BORN", 1, os::kAlt);
  ASSERT_EQ(Ids(), (std::vector<int>{1, 3, 6, 8}));
  ClickCell("NAME", 4, os::kAlt);
  EXPECT_EQ(Ids(), (std::vector<int>{8}));
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "NAME = 'O''Neil' AND BORN = '2001-02-03'") << "in column order";
  ClickCell("BORN", 1, os::kAlt);  // clears BORN
  EXPECT_EQ(Ids(), (std::vector<int>{2, 8}));
  ClickCell("SCORE", 1, os::kAlt);
  EXPECT_EQ(Expression("SCORE"), "'2.25'");
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  EXPECT_EQ(Records(), "1/8");
}

TEST_F(Filtering, ClicksThatAreNoValueFilterToggleDoNothing) {
  struct Case {
    std::string what;
    std::function<void()> click;
  } cases[] = {
      {"Alt+Shift", [&] { ClickCell("NAME", 1, os::kAlt | os::kShift); }},
      {"Alt+Ctrl", [&] { ClickCell("NAME", 1, os::kAlt | os::kCtrl); }},
      {"right click with Alt",
       [&] {
         const os::Point at = CellPoint("NAME", 1);
         os::sim::SetKeyDown(os::vkMenu, true);
         os::sim::RightClick(grid->Handle(), at);
         os::sim::SetKeyDown(os::vkMenu, false);
       }},
      {"the indicator",
       [&] {
         f->ZQuery1->SetRecNo(1);
         os::sim::Click(grid->Handle(), Centre(grid->CellRect(0, grid->Row())), os::kAlt);
       }},
      {"the title row", [&] { ClickTitle("NAME", os::kAlt); }},
      {"a Boolean", [&] { ClickCell("OK", 1, os::kAlt); }},
      {"an exact decimal", [&] { ClickCell("AMOUNT", 1, os::kAlt); }},
      {"a memo", [&] { ClickCell("NOTES", 1, os::kAlt); }},
      {"a hidden filter row",
       [&] {
         grid->STFilter().SetVisible(false);
         ClickCell("NAME", 1, os::kAlt);
         grid->STFilter().SetVisible(true);
       }},
  };
  for (const Case& c : cases) {
    c.click();
    EXPECT_EQ(Expressions(), std::string(grid->Columns().Count(), '|')) << c.what;
    EXPECT_FALSE(f->ZQuery1->Filtered()) << c.what;
    EXPECT_TRUE(os::sim::MessageBoxes().empty()) << c.what;
  }
  EXPECT_EQ(U8(f->ZQuery1->SortedFields()), "") << "Alt held: the title's marker changed, the rows did not";
}

// Doubles show 15 significant digits, FLOAT values 7; the copy holds the same texts, and
// Alt + click on each finds its row again, the largest double too.
TEST_F(Filtering, FloatsShowTheirSignificantDigitsAndAltClickFindsThem) {
  RunTyped(*f,
           "select 1 as ID, 0.1e0 + 0.2e0 as D, cast(0.1 as float) as S from rdb$database union all "
           "select 2, 12e0 / 7, cast(1e0 / 3 as float) from rdb$database union all "
           "select 3, 1e-10, cast(16777216 as float) from rdb$database union all "
           "select 4, 1.7976931348623157e308, cast(-1.5e10 as float) from rdb$database union all "
           "select 5, 1e20, cast(123.456 as float) from rdb$database");
  ASSERT_EQ(f->ZQuery1->RecordCount(), 5);
  const std::vector<std::vector<std::string>> shown = {
      {"1", "0.3", "0.1"},
      {"2", "1.71428571428571", "0.3333333"},
      {"3", "1E-10", "1.677722E7"},
      {"4", "1.79769313486232E308", "-1.5E10"},
      {"5", "1E20", "123.456"},
  };
  std::string copy = "ID\tD\tS";
  for (int recNo = 1; recNo <= 5; ++recNo) {
    const auto& row = shown[static_cast<std::size_t>(recNo - 1)];
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(U8(grid->Columns()[col]->DisplayTextAt(recNo)), row[static_cast<std::size_t>(col)])
          << "record " << recNo << " column " << col;
    copy += "\r\n" + row[0] + "\t" + row[1] + "\t" + row[2];
  }
  os::sim::ClearClipboard();
  grid::DBGridEh_DoCopyAction(grid, true);
  EXPECT_EQ(U8(ui::Clipboard()->AsText()), copy);
  os::sim::ClearClipboard();

  for (int id = 1; id <= 5; ++id)
    for (const char* column : {"D", "S"}) {
      ClickCell(column, id, os::kAlt);
      EXPECT_EQ(Ids(), std::vector<int>{id}) << column << " " << id << ": " << U8(f->ZQuery1->Filter());
      ClickCell(column, 1, os::kAlt);
      ASSERT_EQ(f->ZQuery1->RecordCount(), 5) << column << " " << id;
    }
}

TEST_F(Filtering, AltClickClearsAnEqualExpressionOfAnyColumn) {
  // A Boolean column cannot be filtered by value, but its equal expression is cleared.
  const int ok = ColumnOf("OK");
  grid->Columns()[ok]->STFilter.ExpressionStr = u"'True'";
  grid->ApplyFilter();
  ASSERT_EQ(Ids(), (std::vector<int>{1, 4}));
  ClickCell("OK", 2, os::kAlt);  // record 2 on show is ID 4, also True
  EXPECT_EQ(Expression("OK"), "");
  EXPECT_EQ(f->ZQuery1->RecordCount(), 8);
  EXPECT_EQ(Records(), "8/8");
}

TEST_F(Filtering, FilterCurrentValueFromTheContextMenu) {
  struct Case {
    int recNo;
    std::string expression;
    std::vector<int> ids;
  } cases[] = {{4, "''", {4, 5}}, {2, "'O'Neil'", {2, 8}}, {7, "'5%%'", {7}}};
  for (const Case& c : cases) {
    CancelEveryFilter();
    ClickCell("NAME", c.recNo);
    MenuCommand("Filter Current Value", true);
    EXPECT_EQ(Expression("NAME"), c.expression) << c.recNo;
    EXPECT_EQ(Ids(), c.ids) << c.recNo;
    EXPECT_EQ(Records(), std::to_string(c.ids.size()) + "/8");
  }
  // A type that is not filtered by value: nothing, and no message.
  CancelEveryFilter();
  ClickCell("AMOUNT", 1);
  MenuCommand("Filter Current Value", true);
  EXPECT_EQ(Expression("AMOUNT"), "");
  EXPECT_FALSE(f->ZQuery1->Filtered());
  // Without columns there is nothing to filter by: no message either.
  f->ZQuery1->Close();
  ASSERT_EQ(grid->Columns().Count(), 0);
  f->mnFilterValueClick(nullptr);
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
}

TEST_F(Filtering, TheCurrentValueHeadsTheFilterList) {
  struct Case {
    std::string column;
    int recNo;
    std::string first;
  } cases[] = {
      {"NAME", 1, "Smith"},
      {"NAME", 5, "(All)"},   // null
      {"SCORE", 2, "2.25"},
      {"BORN", 4, "(All)"},   // null
      {"NOTES", 1, "(All)"},  // a memo is a blob field
      {"PIC", 1, "(All)"},    // a blob
      {"CODE", 1, "(All)"},   // ftBytes
      {"BYTES", 1, "(All)"},  // ftVarBytes: no value the filter could compare
  };
  for (const Case& c : cases) {
    menus.clear();
    f->ZQuery1->SetRecNo(c.recNo);
    ClickFilterButton(c.column);
    ASSERT_EQ(menus.size(), 1u) << c.column;
    ASSERT_FALSE(menus[0].entries.empty());
    EXPECT_EQ(U8(menus[0].entries[0].caption), c.first) << c.column << " " << c.recNo;
    EXPECT_TRUE(grid->FilterEditMode());
  }
  // Choosing it applies at once.
  f->ZQuery1->SetRecNo(2);
  pick = [](const os::sim::PopupMenuCall&) { return 0; };
  ClickFilterButton("NAME");
  EXPECT_EQ(Expression("NAME"), "'O'Neil'");
  EXPECT_EQ(Ids(), (std::vector<int>{2, 8}));
  EXPECT_EQ(Records(), "2/8");
}

TEST_F(Filtering, TypedFiltersMakeOneFilterTextAndTheStatusLineFollows) {
  TypeIntoFilterCell("ID", "> 2");
  ClickCell("SCORE", 1);  // leaves the cell: its text waits
  EXPECT_EQ(Records(), "8/8");
  TypeIntoFilterCell("NAME", "~ '5%%'");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "ID > 2 AND NAME LIKE '5*%'");
  EXPECT_EQ(Ids(), (std::vector<int>{6}));
  EXPECT_EQ(Records(), "1/8");
  os::sim::ReplaceText(grid->FilterEditor()->Handle(), u"~ '5%'");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "ID > 2 AND NAME LIKE '5*'");
  EXPECT_EQ(Records(), "2/8");
}

TEST_F(Filtering, FilteredStaysOnUntilEveryFilterIsCancelled) {
  TypeIntoFilterCell("NAME", "smith");
  os::sim::PressKey(os::vkReturn);
  ASSERT_EQ(Records(), "2/8");
  os::sim::ReplaceText(grid->FilterEditor()->Handle(), u"");
  os::sim::PressKey(os::vkReturn);
  EXPECT_TRUE(f->ZQuery1->Filtered());
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "");
  EXPECT_EQ(Records(), "8/8");
  CancelEveryFilter();
  EXPECT_FALSE(f->ZQuery1->Filtered());
  EXPECT_FALSE(grid->FilterEditMode());
}

TEST_F(Filtering, CancelRemovesTheSearchFilterAndTheColumnFilters) {
  ClickCell("BORN", 1, os::kAlt);
  ASSERT_EQ(Records(), "4/8");
  grid->SearchPanel().SetActive(true);
  auto* search = grid->SearchPanelControl().FindEditor();
  os::sim::ReplaceText(search->Handle(), u"smith");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Records(), "2/8") << "the status line follows the search panel";
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "BORN = '2001-02-03'");

  CancelEveryFilter();
  EXPECT_EQ(f->ZQuery1->RecordCount(), 8);
  EXPECT_FALSE(f->ZQuery1->Filtered());
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "");
  EXPECT_EQ(Expression("BORN"), "");
  EXPECT_EQ(U8(search->Text()), "");
  EXPECT_FALSE(grid->SearchPanel().SearchFilterActive());
  EXPECT_EQ(Records(), "8/8");
}

TEST_F(Filtering, ConversionErrorsOfTheFilterCells) {
  // While the cell is edited: the status line, no box, and the cell stays to be corrected.
  TypeIntoFilterCell("ID", "abc");
  os::sim::PressKey(os::vkReturn);
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  EXPECT_EQ(Status(*f).rfind("EConvertError: ", 0), 0u) << Status(*f);
  EXPECT_TRUE(grid->FilterEditMode());
  EXPECT_EQ(U8(grid->FilterEditText()), "abc");
  EXPECT_FALSE(f->ZQuery1->Filtered());

  // Left standing in its column, the text cannot be applied with the next filter: the error
  // says so in the status line (another cell is being edited) and stays there, the column's
  // filter goes back to what stood (none), and the other column's filter is applied.
  const std::string idError = "EConvertError: 'abc' is not a valid integer value for the field ID";
  TypeIntoFilterCell("NAME", "smith");
  os::sim::PressKey(os::vkReturn);
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  EXPECT_EQ(Status(*f), idError);
  EXPECT_EQ(Expression("ID"), "");
  EXPECT_EQ(Expression("NAME"), "smith");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  // Nothing of it is left to break the next filter.
  os::sim::ReplaceText(grid->FilterEditor()->Handle(), u"o'neil");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Records(), "2/8");
  EXPECT_TRUE(os::sim::MessageBoxes().empty());

  // Outside filter-edit mode (Alt + click, which ends the editing and leaves the text in its
  // cell) the same error comes in a box; the value filter of the click is applied all the same.
  TypeIntoFilterCell("ID", "abc");
  os::sim::PressKey(os::vkReturn);
  ClickCell("BORN", 2, os::kAlt);  // O'Neil's of 2001-02-03
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].caption), "Tarnwick Error");
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].text), "EConvertError\r'abc' is not a valid integer value for the field ID");
  EXPECT_EQ(Expression("ID"), "");
  EXPECT_EQ(Ids(), (std::vector<int>{8}));
  EXPECT_EQ(Records(), "1/8");
}

// A filter that cannot be applied does not stay behind: the cell that fails gets back the filter
// that stood for it, and the next filter on another column works.
TEST_F(Filtering, AFilterThatCannotBeAppliedGivesWayToTheFilterThatStood) {
  TypeIntoFilterCell("ID", "> 2");
  os::sim::PressKey(os::vkReturn);
  ASSERT_EQ(Records(), "6/8");
  // A byte string cannot be compared with a value: typed and confirmed, it is refused at once.
  TypeIntoFilterCell("BYTES", "'AB'");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Status(*f), "EConvertError: The field BYTES cannot be compared with a value");
  EXPECT_EQ(Expression("BYTES"), "");
  // A text typed over a standing filter and left unconfirmed fails with the next filter.
  TypeIntoFilterCell("ID", "abc");
  ClickCell("NAME", 1);  // leaves the cell: its text waits
  pick = Choose("O'Neil");
  ClickFilterButton("NAME");
  pick = nullptr;
  EXPECT_EQ(Status(*f), "EConvertError: 'abc' is not a valid integer value for the field ID");
  EXPECT_EQ(Expression("ID"), "> 2");
  EXPECT_EQ(Expression("NAME"), "'O'Neil'");
  EXPECT_EQ(Ids(), (std::vector<int>{8}));
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  // The next filter goes through without an error.
  ClickCell("BORN", 1, os::kAlt);
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "ID > 2 AND NAME = 'O''Neil' AND BORN = '2001-02-03'");
  EXPECT_EQ(Records(), "1/8");
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
}

TEST_F(Filtering, SortingIsSkippedWhileAltIsHeld) {
  ClickTitle("NAME", os::kAlt);
  EXPECT_EQ(grid->Columns()[ColumnOf("NAME")]->Title().SortMarker(), grid::smUpEh);
  EXPECT_EQ(U8(f->ZQuery1->SortedFields()), "");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  // The next change without Alt sorts by every marker then set.
  ClickTitle("BORN", os::kCtrl);
  os::sim::PressKey(os::vkControl);
  EXPECT_EQ(U8(f->ZQuery1->SortedFields()), "NAME ASC; BORN DESC; ");
  EXPECT_EQ(Ids(), (std::vector<int>{5, 4, 6, 7, 8, 2, 1, 3}));

  // Ctrl released while Alt is down: skipped too.
  ClickTitle("ID", os::kCtrl);
  os::sim::SetKeyDown(os::vkMenu, true);
  os::sim::PressKey(os::vkControl);
  os::sim::SetKeyDown(os::vkMenu, false);
  EXPECT_EQ(U8(f->ZQuery1->SortedFields()), "NAME ASC; BORN DESC; ");
  ClickTitle("ID");  // marked descending by the Ctrl click: now the other way
  EXPECT_EQ(U8(f->ZQuery1->SortedFields()), "ID ASC; ");
}

TEST_F(Filtering, AColumnThatCannotBeSortedIsRefusedWithABox) {
  ClickTitle("NAME");
  ASSERT_EQ(U8(f->ZQuery1->SortedFields()), "NAME ASC; ");
  ClickTitle("PIC");
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].text),
            "Exception\rThe column \"PIC\" cannot be sorted: its values cannot be compared");
  EXPECT_EQ(grid->Columns()[ColumnOf("PIC")]->Title().SortMarker(), grid::smNoneEh);
  EXPECT_EQ(grid->Columns()[ColumnOf("NAME")]->Title().SortMarker(), grid::smUpEh);
  EXPECT_EQ(U8(f->ZQuery1->SortedFields()), "NAME ASC; ");
}

TEST_F(Filtering, TheFilterCommandsHeadTheContextMenu) {
  ASSERT_GE(f->PopupMenu1->Items()->Count(), 2);
  EXPECT_EQ(f->PopupMenu1->Items()->Items(0), f->mnFilterCancel);
  EXPECT_EQ(f->PopupMenu1->Items()->Items(1), f->mnFilterValue);
  EXPECT_EQ(U8(f->mnFilterCancel->Caption()), "- Cancel Dataset Filter -");
  EXPECT_EQ(U8(f->mnFilterValue->Caption()), "Filter Current Value");
}

TEST_F(Filtering, ANewTableStartsUnsortedAndUnfiltered) {
  ClickCell("BORN", 1, os::kAlt);
  ClickTitle("NAME");
  grid->SearchPanel().SetActive(true);
  os::sim::ReplaceText(grid->SearchPanelControl().FindEditor()->Handle(), u"smith");
  os::sim::PressKey(os::vkReturn);
  ASSERT_EQ(Records(), "2/8");
  RunTyped(*f, "select * from PEOPLE");
  EXPECT_EQ(f->ZQuery1->RecordCount(), 8);
  EXPECT_FALSE(grid->SearchPanel().SearchFilterActive());
  EXPECT_TRUE(grid->SortMarkedColumns().empty());
  EXPECT_EQ(Expressions(), std::string(grid->Columns().Count(), '|'));
  EXPECT_EQ(Records(), "8/8");
}

}  // namespace
}  // namespace e2e
