// The export of the rows on show to a table of an SQLite file, read back with the sqlite3
// library: column names and types, the values of every field type, what the file held before
// (other tables and views, an older table of the same name after a failure), the errors SQLite
// reports, and the table names.
#include <sqlite3.h>

#include <filesystem>

#include "e2e_fixture.h"
#include "sqlite/database.h"

namespace e2e {
namespace {

// An SQLite file opened with the sqlite3 library, as another program reads it.
class SqliteFile {
 public:
  explicit SqliteFile(const std::string& path, int flags = SQLITE_OPEN_READONLY) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
  }
  ~SqliteFile() { sqlite3_close(db_); }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
  }

  // The rows of a query, each value written with its storage class: "integer 7", "real 0.75",
  // "text abc", "blob 00FF", "null".
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) row.push_back(Value(stmt, i));
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
  }
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> out;
    for (auto& row : Rows(sql)) out.push_back(row.at(0));
    return out;
  }

 private:
  static std::string Value(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_INTEGER: return "integer " + std::to_string(sqlite3_column_int64(stmt, i));
      case SQLITE_FLOAT: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "real %.17g", sqlite3_column_double(stmt, i));
        return buf;
      }
      case SQLITE_TEXT:
        return "text " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
      case SQLITE_BLOB: {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
        std::string hex = "blob ";
        char buf[3];
        for (int k = 0; k < sqlite3_column_bytes(stmt, i); ++k) {
          std::snprintf(buf, sizeof buf, "%02X", p[k]);
          hex += buf;
        }
        return hex;
      }
      default: return "null";
    }
  }
  sqlite3* db_ = nullptr;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SqliteExportTest : public ViewerTest {
 protected:
  TfmMain* Open(const twtest::TempDatabase& db) {
    const os::Handle v = Load(Host(), db);
    EXPECT_NE(v, 0u);
    return v ? Form(v) : nullptr;
  }
  // The user picks the table `name` in the chooser.
  static void PickTable(const TfmMain& f, const std::string& name) {
    const auto items = Items(*f.comboTables->Items());
    const auto at = std::find(items.begin(), items.end(), name);
    ASSERT_NE(at, items.end()) << name;
    Pick(f, static_cast<int>(at - items.begin()));
    ASSERT_EQ(U8(f.comboTables->Items()->Strings(f.comboTables->ItemIndex())), name);
  }
  // The export as the command runs it: from the first record.
  static void Export(TfmMain& f, const std::string& file) {
    f.ZQuery1->First();
    EXPECT_TRUE(TfmMainProbe::ExportToSQLite(f, W(file)));
  }
  // The export that fails: the error's class name and text.
  static std::string FailedExport(TfmMain& f, const std::string& file) {
    f.ZQuery1->First();
    try {
      TfmMainProbe::ExportToSQLite(f, W(file));
    } catch (const ui::Exception& e) {
      return U8(e.ClassName()) + ": " + U8(e.Message());
    }
    return "no error";
  }

  twtest::TempFolder out_;
};

