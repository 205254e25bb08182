// Dataset navigation, bookmarks, events, and what data links are told.
#include <vector>

#include "data_test_util.h"

namespace twtest {
namespace {

// The suite shares one StandardDatabase, created once before its first test and deleted after its
// last, and each test opens its own queries on that database's connection.
class DataSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db_ = new StandardDatabase(); }
  static void TearDownTestSuite() { delete db_; }
  // Returns a query that is already open, so callers can read fields and navigate at once.
  std::unique_ptr<data::TZQuery> Open(const std::string& sql) {
    return OpenQuery(db_->Connection(), sql);
  }
  static StandardDatabase* db_;
};
// Stays null until SetUpTestSuite runs, so no test may reach the database from a static
// initializer.
StandardDatabase* DataSet::db_ = nullptr;

TEST_F(DataSet, Navigation) {
  // The rows of ALL_TYPES have IDs 1, 2 and 3, and ordering by ID makes the record numbers match
  // them.
  auto q = Open("select ID from ALL_TYPES order by ID");
  data::TField* id = q->Fields()[0];
  EXPECT_EQ(q->RecordCount(), 3);
  EXPECT_TRUE(q->Bof());
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->RecNo(), 1);
  std::vector<int> seen;
  // Each ID is read before Next. The third Next sets Eof but leaves RecNo on record 3, so Eof is a
  // flag and not a fourth position.
  for (; !q->Eof(); q->Next()) seen.push_back(id->AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q->RecNo(), 3);  // Eof stays on the last record
  q->Prior();
  EXPECT_EQ(id->AsInteger(), 2);
  EXPECT_FALSE(q->Eof());
  q->First();
  EXPECT_TRUE(q->Bof());
  // Prior on the first record raises nothing and keeps RecNo at 1.
  q->Prior();
  EXPECT_TRUE(q->Bof());
  EXPECT_EQ(q->RecNo(), 1);
  q->Last();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(id->AsInteger(), 3);
  // MoveBy stops at the ends and tells how far it went.
  q->First();
  // From record 1 only two steps are possible, so MoveBy(10) returns 2 and not 10. From record 3,
  // MoveBy(-10) returns -2 in the same way.
  EXPECT_EQ(q->MoveBy(10), 2);
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->MoveBy(-10), -2);
  EXPECT_TRUE(q->Bof());
  EXPECT_EQ(q->MoveBy(1), 1);
  EXPECT_EQ(id->AsInteger(), 2);
  // RecNo jumps; out of range it stops at the ends.
  q->SetRecNo(3);
  EXPECT_EQ(id->AsInteger(), 3);
  EXPECT_FALSE(q->Eof());
  // Out-of-range record numbers are clamped: 99 becomes 3 and -5 becomes 1.
  q->SetRecNo(99);
  EXPECT_EQ(q->RecNo(), 3);
  q->SetRecNo(-5);
  EXPECT_EQ(q->RecNo(), 1);
}

TEST_F(DataSet, EmptyResult) {
  // `where 1 = 0` gives an open dataset with all 23 columns and no rows. RecNo 0 means there is no
  // current record, and Bof and Eof both hold.
  auto q = Open("select * from ALL_TYPES where 1 = 0");
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(q->RecordCount(), 0);
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_TRUE(q->Eof());
  EXPECT_TRUE(q->Bof());
  EXPECT_EQ(q->RecNo(), 0);
  EXPECT_EQ(q->FieldCount(), 23);
  // Navigating an empty dataset raises nothing, and RecNo stays 0.
  q->Next();
  q->Last();
  q->SetRecNo(1);
  EXPECT_EQ(q->RecNo(), 0);
  // With no current record, fields read as null and as empty text.
  EXPECT_TRUE(q->Fields()[0]->IsNull());
  EXPECT_EQ(U8(q->Fields()[1]->AsString()), "");
  EXPECT_TRUE(q->GetBookmark().Empty());
  // The 23 fields take indexes 0 to 22. Index 23 and index -1 both raise EListError rather than
  // giving null.
  EXPECT_THROW(q->Fields()[23], ui::EListError);
  EXPECT_THROW(q->Fields()[-1], ui::EListError);
}

