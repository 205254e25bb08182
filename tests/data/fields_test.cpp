// Field data types, values and their text, read from the standard database.
#include <cmath>

#include "data/fieldkind.h"
#include "data_test_util.h"
#include "os/sim/sim.h"

namespace twtest {
namespace {

using data::TFieldType;

// The suite shares one database and one open query on ALL_TYPES. The query is released into a raw
// static and deleted before the database. Tests move its current record, so each test positions it
// first with At or SetRecNo.
class Fields : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new StandardDatabase();
    query_ = OpenQuery(db_->Connection(), "select * from ALL_TYPES order by ID").release();
  }
  static void TearDownTestSuite() {
    delete query_;
    delete db_;
  }
  // The ANSI code page is set back to 1252 before every test, because a test switches it to 1251
  // and C_NONE decodes through it.
  void SetUp() override { os::sim::SetAnsiCodePage(1252); }
  // The field `name` with the dataset on the row of ID `id`.
  static data::TField* At(const char* name, int id) {
    query_->SetRecNo(id);
    EXPECT_EQ(query_->FieldByName(u"ID")->AsInteger(), id);
    return query_->FieldByName(W(name));
  }
  static StandardDatabase* db_;
  static data::TZQuery* query_;
};
StandardDatabase* Fields::db_ = nullptr;
data::TZQuery* Fields::query_ = nullptr;

TEST_F(Fields, EveryColumnTypeGetsItsFieldType) {
  struct Case {
    const char* name;
    TFieldType type;
    // Going by the cases, this is the character length for text, the byte length for octets, the
    // scale for BCD types and 0 otherwise.
    int size;
    bool blob;
  };
  const Case cases[] = {
      {"ID", data::ftInteger, 0, false},
      {"C_CHAR", data::ftWideString, 10, false},
      {"C_VARCHAR", data::ftWideString, 40, false},
      {"C_CHAR_OCTETS", data::ftBytes, 4, false},
      {"C_VARCHAR_OCTETS", data::ftVarBytes, 8, false},
      {"C_SMALLINT", data::ftSmallint, 0, false},
      {"C_INTEGER", data::ftInteger, 0, false},
      {"C_BIGINT", data::ftLargeint, 0, false},
      {"C_NUMERIC_0", data::ftInteger, 0, false},
      {"C_NUMERIC_2", data::ftBCD, 2, false},
      {"C_DECIMAL_4_2", data::ftBCD, 2, false},
      {"C_NUMERIC_18_4", data::ftBCD, 4, false},
      {"C_NUMERIC_18_6", data::ftFMTBcd, 6, false},
      {"C_FLOAT", data::ftFloat, 0, false},
      {"C_DOUBLE", data::ftFloat, 0, false},
      {"C_DATE", data::ftDate, 0, false},
      {"C_TIME", data::ftTime, 0, false},
      {"C_TIMESTAMP", data::ftDateTime, 0, false},
      {"C_BOOLEAN", data::ftBoolean, 0, false},
      {"C_MEMO", data::ftWideMemo, 0, true},
      {"C_BLOB", data::ftBlob, 0, true},
      {"C_NONE", data::ftWideString, 20, false},
      {"C_WIN1252", data::ftWideString, 20, false},
  };
  // ASSERT stops the test on a count mismatch, because the loop indexes `cases` by field index and
  // would otherwise run past the array.
  ASSERT_EQ(query_->FieldCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < query_->FieldCount(); ++i) {
    const Case& c = cases[i];
    data::TField* f = query_->Fields()[i];
    EXPECT_EQ(U8(f->FieldName()), c.name);
    EXPECT_EQ(f->DataType(), c.type) << c.name;
    EXPECT_EQ(f->Size(), c.size) << c.name;
    EXPECT_EQ(f->IsBlob(), c.blob) << c.name;
    // Only field 0, ID, is required.
    EXPECT_EQ(f->Required(), i == 0) << c.name;
    EXPECT_EQ(f->Index(), i) << c.name;
    EXPECT_EQ(U8(f->DisplayName()), c.name);
  }
}