TEST_F(SqliteExportTest, EveryFieldTypeGetsItsColumnTypeAndValue) {
  TfmMain* f = Open(Standard());
  ASSERT_TRUE(f);
  PickTable(*f, "ALL_TYPES");
  const std::string file = out_.File("new.sqlite3");
  ASSERT_FALSE(std::filesystem::exists(file));
  Export(*f, file);
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());

  SqliteFile db(file);
  EXPECT_EQ(db.Column("select name from sqlite_master"), (std::vector<std::string>{"text ALL_TYPES"}));
  // Names, declared types and NOT NULL as the fields have them.
  const std::vector<std::vector<std::string>> columns = {
      {"text ID", "text INTEGER", "integer 1"},
      {"text C_CHAR", "text TEXT", "integer 0"},
      {"text C_VARCHAR", "text TEXT", "integer 0"},
      {"text C_CHAR_OCTETS", "text BLOB", "integer 0"},
      {"text C_VARCHAR_OCTETS", "text BLOB", "integer 0"},
      {"text C_SMALLINT", "text INTEGER", "integer 0"},
      {"text C_INTEGER", "text INTEGER", "integer 0"},
      {"text C_BIGINT", "text INTEGER", "integer 0"},
      {"text C_NUMERIC_0", "text INTEGER", "integer 0"},
      {"text C_NUMERIC_2", "text REAL", "integer 0"},
      {"text C_DECIMAL_4_2", "text REAL", "integer 0"},
      {"text C_NUMERIC_18_4", "text REAL", "integer 0"},
      {"text C_NUMERIC_18_6", "text BLOB", "integer 0"},
      {"text C_FLOAT", "text REAL", "integer 0"},
      {"text C_DOUBLE", "text REAL", "integer 0"},
      {"text C_DATE", "text DATE", "integer 0"},
      {"text C_TIME", "text TIME", "integer 0"},
      {"text C_TIMESTAMP", "text DATETIME", "integer 0"},
      {"text C_BOOLEAN", "text INTEGER", "integer 0"},
      {"text C_MEMO", "text TEXT", "integer 0"},
      {"text C_BLOB", "text BLOB", "integer 0"},
      {"text C_NONE", "text TEXT", "integer 0"},
      {"text C_WIN1252", "text TEXT", "integer 0"},
  };
  EXPECT_EQ(db.Rows("select name, type, \"notnull\" from pragma_table_info('ALL_TYPES')"), columns);

  const auto rows = db.Rows("select * from ALL_TYPES order by rowid");
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string> first = {
      "integer 1", "text abc", "text Grüße, 日本 ✓", "blob 00FF1020", "blob C3A9",
      "integer -12", "integer 123456",
      "integer 9007199254740993",  // beyond a double's exact integers
      "integer 42", "real 1234.5", "real -12.34", "real 12345678901234.568",
      "text 123456789012.345678",  // a wide decimal: its exact digits
      "real 0.10000000000000001", "real 3.1415926535897931",
      "real 2458914.5",            // 2020-03-06, Julian day number
      "real 1.0869155092592593",   // 14:05:09.5 as a fraction of a day, plus 0.5
      "real 2458915.0869097221",   // 2020-03-06 14:05:09
      "integer 1",
      "text line 1\r\nline 2\r\nGrüße\r\nend",  // every line break made CR LF
      "blob 89504E470D0A1A0A00FF", "text caf\xC3\xA9", "text é€"};
  EXPECT_EQ(rows[0], first);
  std::vector<std::string> second(23, "null");
  second[0] = "integer 2";
  EXPECT_EQ(rows[1], second) << "every null is stored as NULL";
  const std::vector<std::string> third = {
      "integer 3", "text ", "text ", "blob 01000000", "blob ",  // empty text and blob, not NULL
      "integer -32768", "integer -2147483648", "integer -9223372036854775808", "integer 0",
      "real -0.050000000000000003", "real 0", "real -0.0001", "text 0.000001",
      "real -15000000000", "real -2.5e-300",
      "real 1721425.5",   // 0001-01-01
      "real 0.5",         // midnight
      "real 2415017.75",  // 1899-12-29 06:00, the day before day zero
      "integer 0", "text ", "blob ", "text plain", "text "};
  EXPECT_EQ(rows[2], third);
}

TEST_F(SqliteExportTest, AFileThatOpensKeepsEverythingButTheTableOfThatName) {
  TfmMain* f = Open(Standard());
  ASSERT_TRUE(f);
  const std::string file = out_.File("kept.sqlite3");
  {
    SqliteFile db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.Exec("create table OTHER (x); insert into OTHER values ('kept');"
            "create view V_OTHER as select x from OTHER; create index I_OTHER on OTHER (x);"
            "create table My_Table (old); insert into My_Table values ('older rows')");
  }
  PickTable(*f, "My Table");
  Export(*f, file);
  SqliteFile db(file);
  EXPECT_EQ(db.Column("select name from sqlite_master order by name"),
            (std::vector<std::string>{"text I_OTHER", "text My_Table", "text OTHER", "text V_OTHER"}));
  EXPECT_EQ(db.Rows("select * from V_OTHER"), (std::vector<std::vector<std::string>>{{"text kept"}}));
  EXPECT_EQ(db.Column("select name from pragma_table_info('My_Table')"),
            (std::vector<std::string>{"text Größe", "text Name"}));
  EXPECT_EQ(db.Rows("select * from My_Table order by rowid"),
            (std::vector<std::vector<std::string>>{{"integer 1", "text one"},
                                                   {"integer 2", "text two"}}));
}

