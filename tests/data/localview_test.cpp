// The dataset's local filter and sort on the rows of a real query: which records are on show
// and in which order, the current record across changes, what listeners hear, texts that do
// not parse, and the settings across a reopen.
#include <functional>
#include <vector>

#include "data_test_util.h"

namespace twtest {
namespace {

// PEOPLE, in ID order (storage order of "order by ID"):
//   ID NAME       BORN        SCORE   RATE  PRICE  STAMP                     TM          NOTE         PIC   OK
//   1  Smith      1990-05-17  1.5     0.1   12.50  2020-03-06 14:05:09       10:15:30.1  first note   x00   true
//   2  smith      2000-02-29  0.1+0.2 2.5   -0.05  2020-03-06 00:00:00       10:16:00    Second             false
//   3  O'Neil     1990-05-17  3             12.50  2020-03-07 00:00:00                                      true
//   4  O'Neill                0.3     0.1          2020-03-05 23:59:59.9999              note 4
//   5             1858-11-17          7     0                                                               false
//   6  Zebra      2000-02-29  -2.25         99.99  2021-01-01 10:00:00                   zebra note         true
//   7  Ärger      1990-05-17  10      0.1   1.00   2020-03-06 23:59:59
//   8  100% sure              -0.5    1.5   0.01                                         ''                 false
//   9  ''         2000-01-01  0                    2020-03-06 12:00:00
//   10 o'neil     1990-05-17
// (blank: null). SCRATCH (ID integer): 1, 2.
class LocalView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new TempDatabase();
    db_->Exec({
        "create table PEOPLE (ID integer not null primary key, NAME varchar(30), BORN date, "
        "SCORE double precision, RATE float, PRICE numeric(9,2), STAMP timestamp, TM time, "
        "NOTE blob sub_type text, PIC blob sub_type binary, OK boolean)",
        "create table SCRATCH (ID integer)",
    });
    db_->Exec({
        "insert into PEOPLE values (1, 'Smith', '1990-05-17', 1.5, 0.1, 12.50, "
        "'2020-03-06 14:05:09', '10:15:30.1', 'first note', x'00', true)",
        "insert into PEOPLE values (2, 'smith', '2000-02-29', 0.1e0 + 0.2e0, 2.5, -0.05, "
        "'2020-03-06 00:00:00', '10:16:00', 'Second', null, false)",
        "insert into PEOPLE values (3, 'O''Neil', '1990-05-17', 3, null, 12.5, "
        "'2020-03-07 00:00:00', null, null, null, true)",
        "insert into PEOPLE values (4, 'O''Neill', null, 0.3, 0.1, null, "
        "'2020-03-05 23:59:59.9999', null, 'note 4', null, null)",
        "insert into PEOPLE values (5, null, '1858-11-17', null, 7, 0, null, null, null, null, false)",
        "insert into PEOPLE values (6, 'Zebra', '2000-02-29', -2.25, null, 99.99, "
        "'2021-01-01 10:00:00', null, 'zebra note', null, true)",
        "insert into PEOPLE values (7, '\xC3\x84rger', '1990-05-17', 10, 0.1, 1, "
        "'2020-03-06 23:59:59', null, null, null, null)",
        "insert into PEOPLE values (8, '100% sure', null, -0.5, 1.5, 0.01, null, null, '', null, false)",
        "insert into PEOPLE values (9, '', '2000-01-01', 0, null, null, '2020-03-06 12:00:00', "
        "null, null, null, null)",
        "insert into PEOPLE (ID, NAME, BORN) values (10, 'o''neil', '1990-05-17')",
        "insert into SCRATCH values (1)",
        "insert into SCRATCH values (2)",
    });
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }

  static std::unique_ptr<data::TZQuery> People() {
    return OpenQuery(db_->Connection(), "select * from PEOPLE order by ID");
  }

  static TempDatabase* db_;
};
TempDatabase* LocalView::db_ = nullptr;

