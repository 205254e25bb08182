// Queries: statements as typed, autocommit, errors, dialect 1, big results and blobs.
#include "data_test_util.h"

namespace twtest {
namespace {

// Statement text is kept as lines, so reading it back ends every line in CRLF, the last one too,
// and a lone LF in the input comes back as CRLF: "select 1\nfrom rdb$database" reads back as two
// lines, each ending "\r\n".
TEST(Queries, SqlReadsBackWithCrLf) {
  data::TZQuery q(nullptr);
  q.SQL().SetText(u"select 1 from rdb$database");
  EXPECT_EQ(U8(q.SQL().Text()), "select 1 from rdb$database\r\n");
  q.SQL().SetText(u"select 1\nfrom rdb$database");
  EXPECT_EQ(U8(q.SQL().Text()), "select 1\r\nfrom rdb$database\r\n");
}

TEST(Queries, MultiLineStatementRunsAsTyped) {
  StandardDatabase db;
  // The statement mixes CRLF and bare LF line ends and must still reach the server intact; of the
  // three rows of ALL_TYPES, "ID > 1" leaves two, and descending order puts ID 3 first.
  auto q = OpenQuery(db.Connection(), "select ID\r\nfrom ALL_TYPES\nwhere ID > 1\r\norder by ID desc");
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->Fields()[0]->AsInteger(), 3);
}

// Each statement here returns no rows, so Open fails with "Can not open a Resultset" and the query
// stays closed, yet the statement's work is already committed by then; a bare "commit" is refused
// in the same way.
TEST(Queries, StatementWithoutResultSetIsCommittedThenRefused) {
  StandardDatabase db;
  data::TZQuery q(nullptr);
  q.SetConnection(&db.Connection());
  struct Case {
    const char* sql;
    const char* check;     // a query that shows the effect
    const char* expected;  // its value
  };
  // Each expected value is the state after the statement: C_INTEGER becomes 7, "My Table" grows
  // from two rows to 3, the table whose name holds a doubled quote is emptied, and the new table
  // appears once in the system relations.
  const Case cases[] = {
      {"update ALL_TYPES set C_INTEGER = 7 where ID = 2",
       "select C_INTEGER from ALL_TYPES where ID = 2", "7"},
      {"insert into \"My Table\" values (3, 'three')", "select count(*) from \"My Table\"", "3"},
      {"delete from \"Quote\"\"Table\"", "select count(*) from \"Quote\"\"Table\"", "0"},
      {"create table NEW_ONE (A integer)",
       "select count(*) from rdb$relations where rdb$relation_name = 'NEW_ONE'", "1"},
      {"commit", "select 1 from rdb$database", "1"},
  };
  for (const Case& c : cases) {
    q.SQL().SetText(W(c.sql));
    // DatabaseErrorOf returns the message of the database error raised inside the lambda;
    // streaming c.sql names the failing case in the test output.
    EXPECT_EQ(DatabaseErrorOf([&] { q.Open(); }), "Can not open a Resultset") << c.sql;
    EXPECT_FALSE(q.Active());
    // Seen by another connection: the change was committed.
    data::TZConnection other(nullptr);
    // A second attachment sees only committed work, so the matching value proves the commit
    // happened even though Open failed.
    other.SetDatabase(db.Path());
    other.SetUser(u"SYSDBA");
    other.Connect();
    EXPECT_EQ(ScalarText(other, c.check), c.expected) << c.sql;
  }
}

TEST(Queries, ServerErrorsCarryTheServersText) {
  StandardDatabase db;
  data::TZQuery q(nullptr);
  q.SetConnection(&db.Connection());
  q.SQL().SetText(u"select * from NO_SUCH_TABLE");
  std::string message = DatabaseErrorOf([&] { q.Open(); });
  EXPECT_NE(message.find("Table unknown"), std::string::npos) << message;
  EXPECT_NE(message.find("NO_SUCH_TABLE"), std::string::npos) << message;
  // A server error made of several messages arrives as several lines joined by CRLF, so the check
  // only asks that such a break is present somewhere.
  EXPECT_NE(message.find("\r\n"), std::string::npos) << message;  // one line per message
  EXPECT_FALSE(q.Active());
  // A table name with a double quote in it, put into the statement unchanged.
  q.SQL().SetText(u"select * from \"Quote\"Table\"");
  message = DatabaseErrorOf([&] { q.Open(); });
  EXPECT_NE(message.find("Token unknown"), std::string::npos) << message;
  // An error while rows are fetched: the rows before it are not shown.
  q.SQL().SetText(u"select 1 / (ID - 2) from ALL_TYPES order by ID");
  message = DatabaseErrorOf([&] { q.Open(); });
  EXPECT_NE(message.find("divide by zero"), std::string::npos) << message;
  EXPECT_FALSE(q.Active());
  // Parameters are not bound: the server refuses the statement.
  q.SQL().SetText(u"select * from ALL_TYPES where ID = ?");
  message = DatabaseErrorOf([&] { q.Open(); });
  EXPECT_FALSE(message.empty());
  q.SQL().SetText(u"");
  message = DatabaseErrorOf([&] { q.Open(); });
  EXPECT_FALSE(message.empty());
  // The connection is still fine.
  q.SQL().SetText(u"select count(*) from ALL_TYPES");
  q.Open();
  EXPECT_EQ(q.Fields()[0]->AsInteger(), 3);
}

TEST(Queries, OnlyOpenRowsWithBlobsKeepTheirTransaction) {
  StandardDatabase db;
  data::TZConnection& conn = db.Connection();
  const char* count =
      "select count(*) from mon$transactions where mon$attachment_id = current_connection";
  // This query has no blob columns, so once its rows are fetched it keeps no transaction of its
  // own.
  auto plain = OpenQuery(conn, "select ID, C_VARCHAR from ALL_TYPES");
  // Only the transaction of the counting statement itself is open.
  EXPECT_EQ(ScalarText(conn, count), "1");
  // select * includes the blob columns, and these rows keep a transaction open for reading their
  // blobs later, which raises the count from 1 to 2.
  auto q = OpenQuery(conn, "select * from ALL_TYPES");
  EXPECT_EQ(q->RecordCount(), 3);
  // The rows with blobs keep theirs, for reading the blobs.
  EXPECT_EQ(ScalarText(conn, count), "2");
  // Another connection's committed change shows in the next open (read committed).
  data::TZConnection other(nullptr);
  other.SetDatabase(db.Path());
  other.SetUser(u"SYSDBA");
  other.Connect();
  // ExecuteDirect on the other attachment commits the new row with ID 4.
  other.ExecuteDirect(u"insert into ALL_TYPES (ID) values (4)");
  // Closing releases the blob rows' transaction, bringing the count back to 1; the next Open
  // starts a fresh one, which sees the committed row, so the count becomes 4.
  q->Close();
  EXPECT_EQ(ScalarText(conn, count), "1");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 4);
}

