// The table list, the table queries with and without a row limit, the typed statements and the
// status line, on real databases.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using Queries = ViewerTest;

// Takes the first list by value, appends the second and returns it, so the expected order can be
// built as tables, then views, then system tables.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each of the three groups is read straight from the database with the fixture's own queries, so
// the expected list depends only on the server and not on the viewer.
TEST_F(Queries, TableListHoldsTablesThenViewsThenSystemTables) {
  auto& db = Database({
      "create table ZULU (A integer)",
      "create view V_BETA as select A from ZULU",
      "create table ALPHA (A integer)",
      "create view V_ALPHA as select A from ALPHA",
      "create table MIKE (A integer)",
  });
  const auto tables = Names(db.Connection(), kUserTablesSql);
  const auto views = Names(db.Connection(), kViewsSql);
  const auto system = Names(db.Connection(), kSystemTablesSql);
  // Not sorted: the order in which the server returns each group.
  ASSERT_EQ(tables, (std::vector<std::string>{"ZULU", "ALPHA", "MIKE"}));
  ASSERT_EQ(views, (std::vector<std::string>{"V_BETA", "V_ALPHA"}));
  // More than ten system tables makes sure the third group is really there when the viewer is
  // asked to add it.
  ASSERT_GT(system.size(), 10u);

  // One pass runs without the setting and one with `AddSystemTables=1`; each pass writes the
  // settings before `Load`, so each viewer starts from its own settings.
  for (const bool withSystem : {false, true}) {
    Settings(withSystem ? "AddSystemTables=1\n" : "");
    const os::Handle v = Load(Host(), db);
    ASSERT_NE(v, 0u) << withSystem;
    TfmMain* f = Form(v);
    // Without system tables the list is ZULU, ALPHA, MIKE, V_BETA, V_ALPHA; with them the system
    // names follow at index 5 and on.
    const auto expected = withSystem ? Concat(Concat(tables, views), system) : Concat(tables, views);
    // The probe's internal list, the chooser and the side list are compared against the same
    // expected list, so all three must hold one order.
    EXPECT_EQ(Items(*TfmMainProbe::TablesList(*f)), expected) << withSystem;
    EXPECT_EQ(Items(*f->comboTables->Items()), expected) << withSystem;
    EXPECT_EQ(Items(*f->lbxTables->Items()), expected) << withSystem;
    // Views carry the object value 2, every other entry none.
    for (int i = 0; i < f->comboTables->Items()->Count(); ++i) {
      // Three user tables come first, so the two views sit at indices 3 and 4; any system entries
      // after them carry 0 as well.
      const bool view = i >= 3 && i < 5;
      EXPECT_EQ(f->comboTables->Items()->Objects(i), view ? 2 : 0) << expected[i];
      EXPECT_EQ(f->lbxTables->Items()->Objects(i), view ? 2 : 0) << expected[i];
      EXPECT_EQ(TfmMainProbe::TablesList(*f)->Objects(i), view ? 2 : 0) << expected[i];
    }
    // The first table, ZULU, is opened at load; it is empty and has one column, which gives 0/0
    // records and 1/1 fields.
    EXPECT_EQ(Status(*f), "Table: 1/" + std::to_string(expected.size()) +
                              ",  Records: 0/0,  Fields: 1/1");
    // The viewer is closed so that the next pass loads a fresh one under the new settings.
    Close(v);
  }
}

// A database with no user tables or views.
TEST_F(Queries, DatabaseWithSystemTablesOnlyLoadsOnlyWithThem) {
  auto& db = Database({});
  const auto system = Names(db.Connection(), kSystemTablesSql);
  ASSERT_FALSE(system.empty());
  // Without system tables the list is empty and `Load` returns a zero handle: the viewer refuses
  // to come up.
  EXPECT_EQ(Load(Host(), db), 0u);

  Settings("AddSystemTables=1\n");
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  // With the setting the chooser holds the system tables alone, the first one is opened, and its
  // name is quoted in the query line.
  EXPECT_EQ(Items(*f->comboTables->Items()), system);
  EXPECT_EQ(U8(f->edQuery->Text()), "select * from \"" + system[0] + "\"\r\n");
  EXPECT_TRUE(f->ZQuery1->Active());
}

