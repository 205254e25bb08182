// Blob contents read when asked for, the transaction that keeps them readable, and the
// connection to servers that do not know the character set UTF8.
#include <dlfcn.h>

#include "data/fbsession.h"
#include "data_test_util.h"

namespace twtest {
namespace {

// A table of `rows` rows, each with a text blob and a binary blob of `kb` KB (a power of two):
// the text "row N" then lines of 64 bytes ("abc...", CR LF), the bytes 0 to 255 over and over.
void MakeBlobTable(TempDatabase& db, int rows, int kb) {
  int doublings = 0;
  while ((64 << doublings) < kb * 1024) ++doublings;
  db.Exec("create table T (ID integer, M blob sub_type text, B blob sub_type binary)");
  db.Exec(
      "execute block as declare r integer = 0; declare i integer = 0; declare m blob sub_type text;"
      " declare b blob sub_type binary; declare chunk varchar(256) character set octets = '';"
      " begin"
      "  m = rpad('abc', 62, '.') || ascii_char(13) || ascii_char(10);"
      "  b = ''; while (i < 256) do begin chunk = chunk || ascii_char(i); i = i + 1; end"
      "  i = 0; while (i < " + std::to_string(doublings) + ") do begin m = m || m; i = i + 1; end"
      "  b = chunk; i = 0; while (i < " + std::to_string(doublings - 2) + ") do begin b = b || b; i = i + 1; end"
      "  while (r < " + std::to_string(rows) + ") do begin"
      "   insert into T values (:r, 'row ' || :r || ascii_char(13) || ascii_char(10) || :m, :b);"
      "   r = r + 1; end"
      " end");
  db.Disconnect();
}

data::TZConnection& Connect(data::TZConnection& c, const TempDatabase& db) {
  c.SetDatabase(db.Path());
  c.SetUser(W(TempDatabase::kUser));
  c.SetPassword(W(TempDatabase::kPassword));
  c.Connect();
  return c;
}

int AttachmentId(data::TZConnection& c) {
  return std::stoi(ScalarText(c, "select current_connection from rdb$database"));
}

// The transactions that attachment `id` has open, as another attachment sees them.
int OpenTransactions(data::TZConnection& observer, int id) {
  return std::stoi(ScalarText(
      observer, "select count(*) from mon$transactions where mon$attachment_id = " + std::to_string(id)));
}

TEST(Blobs, LargeBlobsAreReadWhenAskedFor) {
  TempDatabase db;
  MakeBlobTable(db, 20, 256);
  auto q = OpenQuery(db.Connection(), "select * from T order by ID");
  ASSERT_EQ(q->RecordCount(), 20);
  // About 10 MB of blobs: the dataset keeps their ids only.
  EXPECT_LT(q->MemoryUsage(), 4096u) << q->MemoryUsage();

  data::TField* m = q->FieldByName(u"M");
  data::TField* b = q->FieldByName(u"B");
  EXPECT_EQ(m->DataType(), data::ftWideMemo);
  EXPECT_EQ(b->DataType(), data::ftBlob);
  const std::int64_t row = q->RowOfRecNo(4);
  // A cell: the start of the text, bounded.
  const std::string cell = U8(m->CellTextAt(row));
  const std::string line = std::string("abc") + std::string(59, '.') + "\r\n";
  EXPECT_EQ(cell.size(), data::TField::kCellTextBytes);
  EXPECT_EQ(cell.substr(0, 7 + 64), "row 3\r\n" + line);
  // The whole content, also after a part of it was read.
  const std::string text = U8(m->AsStringAt(row));
  EXPECT_EQ(text.size(), 7u + 256 * 1024);
  EXPECT_EQ(text.substr(text.size() - 64), line);
  EXPECT_EQ(m->BlobContentAt(row), text);
  EXPECT_EQ(m->BlobPrefixAt(row, 5), "row 3");
  const std::string bytes = b->AsBytesAt(row);
  ASSERT_EQ(bytes.size(), 256u * 1024);
  for (std::size_t i = 0; i < bytes.size(); i += 4099)
    ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 256) << i;
  EXPECT_EQ(b->BlobContentAt(row), bytes);
  // Nothing of it is kept.
  EXPECT_LT(q->MemoryUsage(), 4096u) << q->MemoryUsage();
}

TEST(Blobs, CellTextIsCutAtAWholeCharacter) {
  TempDatabase db;
  db.Exec("create table T (ID integer, M blob sub_type text)");
  // "a" then 5000 two-byte letters: the cell's bytes end in the middle of one.
  db.Exec(
      "execute block as declare m blob sub_type text = 'a'; declare i integer = 0;"
      " begin while (i < 50) do begin m = m || rpad('', 100, 'é'); i = i + 1; end"
      " insert into T values (1, :m); insert into T values (2, null); insert into T values (3, 'short'); end");
  auto q = OpenQuery(db.Connection(), "select M from T order by ID");
  data::TField* m = q->Fields()[0];
  const os::String cell = m->CellTextAt(q->RowOfRecNo(1));
  ASSERT_EQ(cell.size(), 1u + (data::TField::kCellTextBytes - 1) / 2);
  EXPECT_EQ(cell[0], u'a');
  EXPECT_EQ(cell.back(), u'é');
  EXPECT_EQ(m->AsStringAt(q->RowOfRecNo(1)).size(), 5001u);
  EXPECT_EQ(U8(m->CellTextAt(q->RowOfRecNo(2))), "");
  EXPECT_TRUE(m->IsNullAt(q->RowOfRecNo(2)));
  EXPECT_EQ(U8(m->CellTextAt(q->RowOfRecNo(3))), "short");

  // A cell that shows less asks for fewer bytes: cut the same way, and told whether the
  // content goes on.
  const struct {
    int recNo;
    std::size_t maxBytes;
    std::size_t chars;
    bool more;
  } cuts[] = {
      {1, 4, 2, true},      // "a" and one whole "é" of the three bytes
      {1, 5, 3, true},      // "a", two letters
      {1, 100, 50, true},   // "a", 49 letters, then half of one
      {1, 100000, 1 + (data::TField::kCellTextBytes - 1) / 2, true},  // the cell's own bound
      {3, 4, 4, true},      // "shor"
      {3, 5, 5, false},     // the whole "short"
      {3, 64, 5, false},
      {2, 64, 0, false},    // null
  };
  for (const auto& c : cuts) {
    bool more = !c.more;
    const os::String text = m->CellTextAt(q->RowOfRecNo(c.recNo), c.maxBytes, &more);
    EXPECT_EQ(text.size(), c.chars) << c.recNo << " " << c.maxBytes;
    EXPECT_EQ(more, c.more) << c.recNo << " " << c.maxBytes;
    EXPECT_EQ(text, m->CellTextAt(q->RowOfRecNo(c.recNo)).substr(0, text.size()));
  }
}

TEST(Blobs, TheReadingTransactionLivesAsLongAsTheRows) {
  TempDatabase db;
  MakeBlobTable(db, 3, 1);
  data::TZConnection viewer(nullptr), observer(nullptr);
  Connect(viewer, db);
  Connect(observer, db);
  const int id = AttachmentId(viewer);
  EXPECT_EQ(OpenTransactions(observer, id), 0);

  data::TZQuery q(nullptr);
  q.SetConnection(&viewer);
  q.SQL().SetText(u"select * from T");
  q.Open();
  EXPECT_EQ(OpenTransactions(observer, id), 1);
  // Read-only, read committed: it does not hold back the server's garbage collection.
  EXPECT_EQ(ScalarText(observer, "select mon$read_only || ',' || mon$isolation_mode from mon$transactions"
                                 " where mon$attachment_id = " + std::to_string(id)),
            "1,2");
  q.Close();
  EXPECT_EQ(OpenTransactions(observer, id), 0);

  // Reopened: one transaction, the new one.
  q.Open();
  q.Close();
  q.Open();
  EXPECT_EQ(OpenTransactions(observer, id), 1);
  // A new statement text closes the rows and their transaction.
  q.SQL().SetText(u"select ID from T");
  EXPECT_EQ(OpenTransactions(observer, id), 0);
  // Rows without blobs need no transaction kept.
  q.Open();
  EXPECT_EQ(OpenTransactions(observer, id), 0);
  q.Close();

  // The connection going ends it too, and the table can then be dropped.
  q.SQL().SetText(u"select * from T");
  q.Open();
  viewer.Disconnect();
  EXPECT_FALSE(q.Active());
  observer.ExecuteDirect(u"drop table T");
  EXPECT_EQ(ScalarText(observer, "select count(*) from rdb$relations where rdb$relation_name = 'T'"), "0");
}

TEST(Blobs, StatementsThatChangeDataAreStillCommitted) {
  TempDatabase db;
  db.Exec("create table LOG (M blob sub_type text)");
  db.Exec(
      "create procedure WRITE_AND_READ returns (X integer, M blob sub_type text) as begin"
      " insert into LOG values ('written'); x = 1; m = 'memo of ' || x; suspend; end");
  data::TZConnection other(nullptr);
  Connect(other, db);
  // A SELECT of a procedure that writes: its change is committed, its rows are shown.
  {
    auto q = OpenQuery(db.Connection(), "select * from WRITE_AND_READ");
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(U8(q->FieldByName(u"M")->AsString()), "memo of 1");
    EXPECT_EQ(ScalarText(other, "select count(*) from LOG"), "1");
  }
  // INSERT ... RETURNING: committed, and its blob is there although its transaction is over.
  {
    auto q = OpenQuery(db.Connection(), "insert into LOG values ('returned') returning M");
    EXPECT_EQ(U8(q->Fields()[0]->AsString()), "returned");
    EXPECT_EQ(U8(q->Fields()[0]->CellTextAt(q->CurrentRow())), "returned");
    EXPECT_EQ(ScalarText(other, "select count(*) from LOG"), "2");
  }
}

TEST(Blobs, ReadingFailsClearlyWhenTheConnectionIsLost) {
  TempDatabase db;
  MakeBlobTable(db, 2, 1);
  data::TZConnection viewer(nullptr), admin(nullptr);
  Connect(viewer, db);
  Connect(admin, db);
  auto q = OpenQuery(viewer, "select * from T order by ID");
  data::TField* m = q->FieldByName(u"M");
  const std::int64_t row = q->CurrentRow();
  EXPECT_EQ(U8(m->CellTextAt(row)).substr(0, 8), "row 0\r\na");

  // Another attachment throws this one out, as an administrator or a server shutdown does.
  admin.ExecuteDirect(os::Utf8ToString("delete from mon$attachments where mon$attachment_id = " +
                                       std::to_string(AttachmentId(viewer))));
  const std::string cell = U8(m->CellTextAt(row));
  EXPECT_EQ(cell.substr(0, 8), "(error: ") << cell;
  EXPECT_GT(cell.size(), 10u) << cell;
  EXPECT_EQ(cell.back(), ')');
  const std::string message = DatabaseErrorOf([&] { m->AsStringAt(row); });
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(cell, "(error: " + message + ")");
  // The rows that were fetched are still there; closing and disconnecting raise nothing.
  EXPECT_EQ(q->FieldByName(u"ID")->AsInteger(), 0);
  q->Close();
  viewer.Disconnect();
}

TEST(Blobs, ShortTextsReadForCellsAreKeptWhileTheRowsLive) {
  TempDatabase db;
  db.Exec("create table T (ID integer, M blob sub_type text)");
  db.Exec(
      "execute block as declare m blob sub_type text = ''; declare i integer = 0;"
      " begin while (i < 100) do begin m = m || 'a long text '; i = i + 1; end"
      " insert into T values (1, 'first'); insert into T values (2, :m); end");
  data::TZConnection viewer(nullptr), admin(nullptr);
  Connect(viewer, db);
  Connect(admin, db);
  auto q = OpenQuery(viewer, "select ID, M from T order by ID");
  data::TField* m = q->FieldByName(u"M");
  const std::int64_t shortRow = q->RowOfRecNo(1), longRow = q->RowOfRecNo(2);
  const std::size_t before = q->MemoryUsage();
  EXPECT_EQ(U8(m->CellTextAt(shortRow)), "first");
  EXPECT_EQ(U8(m->CellTextAt(longRow, 20, nullptr)), "a long text a long t");
  // What is kept is counted with the dataset's memory, and it is little.
  EXPECT_GT(q->MemoryUsage(), before);
  EXPECT_LT(q->MemoryUsage(), before + 1024) << q->MemoryUsage() - before;
  // A longer start than was kept is read from the server.
  EXPECT_EQ(U8(m->CellTextAt(longRow, 24, nullptr)), "a long text a long text ");

  // Reopened after the rows changed: the new texts, not what the old rows kept.
  admin.ExecuteDirect(u"update T set M = 'changed' where ID = 1");
  EXPECT_EQ(U8(m->CellTextAt(shortRow)), "first") << "the rows read before the change";
  q->Close();
  q->Open();
  m = q->FieldByName(u"M");
  EXPECT_EQ(U8(m->CellTextAt(q->RowOfRecNo(1))), "changed");
  EXPECT_EQ(U8(m->CellTextAt(q->RowOfRecNo(2), 20, nullptr)), "a long text a long t");

  // The connection lost: the cells keep what they showed, but where the whole value is
  // needed the reading fails clearly, and so does a start that was not kept.
  admin.ExecuteDirect(os::Utf8ToString("delete from mon$attachments where mon$attachment_id = " +
                                       std::to_string(AttachmentId(viewer))));
  EXPECT_EQ(U8(m->CellTextAt(q->RowOfRecNo(1))), "changed");
  EXPECT_EQ(U8(m->CellTextAt(q->RowOfRecNo(2), 20, nullptr)), "a long text a long t");
  EXPECT_FALSE(DatabaseErrorOf([&] { m->AsStringAt(q->RowOfRecNo(1)); }).empty());
  EXPECT_FALSE(DatabaseErrorOf([&] { m->BlobContentAt(q->RowOfRecNo(2)); }).empty());
  EXPECT_EQ(U8(m->CellTextAt(q->RowOfRecNo(2))).substr(0, 8), "(error: ");
  q->Close();
  viewer.Disconnect();
}

TEST(Blobs, ReadingFailsClearlyOnceTheRowsOrTheAttachmentAreGone) {
  TempDatabase db;
  MakeBlobTable(db, 1, 1);
  const auto& client = data::fb::LoadClient(u"");
  data::fb::Session session(client);
  session.Attach(db.Path(), W(TempDatabase::kUser), W(TempDatabase::kPassword));
  data::RowStore store;
  std::vector<data::TFieldDesc> fields;
  ASSERT_TRUE(session.Run("select M from T", store, fields));
  ASSERT_TRUE(store.blobs);
  const auto reader = store.blobs;
  const std::uint64_t id = store.columns[0].Fixed<std::uint64_t>(0);
  EXPECT_EQ(reader->Read(id, 5), "row 0");
  session.Detach();
  EXPECT_EQ(DatabaseErrorOf([&] { reader->Read(id, 5); }),
            "The blob cannot be read: its rows were closed or their connection was closed.");
}

TEST(Blobs, ABlobTooLargeToHoldFailsWhereItIsNeededWhole) {
  TempDatabase db;
  MakeBlobTable(db, 1, 2);
  auto q = OpenQuery(db.Connection(), "select M, B from T");
  const std::uint64_t saved = data::MaxBlobBytes;
  data::MaxBlobBytes = 1000;
  const std::int64_t row = q->CurrentRow();
  const std::string message = DatabaseErrorOf([&] { q->Fields()[0]->AsStringAt(row); });
  const std::string bytesMessage = DatabaseErrorOf([&] { q->Fields()[1]->AsBytesAt(row); });
  const std::string cell = U8(q->Fields()[0]->CellTextAt(row));
  data::MaxBlobBytes = saved;
  EXPECT_EQ(message, "The blob is too large to be held in memory (2055 bytes).");
  EXPECT_EQ(bytesMessage, "The blob is too large to be held in memory (2048 bytes).");
  // A cell needs only the start.
  EXPECT_EQ(cell.substr(0, 8), "row 0\r\na");
}

TEST(Blobs, SortAndFilterReadTheWholeText) {
  TempDatabase db;
  db.Exec("create table T (ID integer, M blob sub_type text)");
  // The texts differ only after the bytes that a cell reads.
  db.Exec(
      "execute block as declare m blob sub_type text = ''; declare i integer = 0;"
      " begin while (i < 100) do begin m = m || rpad('', 100, 'x'); i = i + 1; end"
      " insert into T values (1, :m || 'c'); insert into T values (2, :m || 'a');"
      " insert into T values (3, :m || 'b'); end");
  auto q = OpenQuery(db.Connection(), "select * from T");
  q->SetSortedFields(u"M");
  std::string order;
  for (q->First(); !q->Eof(); q->Next()) order += U8(q->FieldByName(u"ID")->AsString());
  EXPECT_EQ(order, "231");
  q->SetFilter(u"M LIKE '*b'");
  q->SetFiltered(true);
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName(u"ID")->AsInteger(), 3);
}

