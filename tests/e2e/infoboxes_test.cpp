// The table summary, database information and filter text boxes, read letter for letter, and
// the table chooser's list that widens to its longest name.
#include "e2e_fixture.h"

#include "ui/controls.h"
#include "os/sim/list.h"
#include "dialogs/tableinfo.h"
#include "support/tableinfo_window.h"
#include "viewer/combobox.h"

namespace e2e {
namespace {

// Fixture for the info-box tests. Its database gives T two triggers, gives U none, makes V a view
// over U and adds two procedures. These are the counts the tests expect (Triggers (2), Tables: 2,
// Views: 1, Stored Procedures (2)). It loads the viewer into a host window and keeps the main
// form.
class InfoBoxes : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    db = &Database({
        "create table T (ID integer, NAME varchar(20))",
        "create trigger T_BU for T before update as begin new.ID = old.ID; end",
        "create trigger T_BI for T before insert as begin new.NAME = upper(new.NAME); end",
        "create table U (X smallint)",
        "create view V (X) as select X from U",
        "create procedure P_ONE returns (R integer) as begin R = 1; suspend; end",
        "create procedure A_TWO as begin end",
    });
    host = Host();
    const os::Handle v = Load(host, *db);
    ASSERT_NE(v, 0u);
    // Runs the messages posted while loading, so state such as the focus (the grid, as the
    // database information test expects) is settled before a test acts.
    os::sim::DispatchPostedMessages();
    f = Form(v);
    ASSERT_NE(f, nullptr);
  }

  // The last box shown, as "caption|text".
  static std::string LastBox() {
    const auto boxes = os::sim::MessageBoxes();
    // With no box this gives "", so a test that expects a box fails on the comparison instead of
    // reading past the end of the list.
    return boxes.empty() ? "" : U8(boxes.back().caption) + "|" + U8(boxes.back().text);
  }
  int Index(const char* name) const { return f->comboTables->Items()->IndexOf(W(name)); }

  twtest::TempDatabase* db = nullptr;
  os::Handle host = 0;
  TfmMain* f = nullptr;
};

// No table is picked here, so the box describes T. The text lists the fields in column order, then
// a blank line, then the trigger count and the names sorted and joined by commas: T_BI comes
// before T_BU although T_BU was created first.
TEST_F(InfoBoxes, TableSummaryListsFieldsThenTriggers) {
  f->edQuery->SetFocus();
  f->mnTableInfoClick(nullptr);
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  const auto box = os::sim::MessageBoxes().back();
  EXPECT_EQ(U8(box.caption), "Table T");
  // A varchar(20) column is reported as WideString.
  EXPECT_EQ(U8(box.text), "ID = Integer\r\nNAME = WideString\r\n\r\nTriggers (2):\r\nT_BI, T_BU");
  EXPECT_EQ(box.flags, os::mbIconInformation);
  EXPECT_EQ(box.owner, f->Handle());
  // The box took the focus; the query line has it again.
  EXPECT_EQ(os::GetFocus(), f->edQuery->Handle());
}

// U has no triggers, so its text ends with the CRLF after its only field and has no triggers
// section. A view's caption starts with "View" instead of "Table".
TEST_F(InfoBoxes, TableSummaryWithoutTriggersAndForAView) {
  struct Case {
    const char* pick;
    const char* box;
  } cases[] = {
      {"U", "Table U|X = SmallInt\r\n"},
      {"V", "View V|X = SmallInt\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick);
    Pick(*f, Index(c.pick));
    f->mnTableInfoClick(nullptr);
    EXPECT_EQ(LastBox(), c.box);
  }
}

// The fields come from the typed query's columns (1.5 gives BCD, current_date gives Date), while
// the caption and the triggers still belong to T, the chosen table.
TEST_F(InfoBoxes, AfterATypedQueryTheFieldsAreTheQuerysUnderTheChosenTable) {
  RunTyped(*f, "select NAME as LABEL, 1.5 as AMOUNT, current_date as D from T");
  f->mnTableInfoClick(nullptr);
  EXPECT_EQ(LastBox(), "Table T|LABEL = WideString\r\nAMOUNT = BCD\r\nD = Date\r\n\r\nTriggers (2):\r\nT_BI, T_BU");
}

// Both calls are checked by a single count. Neither database information without a connection nor
// table information with an empty chooser may show a box.
TEST_F(InfoBoxes, NothingWithoutTablesOrConnection) {
  f->ZConnection1->Disconnect();
  f->mnDatabaseInfoClick(nullptr);
  f->comboTables->Items()->Clear();
  f->mnTableInfoClick(nullptr);
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
}

// With the connection gone but T still chosen, listing the triggers fails. Only the guard's error
// box appears, and the focus goes back to the query line.
TEST_F(InfoBoxes, AFailedTriggerListingReachesTheErrorBoxAndTheFocusComesBack) {
  f->edQuery->SetFocus();
  f->ZConnection1->Disconnect();
  ui::RunGuarded(f, [&] { f->mnTableInfoClick(nullptr); });
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].caption), "Tarnwick Error");
  EXPECT_EQ(os::GetFocus(), f->edQuery->Handle());
}