TEST_F(Queries, RowLimitAndTheAsteriskOfTheStatusLine) {
  auto& db = Database({
      "create table BIG (ID integer)",
      "create table SMALL (ID integer)",
      "create table EXACT (ID integer)",
      "execute block as declare i integer = 0; begin while (i < 2000) do begin "
      "insert into BIG values (:i); if (i < 40) then insert into SMALL values (:i); "
      "if (i < 500) then insert into EXACT values (:i); i = i + 1; end end",
  });
  // `records` is the status line's "loaded/total" part; a `*` before the total marks that the row
  // limit was reached.
  struct Case {
    std::string ini;
    int table;  // 0 BIG (2000 rows), 1 SMALL (40), 2 EXACT (500)
    std::string query;
    std::string records;
  };
  const Case cases[] = {
      {"UseRowLimit=1\nLimitRows=500\n", 0, "select first 500 * from \"BIG\"", "500/*500"},
      {"UseRowLimit=1\nLimitRows=500\n", 1, "select first 500 * from \"SMALL\"", "40/40"},
      {"UseRowLimit=1\nLimitRows=500\n", 2, "select first 500 * from \"EXACT\"", "500/*500"},
      {"UseRowLimit=1\nLimitRows=40\n", 1, "select first 40 * from \"SMALL\"", "40/*40"},
      {"UseRowLimit=1\nLimitRows=0\n", 0, "select * from \"BIG\"", "2000/2000"},
      {"UseRowLimit=1\nLimitRows=-5\n", 1, "select * from \"SMALL\"", "40/40"},
      {"UseRowLimit=0\nLimitRows=500\n", 0, "select * from \"BIG\"", "2000/2000"},
  };
  for (const Case& c : cases) {
    Settings(c.ini);
    const os::Handle v = Load(Host(), db);
    ASSERT_NE(v, 0u) << c.ini;
    TfmMain* f = Form(v);
    // BIG is the first table and is opened at load, so only SMALL and EXACT have to be picked.
    if (c.table != 0) Pick(*f, c.table);
    EXPECT_EQ(U8(f->edQuery->Text()), c.query + "\r\n") << c.ini;
    // The table number is the 0-based case index plus one, out of the three tables.
    EXPECT_EQ(Status(*f), "Table: " + std::to_string(c.table + 1) + "/3,  Records: " + c.records +
                              ",  Fields: 1/1")
        << c.ini;
    Close(v);
  }
}