// The kind that the grid, the clipboard, the exporters and the record view go by must agree
// with what the data layer stores for the column: a number kind for numbers, a memo for a text
// blob, and so on, for every column type a database file can hold.
TEST_F(Fields, EveryColumnsKindAgreesWithItsStoredValue) {
  using data::FieldKind;
  using data::ValueClass;
  // Maps the column description's ValueClass to the FieldKind it should produce. Array maps to
  // Other, and the return after the switch covers values outside the enumerators.
  auto expected = [](ValueClass c) {
    switch (c) {
      case ValueClass::Integer: return FieldKind::Integer;
      case ValueClass::Decimal: return FieldKind::Decimal;
      case ValueClass::Float: return FieldKind::Float;
      case ValueClass::Date: return FieldKind::Date;
      case ValueClass::Time: return FieldKind::Time;
      case ValueClass::Timestamp: return FieldKind::DateTime;
      case ValueClass::Boolean: return FieldKind::Boolean;
      case ValueClass::Text: return FieldKind::Text;
      case ValueClass::Binary: return FieldKind::Binary;
      case ValueClass::TextBlob: return FieldKind::Memo;
      case ValueClass::BinaryBlob: return FieldKind::Blob;
      case ValueClass::Array: return FieldKind::Other;
    }
    return FieldKind::Other;
  };
  for (int i = 0; i < query_->FieldCount(); ++i) {
    const data::TField* f = query_->Fields()[i];
    // KindOf sees only the DataType, so the check is that the mapping from the data type agrees
    // with the stored value class.
    const FieldKind kind = data::KindOf(f->DataType());
    EXPECT_EQ(static_cast<int>(kind), static_cast<int>(expected(f->Desc().valueClass)))
        << U8(f->FieldName());
    // IsBlob must hold exactly when the kind is Memo or Blob.
    EXPECT_EQ(f->IsBlob(), kind == FieldKind::Memo || kind == FieldKind::Blob)
        << U8(f->FieldName());
  }
}

TEST_F(Fields, AsStringOfEveryTypeAndEdgeValues) {
  struct Case {
    const char* name;
    int id;
    const char* text;
  };
  // Rows 1 and 3 hold the ordinary and edge values; row 2 is null in every column except ID.
  const Case cases[] = {
      {"C_CHAR", 1, "abc"},  // CHAR(10) without its trailing blanks
      {"C_CHAR", 3, ""},
      {"C_VARCHAR", 1, "Grüße, 日本 ✓"},
      {"C_VARCHAR_OCTETS", 1, "é"},  // the bytes C3 A9 read as text
      {"C_SMALLINT", 1, "-12"},
      {"C_SMALLINT", 3, "-32768"},
      {"C_INTEGER", 3, "-2147483648"},
      {"C_BIGINT", 1, "9007199254740993"},
      {"C_BIGINT", 3, "-9223372036854775808"},
      {"C_NUMERIC_0", 1, "42"},
      {"C_NUMERIC_2", 1, "1234.50"},
      {"C_NUMERIC_2", 3, "-0.05"},
      {"C_DECIMAL_4_2", 1, "-12.34"},
      {"C_DECIMAL_4_2", 3, "0.00"},
      {"C_NUMERIC_18_4", 1, "12345678901234.5678"},
      {"C_NUMERIC_18_4", 3, "-0.0001"},
      {"C_NUMERIC_18_6", 1, "123456789012.345678"},
      {"C_NUMERIC_18_6", 3, "0.000001"},
      {"C_FLOAT", 1, "0.1"},
      {"C_FLOAT", 3, "-1.5E10"},
      {"C_DOUBLE", 1, "3.14159265358979"},
      {"C_DOUBLE", 3, "-2.5E-300"},
      {"C_DATE", 1, "2020-03-06"},
      {"C_DATE", 3, "0001-01-01"},
      {"C_TIME", 1, "14:05:09.5"},
      {"C_TIME", 3, "00:00:00"},
      {"C_TIMESTAMP", 1, "2020-03-06 14:05:09"},
      {"C_TIMESTAMP", 3, "1899-12-29 06:00:00"},
      {"C_BOOLEAN", 1, "True"},
      {"C_BOOLEAN", 3, "False"},
      {"C_MEMO", 1, "line 1\r\nline 2\nGrüße\rend"},
      {"C_MEMO", 3, ""},
      {"C_NONE", 1, "café"},  // the byte E9 is not UTF-8: read through code page 1252
      {"C_NONE", 3, "plain"},
      {"C_WIN1252", 1, "é€"},
  };
  for (const Case& c : cases) {
    data::TField* f = At(c.name, c.id);
    // Every case must be non-null, including the empty texts of row 3.
    EXPECT_FALSE(f->IsNull()) << c.name << " " << c.id;
    EXPECT_EQ(U8(f->AsString()), c.text) << c.name << " row " << c.id;
  }
}

