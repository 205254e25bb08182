// The dataset importer on datasets of field types that a Firebird database does not give
// (pictures, auto-increment keys, types without an SQLite column type) and on rows that SQLite
// refuses, read back with the sqlite3 library. The viewer's own export of real tables is
// tested end to end (tests/e2e/sqlite_export_test.cpp).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <optional>

#include "data/db.h"
#include "sqlite/importer.h"
#include "support/tempdb.h"

namespace {

using data::StoreKind;
using data::TFieldType;
using data::ValueClass;

// A dataset of rows given by the test, each value as the bytes the row store keeps.
class MemDataSet : public data::TDataSet {
 public:
  struct Col {
    std::string name;
    TFieldType type;
    ValueClass valueClass;
    StoreKind kind;
    bool required = false;
  };
  using Value = std::optional<std::string>;

  MemDataSet(std::vector<Col> cols, std::vector<std::vector<Value>> rows)
      : data::TDataSet(nullptr), cols_(std::move(cols)), rows_(std::move(rows)) {}

  template <typename T>
  static Value Raw(T v) {
    std::string bytes(sizeof v, '\0');
    std::memcpy(bytes.data(), &v, sizeof v);
    return bytes;
  }

 protected:
  void InternalOpen(data::RowStore& store, std::vector<data::TFieldDesc>& fields) override {
    for (const Col& c : cols_) {
      store.columns.emplace_back(c.kind, true);
      data::TFieldDesc d;
      d.name = os::Utf8ToString(c.name);
      d.type = c.type;
      d.valueClass = c.valueClass;
      d.required = c.required;
      fields.push_back(d);
    }
    std::uint32_t r = 0;
    for (const auto& row : rows_) {
      for (std::size_t i = 0; i < cols_.size(); ++i) {
        data::Column& column = store.columns[i];
        const Value& v = row[i];
        if (!v) column.AppendNull(r);
        else if (cols_[i].kind == StoreKind::Bytes) column.AppendBytes(r, v->data(), v->size());
        else if (v->size() == 1) column.AppendFixed<1>(r, v->data());
        else if (v->size() == 4) column.AppendFixed<4>(r, v->data());
        else column.AppendFixed<8>(r, v->data());
      }
      ++r;
    }
    store.rowCount = r;
  }

 private:
  std::vector<Col> cols_;
  std::vector<std::vector<Value>> rows_;
};

class ImporterTest : public ::testing::Test {
 protected:
  // Runs the importer on `dataSet` into table T of the test's file; the error's class name and
  // text, or "" when it succeeded.
  std::string Import(data::TDataSet& dataSet) {
    sqlite::TDISQLite3Database database(nullptr);
    database.SetDatabaseName(os::Utf8ToString(file_));
    try {
      database.Open();
    } catch (const ui::EFOpenError&) {
      database.CreateDatabase();
    }
    sqlite::TDISQLite3DataSetImporter importer(nullptr);
    importer.Database = &database;
    importer.DataSet = &dataSet;
    importer.TableName = u"T";
    try {
      importer.Execute();
    } catch (const ui::Exception& e) {
      return os::StringToUtf8(e.ClassName() + u": " + e.Message());
    }
    return "";
  }

  // The file's answer to `sql`, a line per row, values joined by "|" as the sqlite3 tool
  // prints them, each after its storage class's initial: "r:0.75|i:1|t:abc|b:0102|n".
  std::string Query(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      out = std::string("error: ") + sqlite3_errmsg(db);
    } else {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
          if (i) out += "|";
          switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: out += "i:" + std::to_string(sqlite3_column_int64(stmt, i)); break;
            case SQLITE_FLOAT: {
              char buf[40];
              std::snprintf(buf, sizeof buf, "r:%.17g", sqlite3_column_double(stmt, i));
              out += buf;
              break;
            }
            case SQLITE_TEXT: out += "t:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); break;
            case SQLITE_BLOB: {
              out += "b:";
              const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
              char buf[3];
              for (int k = 0; k < sqlite3_column_bytes(stmt, i); ++k)
                std::snprintf(buf, sizeof buf, "%02X", p[k]), out += buf;
              break;
            }
            default: out += "n";
          }
        }
        out += "\n";
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
  }

  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  twtest::TempFolder folder_;
  std::string file_ = folder_.File("import.sqlite3");
};

using V = MemDataSet::Value;
V Int32(std::int32_t v) { return MemDataSet::Raw(v); }
V Bytes(std::string v) { return v; }

constexpr std::int32_t kMjdDayZero = 15018;  // 30 December 1899 as the row store keeps dates
constexpr std::uint32_t kTicksPerHour = 3600 * 10000;

struct StampRaw {
  std::int32_t date;
  std::uint32_t time;
};