// Tables counts T and U, and Views counts V. The system table count must match the
// kSystemTablesSql query even though AddSystemTables is off. Procedures are sorted, so A_TWO comes
// before P_ONE.
TEST_F(InfoBoxes, DatabaseInformationCountsEachKindOnItsOwn) {
  // The system tables are counted though the chooser does not list them.
  ASSERT_FALSE(TfmMainProbe::SetupData(*f).AddSystemTables);
  const std::string version = U8(f->ZConnection1->GetMetadata()->GetDatabaseInfo()->GetServerVersion());
  ASSERT_FALSE(version.empty());
  const std::size_t system = Names(*f->ZConnection1, kSystemTablesSql).size();
  // More than ten system tables shows the count comes from a real listing and is not zero or a
  // placeholder.
  ASSERT_GT(system, 10u);
  f->mnDatabaseInfoClick(nullptr);
  const auto box = os::sim::MessageBoxes().back();
  EXPECT_EQ(U8(box.caption), "Tarnwick");
  EXPECT_EQ(box.flags, os::mbIconInformation);
  EXPECT_EQ(U8(box.text), "Server: " + version + "\r\n\r\nTables: 2\r\nViews: 1\r\nSystem Tables: " +
                              std::to_string(system) +
                              "\r\n\r\nStored Procedures (2):\r\nA_TWO, P_ONE");
  EXPECT_EQ(os::GetFocus(), f->DBGrid->Handle());
}

// A second database with one table and no procedures. Its text stops with the CRLF after the
// system table count and has no "Stored" section.
TEST_F(InfoBoxes, DatabaseWithoutProceduresEndsAfterTheSystemTables) {
  auto& plain = Database({"create table ONLY_ONE (A integer)"}, 3, "plain.fdb");
  const os::Handle v = Load(Host(), plain);
  ASSERT_NE(v, 0u);
  Form(v)->mnDatabaseInfoClick(nullptr);
  const std::string text = U8(os::sim::MessageBoxes().back().text);
  EXPECT_NE(text.find("\r\nTables: 1\r\nViews: 0\r\nSystem Tables: "), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find("Stored"), std::string::npos);
}

// The filter is shown exactly as stored, wildcards included, in a plain OK box with no icon.
TEST_F(InfoBoxes, FilterTextShowsTheExpressionAsStored) {
  f->ZQuery1->SetFilter(u"NAME like '%a_b%' and ID <> 3");
  f->mnShowFilterTextClick(nullptr);
  const auto box = os::sim::MessageBoxes().back();
  EXPECT_EQ(U8(box.caption), "Tarnwick");
  EXPECT_EQ(U8(box.text), "NAME like '%a_b%' and ID <> 3");
  EXPECT_EQ(box.flags, os::mbOk);
}

// A null list and an empty list both give "". The separator goes only between items, so an empty
// item yields "A, , C" and a comma inside an item is not escaped.
TEST(JoinWithComma, SeparatesOnlyBetweenStrings) {
  EXPECT_EQ(viewer::JoinWithComma(nullptr), u"");
  ui::TStringList list;
  EXPECT_EQ(viewer::JoinWithComma(&list), u"");
  list.Add(u"A");
  EXPECT_EQ(viewer::JoinWithComma(&list), u"A");
  list.Add(u"");
  list.Add(u"C, D");
  EXPECT_EQ(viewer::JoinWithComma(&list), u"A, , C, D");
}