TEST_F(DataSet, ClosedDataSet) {
  auto q = Open("select ID from ALL_TYPES");
  // Closing drops the field count, the record count and the memory usage to zero. SetActive(true)
  // later reopens the same SQL.
  q->Close();
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(q->FieldCount(), 0);
  EXPECT_EQ(q->RecordCount(), 0);
  EXPECT_EQ(q->MemoryUsage(), 0u);
  EXPECT_THROW(q->Next(), ui::EDatabaseError);
  q->SetActive(true);
  EXPECT_EQ(q->RecordCount(), 3);
}

TEST_F(DataSet, Bookmarks) {
  auto q = Open("select ID from ALL_TYPES order by ID");
  q->SetRecNo(3);
  data::TBookmark b = q->GetBookmark();
  EXPECT_TRUE(q->BookmarkValid(b));
  q->First();
  q->GotoBookmark(b);
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_EQ(q->Fields()[0]->AsInteger(), 3);
  // FreeBookmark empties the bookmark it is given, and an empty bookmark is then reported as
  // invalid.
  q->FreeBookmark(b);
  EXPECT_TRUE(b.Empty());
  EXPECT_FALSE(q->BookmarkValid(b));
  // A bookmark holding 17, which this dataset never gave out, raises EDatabaseError and leaves the
  // current record on 3.
  EXPECT_THROW(q->GotoBookmark(data::TBookmark{17}), ui::EDatabaseError);
  EXPECT_EQ(q->RecNo(), 3);
}

TEST_F(DataSet, FilterAndSortAreKept) {
  auto q = Open("select ID from ALL_TYPES order by ID");
  q->SetRecNo(2);
  q->SetFilter(u"ID > 1");
  q->SetFiltered(true);
  // Filter, Filtered and SortedFields keep their text exactly as set, trailing "; " included, and
  // the filter text survives a close and reopen.
  q->SetSortedFields(u"ID DESC; ");
  EXPECT_EQ(U8(q->Filter()), "ID > 1");
  EXPECT_TRUE(q->Filtered());
  EXPECT_EQ(U8(q->SortedFields()), "ID DESC; ");
  // The current record stays current while the rows on show change.
  EXPECT_EQ(q->RecNo(), 2);
  q->Close();
  q->Open();
  EXPECT_EQ(U8(q->Filter()), "ID > 1");
}

TEST_F(DataSet, EventsOfOpenScrollAndClose) {
  // Built by hand rather than with OpenQuery so that the handlers are attached before the first
  // Open.
  data::TZQuery q(nullptr);
  q.SetConnection(&db_->Connection());
  q.SQL().SetText(u"select ID from ALL_TYPES order by ID");
  std::vector<std::string> events;
  // AfterOpen already sees RecordCount 3, so it fires once the rows are fetched.
  q.AfterOpen = [&](data::TDataSet* d) {
    events.push_back("AfterOpen " + std::to_string(d->RecordCount()));
  };
  q.AfterScroll = [&](data::TDataSet* d) { events.push_back("AfterScroll " + std::to_string(d->RecNo())); };
  // BeforeClose still sees the dataset active; AfterClose sees it closed.
  q.BeforeClose = [&](data::TDataSet* d) { events.push_back(std::string("BeforeClose ") + (d->Active() ? "active" : "closed")); };
  q.AfterClose = [&](data::TDataSet* d) { events.push_back(std::string("AfterClose ") + (d->Active() ? "active" : "closed")); };
  q.Open();
  q.Next();
  q.Last();
  q.Next();  // at Eof already: no scroll
  q.Close();
  // Open fires AfterOpen and then AfterScroll on record 1. Next gives 2 and Last gives 3, and the
  // final Next, already at Eof, fires nothing.
  EXPECT_EQ(Joined(events),
            "AfterOpen 3, AfterScroll 1, AfterScroll 2, AfterScroll 3, BeforeClose active, "
            "AfterClose closed");
  // A failed open fires nothing.
  events.clear();
  // The table NOPE does not exist, so Open raises before any event fires.
  q.SQL().SetText(u"select * from NOPE");
  EXPECT_THROW(q.Open(), ui::EDatabaseError);
  EXPECT_EQ(Joined(events), "");
}