// The IDs of the records on show, in order, read without moving the current record.
std::string Ids(const data::TDataSet& q) {
  const data::TField* id = q.FieldByName(u"ID");
  std::string out;
  for (int n = 1; n <= q.RecordCount(); ++n)
    out += (out.empty() ? "" : " ") + std::to_string(id->AsIntegerAt(q.RowOfRecNo(n)));
  return out;
}

int CurrentId(const data::TDataSet& q) { return q.FieldByName(u"ID")->AsInteger(); }

// The class name of what `f` raised; "" when nothing was.
std::string RaisedClass(const std::function<void()>& f) {
  try {
    f();
  } catch (const ui::Exception& e) {
    return U8(e.ClassName());
  }
  return "";
}

TEST_F(LocalView, FilterKeepsTheRowsThatPass) {
  struct Case {
    const char16_t* filter;
    const char* ids;
  };
  const Case cases[] = {
      // Text: LIKE ignores case and takes "*" as its wildcard ("*%" a literal %); "=" is exact.
      {u"NAME LIKE 'smith'", "1 2"},
      {u"NAME = 'Smith'", "1"},
      {u"NAME LIKE '*eil*'", "3 4 10"},
      {u"NAME LIKE '100*% *'", "8"},
      {u"NAME = ''", "9"},
      {u"NAME IS NULL", "5"},
      {u"NOT (NAME LIKE '*i*')", "6 7 8 9"},  // a null name is neither
      // The value filter of O'Neil as the grid's adapter writes it: that row and only that one.
      {u"NAME = 'O''Neil'", "3"},
      {u"\"name\" = 'Zebra'", "6"},
      // Two columns' filters as the adapter joins them.
      {u"NAME LIKE '*eil*' AND (BORN = '1990-05-17' OR BORN IS NULL)", "3 4 10"},
      // Integers.
      {u"ID >= 3 AND ID < 6", "3 4 5"},
      {u"ID IN (2, 7, 99)", "2 7"},
      {u"ID = 2.5", ""},
      // Dates, date-times (a day stands for all of it), times (a minute for all of it).
      {u"BORN = '1990-05-17'", "1 3 7 10"},
      {u"BORN < '1900-01-01'", "5"},
      {u"STAMP = '2020-03-06'", "1 2 7 9"},
      {u"STAMP > '2020-03-06'", "3 6"},
      {u"TM = '10:15'", "1"},
      {u"TM > '10:15'", "2"},
      // Floats at the 15 digits the grid shows; FLOAT columns at their own shortest text.
      {u"SCORE = 0.3", "2 4"},
      {u"SCORE > 1", "1 3 7"},
      {u"RATE = 0.1", "1 4 7"},
      // Decimals exactly.
      {u"PRICE = 12.5", "1 3"},
      {u"PRICE < 0", "2"},
      {u"PRICE = 0.01", "8"},
      // Booleans, memos, binary blobs (null or not only).
      {u"OK = TRUE", "1 3 6"},
      {u"OK = FALSE OR OK IS NULL", "2 4 5 7 8 9 10"},
      {u"NOTE LIKE '*note*'", "1 4 6"},
      {u"PIC IS NOT NULL", "1"},
  };
  auto q = People();
  q->SetFiltered(true);
  for (const Case& c : cases) {
    try {
      q->SetFilter(c.filter);
    } catch (const ui::Exception& e) {
      ADD_FAILURE() << U8(c.filter) << " raised " << e.what();
      continue;
    }
    EXPECT_EQ(Ids(*q), c.ids) << U8(c.filter);
    EXPECT_EQ(q->IsEmpty(), *c.ids == 0) << U8(c.filter);
  }
}