// --- Servers without UTF8 --------------------------------------------------------------------

class OldServer : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = data::LoginDialogProc;
    lib_ = dlopen(TW_OLD_FBCLIENT, RTLD_NOW);
    ASSERT_NE(lib_, nullptr) << dlerror();
    attaches_ = reinterpret_cast<int (*)()>(dlsym(lib_, "old_fbclient_attaches"));
    lastCharset_ = reinterpret_cast<const char* (*)()>(dlsym(lib_, "old_fbclient_last_charset"));
  }
  void TearDown() override {
    data::LoginDialogProc = saved_;
    if (lib_) dlclose(lib_);
  }
  data::TLoginDialogProc saved_;
  void* lib_ = nullptr;
  int (*attaches_)() = nullptr;
  const char* (*lastCharset_)() = nullptr;
};

TEST_F(OldServer, ConnectsAgainInTheCharacterSetItKnowsWithoutASecondLogin) {
  StandardDatabase db;
  db.Exec("insert into ALL_TYPES (ID, C_MEMO) values (4, 'Grüße aus dem Memo')");
  db.Disconnect();
  int logins = 0;
  data::LoginDialogProc = [&](const os::String&, os::String& user, os::String& password) {
    ++logins;
    user = W(TempDatabase::kUser);
    password = W(TempDatabase::kPassword);
    return true;
  };
  data::TZConnection c(nullptr);
  c.SetLibraryLocation(W(TW_OLD_FBCLIENT));
  c.SetDatabase(db.Path());
  c.SetLoginPrompt(true);
  const int before = attaches_();
  c.Connect();
  ASSERT_TRUE(c.Connected());
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(attaches_() - before, 2);  // UTF8 refused, then NONE
  EXPECT_EQ(std::string(lastCharset_()), "NONE");
  EXPECT_EQ(c.Session().CharacterSet(), "NONE");

  // Text arrives as stored and is decoded: UTF-8 where it is well-formed, else the ANSI code
  // page (1252 here).
  auto q = OpenQuery(c, "select C_VARCHAR, C_WIN1252, C_NONE, C_MEMO from ALL_TYPES order by ID");
  EXPECT_EQ(U8(q->Fields()[0]->AsString()), "Grüße, 日本 ✓");
  EXPECT_EQ(U8(q->Fields()[1]->AsString()), "é€");
  EXPECT_EQ(U8(q->Fields()[2]->AsString()), "café");
  q->Last();
  EXPECT_EQ(U8(q->Fields()[3]->AsString()), "Grüße aus dem Memo");
  EXPECT_EQ(U8(q->Fields()[3]->CellTextAt(q->CurrentRow())), "Grüße aus dem Memo");
  EXPECT_EQ(ScalarText(c, "select count(*) from rdb$relations where rdb$relation_name = 'ALL_TYPES'"), "1");
}

TEST_F(OldServer, AFailedRetryReportsItsOwnError) {
  StandardDatabase db;
  db.Disconnect();
  data::TZConnection c(nullptr);
  c.SetLibraryLocation(W(TW_OLD_FBCLIENT));
  c.SetDatabase(db.Path());
  c.SetUser(u"SYSDBA");
  c.SetPassword(u"wrong");
  const int before = attaches_();
  // The embedded engine takes any password; a file that is not there is refused all the same.
  c.SetDatabase(db.Path() + u".missing");
  const std::string message = DatabaseErrorOf([&] { c.Connect(); });
  EXPECT_NE(message.find("I/O error"), std::string::npos) << message;
  EXPECT_EQ(attaches_() - before, 2);  // the UTF8 refusal, then the real one: no third try
  EXPECT_FALSE(c.Connected());
}

}  // namespace
}  // namespace twtest