TEST_F(SqliteExportTest, TablesOfOneFileAndTheSameTableAgainAfterATypedQuery) {
  TfmMain* f = Open(Standard());
  ASSERT_TRUE(f);
  const std::string file = out_.File("two.sqlite3");
  PickTable(*f, "ALL_TYPES");
  Export(*f, file);
  PickTable(*f, "My Table");
  Export(*f, file);
  {
    SqliteFile db(file);
    EXPECT_EQ(db.Column("select name from sqlite_master order by name"),
              (std::vector<std::string>{"text ALL_TYPES", "text My_Table"}));
    EXPECT_EQ(db.Column("select count(*) from ALL_TYPES"), (std::vector<std::string>{"integer 3"}));
  }
  // A typed query's rows go under the name of the table still chosen, replacing its table.
  RunTyped(*f, "select ID * 10 as TEN, C_CHAR from ALL_TYPES where ID <> 2 order by ID desc");
  ASSERT_EQ(U8(f->comboTables->Text()), "My Table");
  Export(*f, file);
  SqliteFile db(file);
  EXPECT_EQ(db.Column("select name from sqlite_master order by name"),
            (std::vector<std::string>{"text ALL_TYPES", "text My_Table"}));
  EXPECT_EQ(db.Column("select name from pragma_table_info('My_Table')"),
            (std::vector<std::string>{"text TEN", "text C_CHAR"}));
  EXPECT_EQ(db.Rows("select * from My_Table order by rowid"),
            (std::vector<std::vector<std::string>>{{"integer 30", "text "},
                                                   {"integer 10", "text abc"}}));
}

// The rows on show: in the grid's sort order, without the rows its filter hides.
TEST_F(SqliteExportTest, TheRowsOnShowInTheirOrder) {
  TfmMain* f = Open(Standard());
  ASSERT_TRUE(f);
  PickTable(*f, "ALL_TYPES");
  f->ZQuery1->SetSortedFields(u"ID DESC; ");
  f->ZQuery1->SetFilter(u"ID <> 2");
  f->ZQuery1->SetFiltered(true);
  const std::string file = out_.File("shown.sqlite3");
  Export(*f, file);
  SqliteFile db(file);
  EXPECT_EQ(db.Column("select ID from ALL_TYPES order by rowid"),
            (std::vector<std::string>{"integer 3", "integer 1"}));
}

TEST_F(SqliteExportTest, TableNames) {
  auto& fb = Database({
      "create table \"sqlite_x\" (A integer)",
      "create table SQLITE_LOG (A integer)",
      "create table \"sqlite_ a\" (A integer)",
      "create table \"Sqlite_Stat1\" (A integer)",
      "create table \"My Table\" (A integer)",
      "create table \"Quote\"\"d; drop table x\" (\"col\"\"umn\" integer)",
      "create table \"SQLITE\" (A integer)",
      "create table \"sqlite y\" (A integer)",
  });
  TfmMain* f = Open(fb);
  ASSERT_TRUE(f);
  const std::string file = out_.File("names.sqlite3");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sqlite_x", "sqlit__x"},       {"SQLITE_LOG", "sqlit__LOG"},
      {"sqlite_ a", "sqlit___a"},     {"Sqlite_Stat1", "sqlit__Stat1"},
      {"My Table", "My_Table"},       {"Quote\"d; drop table x", "Quote\"d;_drop_table_x"},
      {"SQLITE", "SQLITE"},           {"sqlite y", "sqlit__y"},
  };
  for (const auto& [chosen, stored] : cases) {
    PickTable(*f, chosen);
    Export(*f, file);
  }
  SqliteFile db(file);
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back("text " + c.second);
  EXPECT_EQ(db.Column("select name from sqlite_master order by rowid"), expected);
  EXPECT_EQ(db.Column("select name from pragma_table_info('Quote\"d;_drop_table_x')"),
            (std::vector<std::string>{"text col\"umn"}));
}