TEST_F(LocalView, SortOrdersTheRowsOnShow) {
  struct Case {
    const char16_t* sortedFields;
    const char* ids;
  };
  const Case cases[] = {
      // Nulls first ascending, last descending; text ignoring case, capitals first among
      // texts equal but for case, letters beyond English after z.
      {u"NAME ASC; ", "5 9 8 3 10 4 1 2 6 7"},
      {u"NAME DESC; ", "7 6 2 1 4 10 3 8 9 5"},
      {u"BORN DESC; NAME ASC; ", "2 6 9 3 10 1 7 5 8 4"},
      {u"OK ASC; SCORE DESC", "7 4 9 10 2 8 5 3 1 6"},
      // Equal values keep their order.
      {u"PRICE ASC; ", "4 9 10 2 5 8 7 1 3 6"},
      {u"STAMP DESC; ", "6 3 7 1 9 2 4 5 8 10"},
      {u"ID DESC; ", "10 9 8 7 6 5 4 3 2 1"},
      {u"", "1 2 3 4 5 6 7 8 9 10"},
  };
  auto q = People();
  for (const Case& c : cases) {
    q->SetSortedFields(c.sortedFields);
    EXPECT_EQ(Ids(*q), c.ids) << U8(c.sortedFields);
  }
}

TEST_F(LocalView, FilterAndSortTogether) {
  auto q = People();
  // Sorted first, then filtered: the filter keeps the sorted order.
  q->SetSortedFields(u"NAME ASC; ");
  q->SetFilter(u"ID > 3");
  q->SetFiltered(true);
  EXPECT_EQ(Ids(*q), "5 9 8 10 4 6 7");
  q->SetFiltered(false);
  EXPECT_EQ(Ids(*q), "5 9 8 3 10 4 1 2 6 7");
  // Filtered first, then sorted; then the filter goes and every row is sorted.
  q->SetSortedFields(u"");
  q->SetFiltered(true);
  q->SetSortedFields(u"NAME DESC; ");
  EXPECT_EQ(Ids(*q), "7 6 4 10 8 9 5");
  q->SetFilter(u"ID < 4");
  EXPECT_EQ(Ids(*q), "2 1 3");
  q->SetFiltered(false);
  EXPECT_EQ(Ids(*q), "7 6 2 1 4 10 3 8 9 5");
  q->SetSortedFields(u"");
  EXPECT_EQ(Ids(*q), "1 2 3 4 5 6 7 8 9 10");
  EXPECT_EQ(U8(q->Filter()), "ID < 4");
}

TEST_F(LocalView, RecordCountAndNavigationFollowTheFilter) {
  auto q = People();
  q->SetRecNo(5);
  const data::TBookmark five = q->GetBookmark();
  q->SetFilter(u"BORN = '1990-05-17'");
  q->SetFiltered(true);
  EXPECT_EQ(q->RecordCount(), 4);
  EXPECT_EQ(Ids(*q), "1 3 7 10");
  EXPECT_EQ(q->RecNo(), 1);  // ID 5 is not on show: the first record is current
  EXPECT_EQ(CurrentId(*q), 1);
  EXPECT_TRUE(q->Bof());
  q->Last();
  EXPECT_EQ(q->RecNo(), 4);
  EXPECT_EQ(CurrentId(*q), 10);
  q->Prior();
  EXPECT_EQ(CurrentId(*q), 7);
  EXPECT_EQ(q->MoveBy(5), 1);
  EXPECT_TRUE(q->Eof());
  q->SetRecNo(2);
  EXPECT_EQ(CurrentId(*q), 3);
  EXPECT_FALSE(q->BookmarkValid(five));
  EXPECT_THROW(q->GotoBookmark(five), ui::EDatabaseError);
  EXPECT_EQ(CurrentId(*q), 3);
  // Nothing passes.
  q->SetFilter(u"ID > 100");
  EXPECT_EQ(q->RecordCount(), 0);
  EXPECT_EQ(q->RecNo(), 0);
  EXPECT_TRUE(q->Eof());
  EXPECT_TRUE(q->Bof());
  EXPECT_TRUE(q->FieldByName(u"ID")->IsNull());
  q->Next();
  EXPECT_EQ(q->RecNo(), 0);
  // Off again: every row, the first current.
  q->SetFiltered(false);
  EXPECT_EQ(q->RecordCount(), 10);
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_TRUE(q->BookmarkValid(five));
}