// The UTF-8 text that the CSV export writes through is AsString's, for every field and row,
// and for times and dates at their edges.
TEST_F(Fields, Utf8TextIsAsStringsText) {
  for (int id = 1; id <= 3; ++id) {
    query_->SetRecNo(id);
    for (int i = 0; i < query_->FieldCount(); ++i) {
      const data::TField& f = *query_->Fields()[i];
      // The "before;" prefix checks that AppendUtf8At appends to the string rather than
      // overwriting it.
      std::string text = "before;";
      f.AppendUtf8At(query_->CurrentRow(), text);
      EXPECT_EQ(text, "before;" + U8(f.AsString())) << U8(f.FieldName()) << " row " << id;
    }
  }
  // A separate temporary table holds values ALL_TYPES lacks: fractions of a second in
  // ten-thousandths, and the last date, 9999-12-31.
  TempDatabase db;
  db.Exec("create table T (ID integer, TS timestamp, T time, D date)");
  db.Exec(
      "execute block as begin "
      "insert into T values (1, '2020-01-02 03:04:05.0120', '23:59:59.9999', '9999-12-31'); "
      "insert into T values (2, '0001-01-01 00:00:00.0001', '00:00:00.1000', '0001-01-01'); "
      "end");
  auto q = OpenQuery(db.Connection(), "select TS, T, D from T order by ID");
  // Trailing zeros of a fraction are dropped: .0120 becomes .012 and .1000 becomes .1. The values
  // .0001 and .9999 keep all four digits, and whole seconds show no fraction.
  const std::vector<std::vector<std::string>> expected = {
      {"2020-01-02 03:04:05.012", "23:59:59.9999", "9999-12-31"},
      {"0001-01-01 00:00:00.0001", "00:00:00.1", "0001-01-01"},
  };
  for (int id = 1; id <= 2; ++id) {
    q->SetRecNo(id);
    for (int i = 0; i < 3; ++i) {
      std::string text;
      q->Fields()[i]->AppendUtf8At(q->CurrentRow(), text);
      EXPECT_EQ(text, expected[id - 1][i]);
      EXPECT_EQ(U8(q->Fields()[i]->AsString()), text);
    }
  }
}

TEST_F(Fields, NullValuesReadAsEmptyAndZero) {
  // Starts at 1 to skip ID, which is required and so never null; every other column of row 2 is
  // null.
  for (int i = 1; i < query_->FieldCount(); ++i) {
    data::TField* f = At(U8(query_->Fields()[i]->FieldName()).c_str(), 2);
    EXPECT_TRUE(f->IsNull()) << U8(f->FieldName());
    EXPECT_EQ(U8(f->AsString()), "") << U8(f->FieldName());
    EXPECT_EQ(f->AsBytes(), "") << U8(f->FieldName());
    EXPECT_EQ(f->AsLargeInt(), 0) << U8(f->FieldName());
    EXPECT_EQ(f->AsFloat(), 0.0) << U8(f->FieldName());
    EXPECT_FALSE(f->AsBoolean()) << U8(f->FieldName());
  }
  // Empty is not null.
  EXPECT_FALSE(At("C_VARCHAR", 3)->IsNull());
  EXPECT_FALSE(At("C_BLOB", 3)->IsNull());
  EXPECT_FALSE(At("C_VARCHAR_OCTETS", 3)->IsNull());
}