// A procedure's output parameters come back as one row; selecting from it gives one row too; the
// execute block suspends once for each of N = 1, 2 and 3; and insert ... returning gives a single
// row holding the returned value.
TEST(Queries, ProceduresAndExecuteBlocks) {
  StandardDatabase db;
  auto q = OpenQuery(db.Connection(), "execute procedure GET_ONE");
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(U8(q->FieldByName(u"X")->AsString()), "1");
  q = OpenQuery(db.Connection(), "select * from GET_ONE");
  EXPECT_EQ(q->RecordCount(), 1);
  q = OpenQuery(db.Connection(),
                "execute block returns (N integer) as begin N = 1; while (N <= 3) do"
                " begin suspend; N = N + 1; end end");
  EXPECT_EQ(q->RecordCount(), 3);
  q = OpenQuery(db.Connection(), "insert into \"My Table\" values (9, 'nine') returning \"Name\"");
  EXPECT_EQ(U8(q->Fields()[0]->AsString()), "nine");
}

TEST(Queries, DialectOneDatabaseRunsDialectOneStatements) {
  // TempDatabase(1) makes a dialect-1 database, where the date type carries a time of day and
  // numeric(15,2) is stored as a floating value, which is why D reads as ftDateTime with its time
  // intact and N as ftFloat.
  TempDatabase db(1);
  db.Exec("create table T (D date, N numeric(15,2), S varchar(5))");
  // In dialect 1 a double-quoted text is a string.
  db.Exec("insert into T values ('2020-01-02 10:11:12', 12.34, \"dq\")");
  auto q = OpenQuery(db.Connection(), "select D, N, S, \"lit\" as L from T");
  EXPECT_EQ(q->FieldByName(u"D")->DataType(), data::ftDateTime);
  EXPECT_EQ(U8(q->FieldByName(u"D")->AsString()), "2020-01-02 10:11:12");
  EXPECT_EQ(q->FieldByName(u"N")->DataType(), data::ftFloat);
  EXPECT_EQ(U8(q->FieldByName(u"N")->AsString()), "12.34");
  EXPECT_EQ(U8(q->FieldByName(u"S")->AsString()), "dq");
  EXPECT_EQ(U8(q->FieldByName(u"L")->AsString()), "lit");
}