// Each call clears the list first, so "old" and "x" never survive. A bad column, a result without
// a "name" column and a lost connection all end in an empty list, and none of them throws.
TEST_F(InfoBoxes, FillListFromQueryNeverRaises) {
  ui::TStringList list;
  list.Add(u"old");
  auto fill = [&](const std::string& sql) {
    TfmMainProbe::FillListFromQuery(*f, W(sql), u"name", list);
    return Items(list);
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(fill("select no_such_column from rdb$database"), V{});
  EXPECT_EQ(fill("select rdb$relation_name as name from rdb$relations where rdb$relation_name = 'U'"),
            V{"U"});
  EXPECT_EQ(fill("select 1 as other from rdb$database"), V{});
  f->ZConnection1->Disconnect();
  list.Add(u"x");
  EXPECT_EQ(fill(kUserTablesSql), V{});
}

// --- The table chooser's list ------------------------------------------------------------------

class ChooserWidth : public ViewerTest {};

// The expected width is the longest name at 7 pixels a character plus 4 plus 5, plus the scroll
// bar when there are more than 20 items. For example, 40 characters give 280 + 4 + 5 = 289, and 21
// items give 289 + 21 = 310. Any result below the chooser's width becomes w. Rows equal the item
// count, limited to 20 and at least 1.
TEST_F(ChooserWidth, TheListFitsTheLongestNameAndNeverNarrowerThanTheChooser) {
  // Measured in the simulation: 7 pixels a character; SM_CXVSCROLL 21 at 120 DPI, SM_CXEDGE 2.
  const int bar = os::GetSystemMetrics(os::smCxVScroll);
  ASSERT_EQ(bar, 21);
  auto* form = new ui::TForm(nullptr);
  // keep owns the form and deletes it through TObjectDeleter when the test ends.
  std::unique_ptr<ui::TForm, ui::TObjectDeleter> keep(form);
  auto* combo = new viewer::TComboBox(form);
  combo->SetParent(form);
  combo->SetStyle(ui::csDropDownList);
  combo->SetDropDownCount(20);
  combo->Font().SetName(u"Tahoma");
  combo->Font().SetHeight(-14);
  combo->SetBounds(0, 0, 190, 25);
  form->Show();
  const int w = combo->Width();
  // The list's width and the rows it shows: as many as there are items, 1 to 20.
  auto dropped = [&] {
    os::sim::DropDown(combo->Handle());
    const os::sim::ListState list = os::sim::ListOf(combo->Handle());
    os::sim::CloseUp(combo->Handle());
    return std::pair{list.droppedWidth, list.droppedRows};
  };
  auto fill = [&](int count, const std::string& longName) {
    combo->Items()->Clear();
    // The long name replaces item 3, so a count of 3 or less never contains it.
    for (int i = 0; i < count; ++i) combo->Items()->Add(W(i == 3 ? longName : "T" + std::to_string(i)));
  };
  const std::string long40(40, 'N');  // 280 pixels
  struct Case {
    const char* name;
    int count;
    std::string longName;
    int width, rows;
  } cases[] = {
      {"empty list", 0, "", w, 1},
      {"short names", 5, "SHORT", w, 5},
      {"3 items", 3, "", w, 3},
      {"20 items, no scroll bar", 20, long40, 280 + 4 + 5, 20},
      {"21 items, a scroll bar", 21, long40, 280 + bar + 4 + 5, 20},
      {"30 items", 30, "", w, 20},
      // 26 characters: 182 + 4 + 5 = 191 is just over the chooser's 190.
      {"just wider than the chooser", 5, std::string(26, 'A'), 191, 5},
      {"just narrower", 5, std::string(25, 'A'), w, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.count, c.longName);
    EXPECT_EQ(dropped(), std::pair(c.width, c.rows));
  }
}

TEST_F(ChooserWidth, TheViewersChooserWidensToItsTableNames) {
  const std::string longName = "A_NAME_LONGER_THAN_THE_CHOOSER";
  auto& d = Database({"create table " + longName + " (ID integer)", "create table B (ID integer)"});
  const os::Handle v = Load(Host(), d);
  ASSERT_NE(v, 0u);
  TfmMain* form = Form(v);
  os::sim::DropDown(form->comboTables->Handle());
  // Thirty characters give 30 × 7 + 4 + 5 = 219, which the next check requires to be wider than
  // the chooser.
  const int expected = static_cast<int>(longName.size()) * 7 + 4 + 5;
  EXPECT_EQ(os::sim::ListOf(form->comboTables->Handle()).droppedWidth, expected);
  EXPECT_GT(expected, form->comboTables->Width());
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The table information window from the main window: after a typed query it lists the query's
// columns under the name of the table chosen in the chooser.
TEST_F(InfoBoxes, TableInfoWindowListsTheRowsOnShowUnderTheChosenTable) {
  RunTyped(*f, "select NAME as LABEL from T");
  std::vector<std::string> fields;
  std::string caption;
  // The handler reads the window's caption and every row of its grid's first column while the
  // window is modal. It is cleared afterwards so later modal windows are not intercepted.
  os::sim::SetModalHandler([&](os::Handle wnd) {
    twtest::TableInfoWindow w(ui::FindControl(wnd));
    EXPECT_NE(w.Grid, nullptr);
    if (!w.Grid) return 0;
    caption = U8(w.form->Caption());
    // Row 0 is the grid's heading, "Field", and the query's columns follow from row 1.
    for (int r = 0; r < w.Grid->RowCount(); ++r) fields.push_back(U8(w.Grid->Cells(0, r)));
    return 0;
  });
  f->mnTblInfoClick(nullptr);
  os::sim::SetModalHandler(nullptr);
  EXPECT_EQ(caption, "Table Info: T");
  EXPECT_EQ(fields, (std::vector<std::string>{"Field", "LABEL"}));
}

}  // namespace
}  // namespace e2e