TEST_F(Fields, TypedReaders) {
  EXPECT_EQ(At("C_INTEGER", 1)->AsInteger(), 123456);
  EXPECT_EQ(At("C_SMALLINT", 3)->AsInteger(), -32768);
  EXPECT_EQ(At("C_BIGINT", 1)->AsLargeInt(), 9007199254740993LL);
  EXPECT_EQ(At("C_BIGINT", 3)->AsLargeInt(), INT64_MIN);
  // 9007199254740993 does not fit an int, so AsInteger raises EConvertError instead of truncating.
  EXPECT_THROW(At("C_BIGINT", 1)->AsInteger(), ui::EConvertError);
  // Decimals: exact to the nearest double, integers rounded half away from zero.
  EXPECT_EQ(At("C_NUMERIC_2", 1)->AsFloat(), 1234.5);
  EXPECT_EQ(At("C_NUMERIC_18_4", 1)->AsFloat(), 12345678901234.5678);
  EXPECT_EQ(At("C_NUMERIC_18_6", 3)->AsFloat(), 0.000001);
  // 1234.50 rounds to 1235 (half away from zero), and -12.34 gives -12.
  EXPECT_EQ(At("C_NUMERIC_2", 1)->AsInteger(), 1235);
  EXPECT_EQ(At("C_DECIMAL_4_2", 1)->AsInteger(), -12);
  // A FLOAT reads as the double of its text at 7 digits.
  EXPECT_EQ(At("C_FLOAT", 1)->AsFloat(), 0.1);
  EXPECT_EQ(At("C_DOUBLE", 1)->AsFloat(), 3.141592653589793);
  EXPECT_TRUE(At("C_BOOLEAN", 1)->AsBoolean());
  EXPECT_FALSE(At("C_BOOLEAN", 3)->AsBoolean());
  // Dates and times: days since 30 December 1899.
  EXPECT_EQ(At("C_DATE", 1)->AsDateTime(), 43896.0);
  EXPECT_EQ(At("C_DATE", 3)->AsDateTime(), -693593.0);
  EXPECT_DOUBLE_EQ(At("C_TIME", 1)->AsDateTime(), (14 * 3600 + 5 * 60 + 9.5) / 86400.0);
  EXPECT_DOUBLE_EQ(At("C_TIMESTAMP", 1)->AsDateTime(), 43896 + (14 * 3600 + 5 * 60 + 9) / 86400.0);
  // Before day 0 the time of day is counted away from zero: 1899-12-29 is day -1, and its 06:00
  // (0.25) gives -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(At("C_TIMESTAMP", 3)->AsDateTime(), -1.25);
  // AsFloat of a date gives the same day count as AsDateTime.
  EXPECT_DOUBLE_EQ(At("C_DATE", 1)->AsFloat(), 43896.0);
  // Text that is not a number.
  EXPECT_THROW(At("C_VARCHAR", 1)->AsInteger(), ui::EConvertError);
  EXPECT_THROW(At("C_VARCHAR", 1)->AsFloat(), ui::EConvertError);
  EXPECT_THROW(At("C_VARCHAR", 1)->AsDateTime(), ui::EConvertError);
  EXPECT_THROW(At("C_BLOB", 1)->AsInteger(), ui::EConvertError);
}

TEST_F(Fields, TextConvertsToNumbersAndDates) {
  // A one-row select from rdb$database turns text literals into fields, so the text-to-value
  // conversions can be checked.
  auto q = OpenQuery(db_->Connection(),
                     "select ' 42 ' as I, '-2.5' as F, 'true' as B, '2020-03-06 12:00:00' as D,"
                     " '2021-02-31' as BAD_DATE, '10:30' as T from rdb$database");
  // The blanks around ' 42 ' are ignored.
  EXPECT_EQ(q->FieldByName(u"I")->AsInteger(), 42);
  EXPECT_EQ(q->FieldByName(u"F")->AsFloat(), -2.5);
  EXPECT_TRUE(q->FieldByName(u"B")->AsBoolean());
  // Noon adds half a day: 43896 + 0.5.
  EXPECT_DOUBLE_EQ(q->FieldByName(u"D")->AsDateTime(), 43896.5);
  // '10:30' without seconds is 10.5 hours, or 10.5 / 24 of a day.
  EXPECT_DOUBLE_EQ(q->FieldByName(u"T")->AsDateTime(), 10.5 / 24);
  // February 31 does not exist, and the conversion raises instead of rolling over into March.
  EXPECT_THROW(q->FieldByName(u"BAD_DATE")->AsDateTime(), ui::EConvertError);
}