TEST_F(DataSet, DataLinksFollowTheDataSet) {
  data::TZQuery q(nullptr);
  q.SetConnection(&db_->Connection());
  q.SQL().SetText(u"select ID from ALL_TYPES order by ID");
  data::TDataSource source(nullptr);
  RecordingLink link;
  // The link is attached before the source gets its dataset, and it still reaches the dataset
  // through the source.
  link.SetDataSource(&source);
  source.SetDataSet(&q);
  EXPECT_EQ(link.DataSet(), &q);
  EXPECT_FALSE(link.Active());
  link.events.clear();
  q.Open();
  EXPECT_TRUE(link.Active());
  q.Next();
  q.Last();
  q.Last();
  q.SetRecNo(1);
  q.SetFiltered(true);
  q.SetSortedFields(u"ID DESC; ");
  q.Close();
  // Trace: Open gives "active". Next (1 to 2) and Last (2 to 3) each give "scrolled 1". The second
  // Last does not move and is silent. SetRecNo(1) gives "scrolled -2". SetFiltered and
  // SetSortedFields each give "changed". Close gives "active" again.
  EXPECT_EQ(Joined(link.events),
            "active, scrolled 1, scrolled 1, scrolled -2, changed, changed, active");
}

TEST_F(DataSet, DisabledControlsTellOnceWhenEnabledAgain) {
  auto q = Open("select ID from ALL_TYPES order by ID");
  data::TDataSource source(nullptr);
  source.SetDataSet(q.get());
  RecordingLink link;
  link.SetDataSource(&source);
  link.events.clear();

  // DisableControls nests, so two calls need two EnableControls before links hear anything.
  q->DisableControls();
  q->DisableControls();
  EXPECT_TRUE(q->ControlsDisabled());
  q->Next();
  q->Last();
  q->SetFiltered(true);
  q->EnableControls();
  EXPECT_TRUE(q->ControlsDisabled());
  EXPECT_EQ(Joined(link.events), "");
  // The scrolls and the filter change made while disabled reach the link as a single "changed".
  q->EnableControls();
  EXPECT_FALSE(q->ControlsDisabled());
  EXPECT_EQ(Joined(link.events), "changed");
  // An extra EnableControls does not push the count below zero and reports nothing.
  q->EnableControls();  // unbalanced: nothing more
  EXPECT_FALSE(q->ControlsDisabled());
  EXPECT_EQ(Joined(link.events), "changed");

  // Closed and opened again meanwhile: the link learns both.
  link.events.clear();
  q->DisableControls();
  q->Close();
  q->Open();
  // A close and an open while disabled are reported as "active" and then "changed".
  q->EnableControls();
  EXPECT_EQ(Joined(link.events), "active, changed");
  // Closed meanwhile: only that.
  link.events.clear();
  q->DisableControls();
  q->Close();
  // A close alone while disabled is reported only as "active", with no "changed".
  q->EnableControls();
  EXPECT_EQ(Joined(link.events), "active");
}

TEST_F(DataSet, LinksAndSourcesLetGoOfEachOther) {
  auto q = Open("select ID from ALL_TYPES");
  auto source = std::make_unique<data::TDataSource>(nullptr);
  source->SetDataSet(q.get());
  auto link = std::make_unique<RecordingLink>();
  // This link's events are not cleared, so attaching to an already open dataset records "active"
  // first.
  link->SetDataSource(source.get());
  // A link that goes away is no longer told.
  auto second = std::make_unique<RecordingLink>();
  second->SetDataSource(source.get());
  second.reset();
  q->Next();
  EXPECT_EQ(Joined(link->events), "active, scrolled 1");
  // The dataset goes away: the link hears it, and the source points nowhere.
  q.reset();
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(Joined(link->events), "active, scrolled 1, active");
  EXPECT_FALSE(link->Active());
  // The source goes away: the link points nowhere.
  source.reset();
  EXPECT_EQ(link->DataSource(), nullptr);
}

}  // namespace
}  // namespace twtest