TEST_F(ImporterTest, DatesTimesBooleansKeysAndPictures) {
  const std::string png = "\x89PNG";
  // A picture behind the 8-byte header: 1, 0x0100, then the length of what follows.
  const std::string header = std::string("\x01\x00\x00\x01", 4) + std::string("\x04\x00\x00\x00", 4);
  const std::string header0 = std::string("\x01\x00\x00\x01\x00\x00\x00\x00", 8);
  MemDataSet ds(
      {{"K", data::ftAutoInc, ValueClass::Integer, StoreKind::Int32},
       {"D", data::ftDate, ValueClass::Date, StoreKind::Date},
       {"DT", data::ftDateTime, ValueClass::Timestamp, StoreKind::Timestamp},
       {"TM", data::ftTime, ValueClass::Time, StoreKind::Time},
       {"B", data::ftBoolean, ValueClass::Boolean, StoreKind::Boolean},
       {"P", data::ftGraphic, ValueClass::Binary, StoreKind::Bytes}},
      {
          {Int32(1), MemDataSet::Raw(kMjdDayZero),
           MemDataSet::Raw(StampRaw{kMjdDayZero + 36526, 12 * kTicksPerHour}),  // 2000-01-01 12:00
           MemDataSet::Raw(std::uint32_t{6 * kTicksPerHour}), MemDataSet::Raw(std::uint8_t{1}),
           Bytes(header + png)},
          {Int32(2), V(), V(), V(), MemDataSet::Raw(std::uint8_t{0}),
           Bytes(header + png + "x")},  // the length does not match: no header
          {Int32(3), V(), V(), V(), V(), Bytes(header0)},  // a header and nothing after it
          {Int32(4), V(), V(), V(), V(), Bytes("")},
      });
  ASSERT_EQ(Import(ds), "");
  EXPECT_EQ(Query("select sql from sqlite_master"),
            "t:CREATE TABLE \"T\"(\"K\" INTEGER PRIMARY KEY, \"D\" DATE, \"DT\" DATETIME, "
            "\"TM\" TIME, \"B\" INTEGER, \"P\" BLOB)\n");
  EXPECT_EQ(Query("select * from T order by K"),
            // 2451545.0 reads back as an integer: a DATETIME column has numeric affinity.
            "i:1|r:2415018.5|i:2451545|r:0.75|i:1|b:89504E47\n"
            "i:2|n|n|n|i:0|b:010000010400000089504E4778\n"
            "i:3|n|n|n|n|b:\n"
            "i:4|n|n|n|n|b:\n");
}

// The importer replaces the table in one transaction: a failure at the table or at any row
// leaves the older table of that name as it was.
TEST_F(ImporterTest, AFailureRollsBackToTheOlderTable) {
  struct Case {
    const char* what;
    MemDataSet::Col col;
    std::vector<std::vector<V>> rows;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a null in a required field",
       {"ID", data::ftInteger, ValueClass::Integer, StoreKind::Int32, true},
       {{Int32(1)}, {V()}},
       "ESQLite3: SQLite3 Error 19 - NOT NULL constraint failed: T.ID"},
      {"a key twice",
       {"K", data::ftAutoInc, ValueClass::Integer, StoreKind::Int32},
       {{Int32(1)}, {Int32(1)}},
       "ESQLite3: SQLite3 Error 19 - UNIQUE constraint failed: T.K"},
      {"a type without column type",
       {"W", data::ftLongWord, ValueClass::Integer, StoreKind::Int32},
       {{Int32(1)}},
       "EAssertionFailed: Error LongWord ("},
      {"another one",
       {"S", data::ftTimeStampOffset, ValueClass::Timestamp, StoreKind::Timestamp},
       {},
       "EAssertionFailed: Error SQLTimeStampOffset ("},
  };
  Exec("create table T (old); insert into T values ('older rows')");
  for (const Case& c : cases) {
    MemDataSet ds({c.col}, c.rows);
    ds.Open();
    ds.Last();
    const std::string error = Import(ds);
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what;
    EXPECT_EQ(Query("select * from T"), "t:older rows\n") << c.what;
    EXPECT_EQ(Query("select name from sqlite_master"), "t:T\n") << c.what;
    // The dataset is where it was, its controls enabled.
    EXPECT_EQ(ds.RecNo(), ds.RecordCount()) << c.what;
    EXPECT_FALSE(ds.ControlsDisabled()) << c.what;
  }
}

// A closed dataset is opened for the run and closed again; a closed database likewise.
TEST_F(ImporterTest, OpensWhatIsClosedAndClosesItAgain) {
  Exec("create table OTHER (x)");
  MemDataSet ds({{"A", data::ftInteger, ValueClass::Integer, StoreKind::Int32}},
                {{Int32(5)}, {Int32(6)}});
  sqlite::TDISQLite3Database database(nullptr);
  database.SetDatabaseName(os::Utf8ToString(file_));
  sqlite::TDISQLite3DataSetImporter importer(nullptr);
  importer.Database = &database;
  importer.DataSet = &ds;
  importer.TableName = u"T";
  importer.Execute();
  EXPECT_FALSE(ds.Active());
  EXPECT_FALSE(database.Connected());
  EXPECT_EQ(Query("select * from T"), "i:5\ni:6\n");
}

}  // namespace