TEST_F(Fields, BytesAreKeptAsTheyCame) {
  // The strings are built with explicit lengths because the values contain zero bytes, which would
  // end a plain literal early.
  EXPECT_EQ(At("C_CHAR_OCTETS", 1)->AsBytes(), std::string("\x00\xFF\x10\x20", 4));
  // A CHAR of binary bytes keeps its full length (padded with zero bytes), unlike text.
  EXPECT_EQ(At("C_CHAR_OCTETS", 3)->AsBytes(), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(At("C_VARCHAR_OCTETS", 1)->AsBytes(), "\xC3\xA9");
  EXPECT_EQ(At("C_BLOB", 1)->AsBytes(), std::string("\x89PNG\r\n\x1A\n\x00\xFF", 10));
  // AsBytes gives C_NONE's stored byte E9 undecoded, unlike AsString.
  EXPECT_EQ(At("C_NONE", 1)->AsBytes(), "caf\xE9");
  EXPECT_EQ(At("C_VARCHAR", 1)->AsBytes(), "Grüße, 日本 ✓");
  EXPECT_EQ(At("C_WIN1252", 1)->AsBytes(), "é€");  // as UTF-8: the connection converts
  EXPECT_EQ(At("C_MEMO", 1)->AsBytes(), "line 1\r\nline 2\nGrüße\rend");
  // Only the size is checked here: a 32-bit INTEGER gives 4 bytes.
  EXPECT_EQ(At("C_INTEGER", 1)->AsBytes().size(), 4u);
}

TEST_F(Fields, BytesOfCharacterSetNoneFollowTheAnsiCodePage) {
  // AsString decodes with the code page current at the call, so the same stored byte reads as й
  // under 1251 and as é under 1252.
  data::TField* f = At("C_NONE", 1);
  os::sim::SetAnsiCodePage(1251);
  EXPECT_EQ(U8(f->AsString()), "cafй");
  os::sim::SetAnsiCodePage(1252);
  EXPECT_EQ(U8(f->AsString()), "café");
  // After switching back, no U+FFFD replacement character is left in the text.
  EXPECT_EQ(f->AsString().find(u'\uFFFD'), os::String::npos);
}

TEST_F(Fields, ValuesOfOtherRowsWithoutMoving) {
  // RowOfRecNo turns a record number into a row that AsStringAt and IsNullAt read without moving
  // the current record.
  query_->SetRecNo(1);
  data::TField* f = query_->FieldByName(u"C_SMALLINT");
  EXPECT_EQ(U8(f->AsStringAt(query_->RowOfRecNo(3))), "-32768");
  EXPECT_TRUE(f->IsNullAt(query_->RowOfRecNo(2)));
  // Record 4 does not exist, and IsNullAt reports it as null rather than raising.
  EXPECT_TRUE(f->IsNullAt(query_->RowOfRecNo(4)));  // outside: no such record
  EXPECT_EQ(query_->RecNo(), 1);
  EXPECT_EQ(U8(f->AsString()), "-12");
}

TEST_F(Fields, FindFieldAndFieldByName) {
  // FindField ignores case and gives null when nothing matches, while FieldByName raises an
  // EDatabaseError with the message checked below.
  EXPECT_EQ(query_->FindField(u"c_integer"), query_->FieldByName(u"C_INTEGER"));
  EXPECT_EQ(query_->FindField(u"NOPE"), nullptr);
  const std::string message = DatabaseErrorOf([] { query_->FieldByName(u"NOPE"); });
  EXPECT_EQ(message, "Field 'NOPE' not found");
  data::TField* f = query_->FieldByName(u"C_INTEGER");
  f->SetDisplayLabel(u"Integer value");
  EXPECT_EQ(U8(f->DisplayName()), "Integer value");
  EXPECT_EQ(U8(f->FieldName()), "C_INTEGER");
  // The label is cleared because the query is shared, and other tests expect DisplayName to equal
  // FieldName.
  f->SetDisplayLabel(u"");
}

TEST(FieldNames, RepeatedNamesGetASuffixAndLongNamesStayWhole) {
  TempDatabase db;
  // 31 bytes, the longest name this server takes: the name is asked for again in full (a
  // newer server's longer names do not fit the 32 bytes of a column description).
  const std::string longName = "ÄÖÜäöüßÄÖÜäöüßabc";
  // Seven two-byte letters twice give 28 bytes, plus "abc" gives 31.
  ASSERT_EQ(longName.size(), 31u);
  db.Exec("create table T (\"" + longName + "\" integer, \"Größe\" varchar(5))");
  db.Exec("insert into T values (1, 'x')");
  // The unnamed constants become CONSTANT and CONSTANT_1. The aliases `a`, `"A"` and `"a"` collide
  // regardless of case, so they become A, A_1 and a_2: the suffix keeps counting across the group.
  auto q = OpenQuery(db.Connection(), "select t.*, 1, 2, 3 as a, 4 as \"A\", 5 as \"a\" from T t");
  ASSERT_EQ(q->FieldCount(), 7);
  const char* expected[] = {longName.c_str(), "Größe", "CONSTANT", "CONSTANT_1", "A", "A_1", "a_2"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(U8(q->Fields()[i]->FieldName()), expected[i]) << i;
  // FieldByName finds the 31-byte name in full.
  EXPECT_EQ(q->FieldByName(W(longName))->AsInteger(), 1);
  EXPECT_EQ(U8(q->FieldByName(u"Größe")->AsString()), "x");
}

TEST(FieldNames, ManyColumns) {
  TempDatabase db;
  std::string sql = "select ";
  // Builds "select 1 as C1, 2 as C2, ..., 70 as C70".
  for (int i = 1; i <= 70; ++i) sql += (i > 1 ? ", " : "") + std::to_string(i) + " as C" + std::to_string(i);
  auto q = OpenQuery(db.Connection(), sql + " from rdb$database");
  ASSERT_EQ(q->FieldCount(), 70);
  EXPECT_EQ(U8(q->Fields()[69]->FieldName()), "C70");
  EXPECT_EQ(q->Fields()[69]->AsInteger(), 70);
  EXPECT_EQ(q->Fields()[0]->AsInteger(), 1);
}

}  // namespace
}  // namespace twtest