TEST_F(LocalView, CurrentRecordStaysWhileOnShow) {
  auto q = People();
  q->SetRecNo(7);
  ASSERT_EQ(CurrentId(*q), 7);
  q->SetFilter(u"ID > 3");
  q->SetFiltered(true);
  EXPECT_EQ(CurrentId(*q), 7);
  EXPECT_EQ(q->RecNo(), 4);
  q->SetSortedFields(u"NAME ASC; ");  // 5 9 8 10 4 6 7
  EXPECT_EQ(CurrentId(*q), 7);
  EXPECT_EQ(q->RecNo(), 7);
  EXPECT_FALSE(q->Eof());
  q->SetRecNo(2);
  q->SetSortedFields(u"NAME DESC; ");  // 7 6 4 10 8 9 5
  EXPECT_EQ(CurrentId(*q), 9);
  EXPECT_EQ(q->RecNo(), 6);
  // The current record leaves the view: the first record is current.
  q->SetFilter(u"ID < 5");  // 2 1 4 3
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(CurrentId(*q), 2);
  EXPECT_TRUE(q->Bof());
  q->SetRecNo(3);
  q->SetFiltered(false);  // 7 6 2 1 4 ...
  EXPECT_EQ(CurrentId(*q), 4);
  EXPECT_EQ(q->RecNo(), 5);
}

TEST_F(LocalView, FilteredStaysOnWithAnEmptyFilter) {
  auto q = People();
  q->SetFilter(u"ID > 3");
  q->SetFiltered(true);
  EXPECT_EQ(q->RecordCount(), 7);
  for (const char16_t* empty : {u"", u"   "}) {
    q->SetFilter(empty);
    EXPECT_TRUE(q->Filtered());
    EXPECT_EQ(q->RecordCount(), 10) << "filter '" << U8(empty) << "'";
    q->SetFilter(u"ID > 3");
    EXPECT_EQ(q->RecordCount(), 7);
  }
  // A filter text set while Filtered is off waits, unparsed, until it goes on.
  q->SetFiltered(false);
  q->SetFilter(u"ID <");
  EXPECT_EQ(q->RecordCount(), 10);
  EXPECT_EQ(U8(q->Filter()), "ID <");
  EXPECT_EQ(RaisedClass([&] { q->SetFiltered(true); }), "EDatabaseError");
  EXPECT_FALSE(q->Filtered());
  EXPECT_EQ(q->RecordCount(), 10);
}

TEST_F(LocalView, TextsThatDoNotParseChangeNothing) {
  struct Case {
    const char16_t* filter;  // set as the filter when not null
    const char16_t* sortedFields;  // else as the sort
    const char* error;
  };
  const Case cases[] = {
      {u"NAME =", nullptr, "EDatabaseError"},
      {u"NOPE = 1", nullptr, "EDatabaseError"},
      {u"NAME = 'open", nullptr, "EDatabaseError"},
      {u"ID = 'abc'", nullptr, "EConvertError"},
      {u"ID = 1.5e", nullptr, "EDatabaseError"},
      {u"BORN = '2020-13-45'", nullptr, "EConvertError"},
      {u"SCORE LIKE '1*'", nullptr, "EConvertError"},
      {u"PIC = 'x'", nullptr, "EConvertError"},
      {nullptr, u"NOPE ASC; ", "EDatabaseError"},
      {nullptr, u"PIC ASC; ", "EDatabaseError"},
      {nullptr, u" DESC; ", "EDatabaseError"},
  };
  auto q = People();
  data::TDataSource source(nullptr);
  source.SetDataSet(q.get());
  RecordingLink link;
  link.SetDataSource(&source);
  q->SetFilter(u"ID > 2");
  q->SetFiltered(true);
  q->SetSortedFields(u"NAME DESC; ");
  q->SetRecNo(3);
  const std::string ids = Ids(*q);
  ASSERT_EQ(ids, "7 6 4 10 3 8 9 5");
  for (const Case& c : cases) {
    const std::string what = U8(c.filter ? c.filter : c.sortedFields);
    link.events.clear();
    EXPECT_EQ(RaisedClass([&] {
                if (c.filter)
                  q->SetFilter(c.filter);
                else
                  q->SetSortedFields(c.sortedFields);
              }),
              c.error)
        << what;
    EXPECT_EQ(U8(q->Filter()), "ID > 2") << what;
    EXPECT_EQ(U8(q->SortedFields()), "NAME DESC; ") << what;
    EXPECT_TRUE(q->Filtered()) << what;
    EXPECT_EQ(Ids(*q), ids) << what;
    EXPECT_EQ(q->RecNo(), 3) << what;
    EXPECT_EQ(CurrentId(*q), 4) << what;
    EXPECT_EQ(Joined(link.events), "") << what;
  }
}