// What SQLite refuses reaches the error display as ESQLite3, and the file keeps what it held.
TEST_F(SqliteExportTest, SQLiteErrorsLeaveTheFileAsItWas) {
  TfmMain* f = Open(Standard());
  ASSERT_TRUE(f);
  PickTable(*f, "ALL_TYPES");

  const std::string text = out_.WriteFile("text.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(FailedExport(*f, text), "ESQLite3: SQLite3 Error 26 - file is not a database");
  EXPECT_EQ(ReadFile(text), std::string(4096, 'x'));

  const std::string folder = out_.File("folder.sqlite3");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(FailedExport(*f, folder), "ESQLite3: SQLite3 Error 14 - unable to open database file");
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // A table of that name taken by a view.
  const std::string viewFile = out_.File("view.sqlite3");
  {
    SqliteFile db(viewFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.Exec("create table T (x); create view ALL_TYPES as select x from T");
  }
  EXPECT_EQ(FailedExport(*f, viewFile),
            "ESQLite3: SQLite3 Error 1 - use DROP VIEW to delete view ALL_TYPES");

  // Another program is writing to the file: the export fails at once, without waiting.
  const std::string locked = out_.File("locked.sqlite3");
  SqliteFile other(locked, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  other.Exec("create table ALL_TYPES (old); insert into ALL_TYPES values ('older');"
             "begin exclusive; insert into ALL_TYPES values ('uncommitted')");
  EXPECT_EQ(FailedExport(*f, locked), "ESQLite3: SQLite3 Error 5 - database is locked");
  other.Exec("rollback");
  EXPECT_EQ(other.Rows("select * from ALL_TYPES"),
            (std::vector<std::vector<std::string>>{{"text older"}}));

  // Another program is reading the file: the rows go in, but the commit cannot get the file to
  // itself, so it fails, is rolled back, and the older table stays.
  {
    SqliteFile reader(locked, SQLITE_OPEN_READONLY);
    reader.Exec("begin; select * from ALL_TYPES");
    EXPECT_EQ(FailedExport(*f, locked), "ESQLite3: SQLite3 Error 5 - database is locked");
    reader.Exec("commit");
  }
  EXPECT_EQ(other.Rows("select * from ALL_TYPES"),
            (std::vector<std::vector<std::string>>{{"text older"}}));
  Export(*f, locked);  // once the reader is done, the same export goes through
  EXPECT_EQ(other.Column("select count(*) from ALL_TYPES"), (std::vector<std::string>{"integer 3"}));

  // After every failure the dataset is as it was.
  EXPECT_TRUE(f->ZQuery1->Active());
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
  EXPECT_EQ(f->ZQuery1->RecNo(), 1);
}

// A file that the export had to make is not taken back when the export then fails: it stays,
// an SQLite database without the table. (A folder in the place of its rollback journal makes the
// first write fail.)
TEST_F(SqliteExportTest, AFailureLeavesTheNewFileItMadeWithoutTheTable) {
  TfmMain* f = Open(Standard());
  ASSERT_TRUE(f);
  PickTable(*f, "ALL_TYPES");
  const std::string file = out_.File("made.sqlite3");
  std::filesystem::create_directory(file + "-journal");
  ASSERT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(FailedExport(*f, file), "ESQLite3: SQLite3 Error 14 - unable to open database file");
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  std::filesystem::remove(file + "-journal");
  SqliteFile db(file);
  EXPECT_EQ(db.Column("select count(*) from sqlite_master"), (std::vector<std::string>{"integer 0"}));
}

// "Export..." with a name whose extension reads ".sqlite3" in lower case: the rows go to the
// SQLite file; an error of the SQLite export reaches the error box and the window is restored.
TEST_F(SqliteExportTest, TheExportCommandWritesTheSQLiteFileForSQLITE3) {
  TfmMain* f = Open(Standard());
  ASSERT_TRUE(f);
  PickTable(*f, "My Table");
  const auto answer = [](const std::string& file) {
    os::sim::SetSaveDialogHandler([file](os::sim::SaveDialogCall& call) {
      call.params.fileName = W(file);
      return true;
    });
  };
  const std::string file = out_.File("rows.SQLITE3");
  answer(file);
  ui::RunGuarded(f, [&] { f->mnExportClick(f); });
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  {
    SqliteFile db(file);
    EXPECT_EQ(db.Rows("select * from My_Table order by rowid"),
              (std::vector<std::vector<std::string>>{{"integer 1", "text one"},
                                                     {"integer 2", "text two"}}));
  }
  const std::string text = out_.WriteFile("text.sqlite3", "not a database");
  answer(text);
  ui::RunGuarded(f, [&] { f->mnExportClick(f); });
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Tarnwick Error|ESQLite3\rSQLite3 Error 26 - file is not a database");
  EXPECT_EQ(ReadFile(text), "not a database");
  EXPECT_FALSE(f->ZQuery1->ControlsDisabled());
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
}

}  // namespace
}  // namespace e2e