TEST_F(Queries, TypedStatementsShowTheirRowsOverTheChosenTable) {
  auto& db = Database({
      "create table T (ID integer, NAME varchar(10), QTY integer)",
      "insert into T values (1, 'a', 10)",
      "insert into T values (2, 'b', 20)",
      "insert into T values (3, 'c', 30)",
      "create table U (X integer)",
  });
  // The limit equals T's three rows, so the table's own query ends with the asterisk from the
  // start.
  Settings("UseRowLimit=1\nLimitRows=3\n");
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  ASSERT_EQ(Status(*f), "Table: 1/2,  Records: 3/*3,  Fields: 3/3");

  // The count returns one row of one field; the right-hand numbers of the status line stay those
  // of table T.
  RunTyped(*f, "select count(*) from T");
  EXPECT_TRUE(os::sim::MessageBoxes().empty()) << BoxTexts()[0];
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 1/*3,  Fields: 1/3")
      << "the asterisk stays while a typed statement is shown";
  EXPECT_EQ(U8(f->edQuery->Text()), "select count(*) from T") << "left as typed";
  // The single field holds T's row count, 3.
  EXPECT_EQ(U8(f->ZQuery1->Fields()[0]->AsString()), "3");
  // The chosen table's record count is kept apart from the typed result, still 3.
  EXPECT_EQ(TfmMainProbe::DefRecordsCount(*f), 3);

  // Typed statements are never limited, and go to the server as typed (lower case, line
  // breaks, a trailing comment).
  RunTyped(*f, "select ID, NAME\r\nfrom T where ID > 1 -- two rows");
  // IDs 2 and 3 match, with two fields out of T's three; the asterisk is kept as in the count
  // above.
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 2/*3,  Fields: 2/3");

  // An empty query line opens the chosen table again and puts its query in the line.
  RunTyped(*f, "");
  // The limit of 3 from the settings goes into the regenerated query, which ends with CR LF as the
  // table queries do.
  EXPECT_EQ(U8(f->edQuery->Text()), "select first 3 * from \"T\"\r\n");
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 3/*3,  Fields: 3/3");
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  // The wait counter is back at zero, so the busy state raised while the statement ran was
  // released.
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
}

TEST_F(Queries, TypedUpdateIsCommittedAndStillReportsNoResultSet) {
  auto& db = Database({"create table T (ID integer, QTY integer)", "insert into T values (1, 10)",
                       "insert into T values (2, 20)"});
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  // Status is captured before the update, to show the failed display leaves it untouched.
  const std::string status = Status(*f);
  RunTyped(*f, "update T set QTY = QTY + 1");
  // An update returns no result set, so opening it raises the data layer's error, shown as one
  // warning box owned by the viewer's window.
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  const auto box = os::sim::MessageBoxes()[0];
  EXPECT_EQ(U8(box.caption), "Tarnwick Error");
  EXPECT_EQ(U8(box.text), "EDatabaseError\rCan not open a Resultset");
  EXPECT_EQ(box.flags, os::mbOk | os::mbIconWarning);
  EXPECT_EQ(box.owner, v);
  EXPECT_FALSE(f->ZQuery1->Active()) << "the grid is empty";
  EXPECT_EQ(f->DBGrid->Columns().Count(), 0);
  // The grid is emptied, but the status line still describes the table opened at load.
  EXPECT_EQ(Status(*f), status) << "the status line is unchanged";
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);
  // Committed: another attachment sees the change.
  EXPECT_EQ(Names(db.Connection(), "select cast(sum(QTY) as varchar(10)) as name from T"),
            std::vector<std::string>{"32"});
}

TEST_F(Queries, FailingTypedStatementShowsTheServersMessage) {
  auto& db = Database({"create table T (ID integer)"});
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  RunTyped(*f, "select * from NO_SUCH_TABLE");
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  const std::string text = U8(os::sim::MessageBoxes()[0].text);
  // `rfind(…, 0) == 0` is a starts-with test: the box text opens with the exception class name and
  // a CR.
  EXPECT_EQ(text.rfind("EDatabaseError\r", 0), 0u) << text;
  EXPECT_NE(text.find("NO_SUCH_TABLE"), std::string::npos) << text;
  EXPECT_EQ(U8(f->edQuery->Text()), "select * from NO_SUCH_TABLE") << "the typed text stays";
  EXPECT_FALSE(f->ZQuery1->Active());
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
}

// Names read from the database file go into the quoted table query as quoted identifiers, a
// double quote inside doubled: every table opens, whatever its name.
TEST_F(Queries, EveryTableOpensWhateverItsName) {
  // The standard database holds "My Table", a table with a double quote in its name and
  // V_ALL_TYPES; three more odd names are added here.
  auto& db = Standard();
  db.Exec({"create table \"lower case\" (\"a\" integer)", "insert into \"lower case\" values (1)",
           "create table \"Per%s%dCent\" (A integer)", "create table \"\"\"\" (A integer)"});
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  // This database takes double quotes around identifiers, so names are wrapped in them.
  EXPECT_EQ(U8(TfmMainProbe::TableQuoteChar(*f)), "\"");
  // Each inner quote is doubled: the name made of one double quote becomes four in the query.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"My Table", "select * from \"My Table\""},
      {"Quote\"Table", "select * from \"Quote\"\"Table\""},
      {"lower case", "select * from \"lower case\""},
      {"Per%s%dCent", "select * from \"Per%s%dCent\""},
      {"\"", "select * from \"\"\"\""},
      {"V_ALL_TYPES", "select * from \"V_ALL_TYPES\""},
  };
  // Names are looked up by text, as their positions depend on the order the server returns them
  // in.
  const auto items = Items(*f->comboTables->Items());
  for (const auto& [name, query] : expected) {
    const auto it = std::find(items.begin(), items.end(), name);
    ASSERT_NE(it, items.end()) << name;
    const int index = static_cast<int>(it - items.begin());
    Pick(*f, index);
    EXPECT_TRUE(os::sim::MessageBoxes().empty()) << name << ": " << BoxTexts().back();
    EXPECT_EQ(U8(f->edQuery->Text()), query + "\r\n") << name;
    EXPECT_TRUE(f->ZQuery1->Active()) << name;
    EXPECT_EQ(f->comboTables->ItemIndex(), index) << name;
  }
  // The quoted table is picked again after the others, to show that its data, not only its query,
  // comes through.
  Pick(*f, static_cast<int>(std::find(items.begin(), items.end(), "Quote\"Table") - items.begin()));
  EXPECT_EQ(U8(f->ZQuery1->Fields()[0]->AsString()), "7");
}

// A dialect 1 database takes double quotes for string delimiters: its table names go into the
// queries bare, so its tables open.
TEST_F(Queries, Dialect1DatabaseIsQueriedWithBareNames) {
  // Dialect 1 and an .gdb file name are passed to the fixture for this database.
  auto& db = Database({"create table OLD_T (ID integer, NAME varchar(10))",
                       "insert into OLD_T values (1, 'one')"},
                      1, "old.gdb");
  // The quoted form is what a dialect 1 database refuses.
  EXPECT_THROW(Names(db.Connection(), "select * from \"OLD_T\""), ui::EDatabaseError);

  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  // No quote character is used, so the query formats carry a bare `%s`.
  EXPECT_EQ(U8(TfmMainProbe::TableQuoteChar(*f)), "");
  EXPECT_EQ(U8(TfmMainProbe::DefSelect(*f)), "select * from %s");
  EXPECT_EQ(U8(TfmMainProbe::DefSelectLimit(*f)), "select first %d * from %s");
  EXPECT_EQ(U8(f->edQuery->Text()), "select * from OLD_T\r\n");
  // The single row of OLD_T and its two columns are loaded.
  EXPECT_EQ(Status(*f), "Table: 1/1,  Records: 1/1,  Fields: 2/2");
  Close(v);

  // And a dialect 3 database on the same server keeps the quotes.
  auto& modern = Database({"create table NEW_T (ID integer)"});
  const os::Handle m = Load(Host(), modern);
  ASSERT_NE(m, 0u);
  // The dialect 3 database gets the quoted formats, `"%s"`, for both the plain and the limited
  // query.
  EXPECT_EQ(U8(TfmMainProbe::DefSelect(*Form(m))), "select * from \"%s\"");
  EXPECT_EQ(U8(TfmMainProbe::DefSelectLimit(*Form(m))), "select first %d * from \"%s\"");
}

TEST_F(Queries, TableThatCannotBeOpened) {
  // Reading B divides A by zero, so opening BROKEN fails once a row is fetched.
  const std::vector<std::string> broken = {
      "create table BROKEN (A integer, B computed by (A / 0))",
      "insert into BROKEN (A) values (1)",
      "create table GOOD (A integer)",
  };
  // As the first table: the load fails without a message.
  auto& first = Database(broken);
  // BROKEN is returned first here and fails to open, so the whole load fails and gives a zero
  // handle with no box.
  EXPECT_EQ(Load(Host(), first), 0u);
  EXPECT_TRUE(os::sim::MessageBoxes().empty()) << BoxTexts()[0];
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);

  // Chosen later: the error display shows the server's message; grid empty, status unchanged.
  auto& later = Database({"create table GOOD (A integer)", "insert into GOOD values (4)",
                          "create table BROKEN (A integer, B computed by (A / 0))",
                          "insert into BROKEN (A) values (1)"});
  // In this database GOOD comes first, so the load succeeds and BROKEN is entry 1.
  const os::Handle v = Load(Host(), later);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  const std::string status = Status(*f);
  Pick(*f, 1);
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  const std::string text = U8(os::sim::MessageBoxes()[0].text);
  EXPECT_EQ(text.rfind("EDatabaseError\r", 0), 0u) << text;
  // The server's own message text is passed through into the box.
  EXPECT_NE(text.find("divide by zero"), std::string::npos) << text;
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].caption), "Tarnwick Error");
  EXPECT_FALSE(f->ZQuery1->Active());
  EXPECT_EQ(f->DBGrid->Columns().Count(), 0);
  EXPECT_EQ(Status(*f), status);
  // The chooser stays on the table that failed, and its query stays in the query line.
  EXPECT_EQ(f->comboTables->ItemIndex(), 1);
  EXPECT_EQ(U8(f->edQuery->Text()), "select * from \"BROKEN\"\r\n");
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);
  // The good table still opens.
  Pick(*f, 0);
  // Opening GOOD after the failure works, showing its one row.
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 1/1,  Fields: 1/1");
}

TEST_F(Queries, TableChooserAndTableListFollowEachOther) {
  auto& db = Database({"create table A1 (X integer)", "create table A2 (X integer, Y integer)",
                       "insert into A2 values (1, 2)", "create table A3 (X integer)"});
  // The setting shows the side list of tables, which this test needs to click in.
  Settings("ShowTablesPanel=1\n");
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  ASSERT_TRUE(f->lbxTables->Visible());

  // A click in the side list moves the chooser to the same index and opens A2, with its one row
  // and two fields.
  PickInList(*f, 1);
  EXPECT_EQ(f->comboTables->ItemIndex(), 1);
  EXPECT_EQ(f->lbxTables->ItemIndex(), 1);
  EXPECT_EQ(U8(f->edQuery->Text()), "select * from \"A2\"\r\n");
  EXPECT_EQ(Status(*f), "Table: 2/3,  Records: 1/1,  Fields: 2/2");
  EXPECT_EQ(TfmMainProbe::DefColumnsCount(*f), 2);

  // Choosing in the chooser moves the side list in turn.
  Pick(*f, 2);
  EXPECT_EQ(f->lbxTables->ItemIndex(), 2);
  EXPECT_EQ(Status(*f), "Table: 3/3,  Records: 0/0,  Fields: 1/1");
}

// The side list is hidden by default but still follows the chooser.
TEST_F(Queries, ChoosingInTheChooserMovesTheHiddenList) {
  auto& db = Database({"create table A1 (X integer)", "create table A2 (X integer)"});
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  ASSERT_FALSE(f->lbxTables->Visible());
  Pick(*f, 1);
  EXPECT_EQ(f->lbxTables->ItemIndex(), 1);
}

// Dragging the scroll thumb moves the current record along, not only when the thumb is let go.
TEST_F(Queries, ScrollThumbMovesTheRowsWhileDragged) {
  // The block inserts IDs 1 to 100, so a record number and the ID it shows are the same.
  auto& db = Database({"create table T (ID integer)",
                       "execute block as declare i integer = 1; begin while (i <= 100) do begin "
                       "insert into T values (:i); i = i + 1; end end"});
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  ASSERT_EQ(f->ZQuery1->RecNo(), 1);
  const os::Handle grid = f->DBGrid->Handle();
  // The scroll code goes in the low word and the thumb position in the high word; with 100 rows,
  // position 50 lands on record 50.
  os::SendMessage(grid, os::wmVScroll, grid::SB_THUMBTRACK | (50u << 16), 0);
  EXPECT_EQ(f->ZQuery1->RecNo(), 50);
  EXPECT_EQ(U8(f->ZQuery1->Fields()[0]->AsString()), "50");
  os::SendMessage(grid, os::wmVScroll, grid::SB_THUMBPOSITION | (70u << 16), 0);
  EXPECT_EQ(f->ZQuery1->RecNo(), 70);
  // The end of the drag leaves the record where the last thumb message put it.
  os::SendMessage(grid, os::wmVScroll, grid::SB_ENDSCROLL, 0);
  EXPECT_EQ(f->ZQuery1->RecNo(), 70);
}

}  // namespace
}  // namespace e2e