TEST(Queries, ManyRowsWithNullsAcrossBitmapWords) {
  TempDatabase db;
  db.Exec("create table T (ID integer, S varchar(30), D double precision)");
  // The block inserts 1000 rows: S is null when i % 3 == 0 and otherwise holds i % 30 copies of
  // 'x', while D is null when i % 64 == 63 and otherwise holds i / 4.
  db.Exec(
      "execute block as declare i integer = 0; begin while (i < 1000) do begin"
      " insert into T values (:i, iif(mod(:i, 3) = 0, null, rpad('', mod(:i, 30), 'x')),"
      " iif(mod(:i, 64) = 63, null, :i / 4e0)); i = i + 1; end end");
  auto q = OpenQuery(db.Connection(), "select * from T order by ID");
  ASSERT_EQ(q->RecordCount(), 1000);
  data::TField* s = q->FieldByName(u"S");
  data::TField* d = q->FieldByName(u"D");
  // The sampled rows straddle the 64-row boundaries (62 to 65, 127 and 128) and include the first
  // and last rows; SetRecNo counts from 1, hence i + 1.
  for (int i : {0, 1, 2, 62, 63, 64, 65, 127, 128, 500, 998, 999}) {
    q->SetRecNo(i + 1);
    EXPECT_EQ(q->Fields()[0]->AsInteger(), i);
    EXPECT_EQ(s->IsNull(), i % 3 == 0) << i;
    if (i % 3) {
      EXPECT_EQ(U8(s->AsString()), std::string(i % 30, 'x')) << i;
    }
    EXPECT_EQ(d->IsNull(), i % 64 == 63) << i;
    if (i % 64 != 63) {
      // Every quarter of an integer this small is exact in a double, e.g. 999 gives 249.75, so
      // exact equality holds.
      EXPECT_EQ(d->AsFloat(), i / 4.0) << i;
    }
  }
  // Held by column: little more than the values themselves.
  EXPECT_LT(q->MemoryUsage(), 1000u * (4 + 8 + 15 + 8) + 4096) << q->MemoryUsage();
}

TEST(Queries, BlobsOfManySegments) {
  TempDatabase db;
  db.Exec("create table T (ID integer, M blob sub_type text, B blob sub_type binary)");
  // Each of the 20 passes appends 7500 copies of letter 97 + i / 4, so every letter fills four
  // passes, or 30000 characters: 'a' runs from 0 to 29999 and 'e' ends at 149999. The text gets
  // 'ü' appended, making 150001 characters, while the binary copy has 150000 bytes.
  db.Exec(
      "execute block as declare m blob sub_type text = ''; declare i integer = 0;"
      " begin while (i < 20) do begin m = m || rpad('', 7500, ascii_char(97 + i / 4)); i = i + 1; end"
      " insert into T values (1, :m || 'ü', cast(:m as blob sub_type binary)); end");
  auto q = OpenQuery(db.Connection(), "select * from T");
  const os::String m = q->FieldByName(u"M")->AsString();
  ASSERT_EQ(m.size(), 150001u);
  EXPECT_EQ(m[0], u'a');
  EXPECT_EQ(m[29999], u'a');
  EXPECT_EQ(m[30000], u'b');
  EXPECT_EQ(m[149999], u'e');
  EXPECT_EQ(m[150000], u'ü');
  EXPECT_EQ(q->FieldByName(u"B")->AsBytes().size(), 150000u);
}

TEST(Queries, NeedsAnOpenConnection) {
  StandardDatabase db;
  data::TZQuery q(nullptr);
  q.SQL().SetText(u"select 1 from rdb$database");
  // With no connection assigned Open fails at once; with one assigned but not connected it fails
  // with a different message and does not connect on its own.
  EXPECT_EQ(DatabaseErrorOf([&] { q.Open(); }), "Database connection component not assigned");
  data::TZConnection conn(nullptr);
  conn.SetDatabase(db.Path());
  q.SetConnection(&conn);
  EXPECT_EQ(DatabaseErrorOf([&] { q.Open(); }), "Connection is not opened yet.");
  EXPECT_FALSE(conn.Connected());  // no implicit connect
}

TEST(Queries, ConnectionAndQueryLifetimes) {
  StandardDatabase db;
  auto conn = std::make_unique<data::TZConnection>(nullptr);
  conn->SetDatabase(db.Path());
  conn->Connect();
  data::TZQuery q(nullptr);
  q.SetConnection(conn.get());
  q.SQL().SetText(u"select * from ALL_TYPES");
  q.Open();
  // A new statement closes the query.
  q.SQL().SetText(u"select * from \"My Table\"");
  EXPECT_FALSE(q.Active());
  q.Open();
  // Disconnecting closes the connection's queries.
  conn->Disconnect();
  EXPECT_FALSE(q.Active());
  conn->Connect();
  q.Open();
  // A connection that goes away first leaves the query closed and without connection.
  conn.reset();
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.Connection(), nullptr);
}

TEST(Queries, OwnedByAComponent) {
  StandardDatabase db;
  ui::TComponent form(nullptr);
  // Both components are created with the form as owner and never deleted here; the form's
  // destruction at the end of the test frees them.
  auto* conn = new data::TZConnection(&form);
  auto* query = new data::TZReadOnlyQuery(&form);
  conn->SetDatabase(db.Path());
  conn->Connect();
  query->SetConnection(conn);
  query->SQL().SetText(u"select * from ALL_TYPES");
  query->Open();
  EXPECT_EQ(query->RecordCount(), 3);
  // The owner frees both, the query last-created first.
}

}  // namespace
}  // namespace twtest