TEST_F(LocalView, ListenersHearEachChangeOnce) {
  auto q = People();
  data::TDataSource source(nullptr);
  source.SetDataSet(q.get());
  RecordingLink link;
  link.SetDataSource(&source);
  link.events.clear();

  q->SetFilter(u"ID > 3");  // Filtered off: the view stays
  EXPECT_EQ(Joined(link.events), "");
  q->SetFiltered(true);
  q->SetFilter(u"ID > 4");
  q->SetFilter(u"ID > 4");  // the same text
  q->SetSortedFields(u"NAME ASC; ");
  q->SetFiltered(false);
  EXPECT_EQ(Joined(link.events), "changed, changed, changed, changed");

  // Disabled controls: nothing until they are enabled again, and then one notification.
  link.events.clear();
  q->DisableControls();
  q->SetFiltered(true);
  q->SetFilter(u"ID > 8");
  q->SetSortedFields(u"");
  EXPECT_EQ(Joined(link.events), "");
  q->EnableControls();
  EXPECT_EQ(Joined(link.events), "changed");
  EXPECT_EQ(Ids(*q), "9 10");
}

TEST_F(LocalView, SettingsAcrossReopen) {
  auto q = People();
  q->SetFilter(u"ID > 3");
  q->SetFiltered(true);
  q->SetSortedFields(u"NAME DESC; ");
  q->Close();
  // What the viewer does before every open: the filter's text stays, the rest goes.
  q->SetFiltered(false);
  q->SetSortedFields(u"");
  q->Open();
  EXPECT_EQ(U8(q->Filter()), "ID > 3");
  EXPECT_FALSE(q->Filtered());
  EXPECT_EQ(q->RecordCount(), 10);
  EXPECT_EQ(Ids(*q), "1 2 3 4 5 6 7 8 9 10");
  // Settings made while closed apply at the open.
  q->Close();
  q->SetFiltered(true);
  q->SetSortedFields(u"ID DESC; ");
  q->Open();
  EXPECT_EQ(Ids(*q), "10 9 8 7 6 5 4");
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(CurrentId(*q), 10);
  // A text stored while closed that does not parse keeps the dataset from opening.
  q->Close();
  q->SetFilter(u"NOPE = 1");
  EXPECT_EQ(RaisedClass([&] { q->Open(); }), "EDatabaseError");
  EXPECT_FALSE(q->Active());
  q->SetFilter(u"");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 10);
}

TEST_F(LocalView, WorksOnTheRowsHeldWithoutAskingTheServer) {
  auto q = OpenQuery(db_->Connection(), "select ID from SCRATCH order by ID");
  db_->Exec("insert into SCRATCH values (3)");
  q->SetSortedFields(u"ID DESC; ");
  q->SetFilter(u"ID >= 0");
  q->SetFiltered(true);
  EXPECT_EQ(Ids(*q), "2 1");
  q->SetFilter(u"ID = 3");
  EXPECT_EQ(q->RecordCount(), 0);
  q->SetFiltered(false);
  q->SetSortedFields(u"");
  EXPECT_EQ(Ids(*q), "1 2");
  db_->Exec("delete from SCRATCH where ID = 3");
}

}  // namespace
}  // namespace twtest
