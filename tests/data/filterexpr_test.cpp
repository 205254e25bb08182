// The local filter's expression language, over rows in memory: each operator on each kind of
// field, nulls, wildcards and case, and the errors of malformed expressions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "data/filterexpr.h"
#include "data/rowtable.h"
#include "ui/sysutils.h"

namespace {

using data::TValueKind;
using namespace testrows;

// NAME, ID, PRICE (2 decimals), RATE, BORN, AT, STAMP, OK, PIC.
RowTable MakeTable() {
  // PRICE has 2 decimals, so Int(1250) stands for 12.50. Rows given fewer values than columns are
  // null in the rest.
  RowTable t({{u"NAME", TValueKind::vkText},
              {u"ID", TValueKind::vkInteger},
              {u"PRICE", TValueKind::vkDecimal, 2},
              {u"RATE", TValueKind::vkFloat},
              {u"BORN", TValueKind::vkDate},
              {u"AT", TValueKind::vkTime},
              {u"STAMP", TValueKind::vkDateTime},
              {u"OK", TValueKind::vkBoolean},
              {u"PIC", TValueKind::vkOther}});
  // The last argument of Time and Stamp is in ten-thousandths of a second: 1234 reads as .1234,
  // and 5000 as .5.
  t.Add({Text("O'Neil"), Int(1), Int(1250), Float(0.1 + 0.2), Date(1990, 5, 17),
         Time(10, 15, 30, 1234), Stamp(2020, 3, 6, 14, 5, 9, 5000), Bool(true), Text("x")});
  t.Add({Text("o'neil"), Int(2), Int(-50), Float(1.5), Date(2000, 2, 29), Time(0, 0, 0),
         Stamp(2020, 3, 6, 0, 0, 0), Bool(false)});
  t.Add({Text("O'Neill"), Int(3), Int(0), Float(-2.25), Date(1858, 11, 17),
         Time(23, 59, 59, 9999), Stamp(2020, 3, 7, 0, 0, 0), Bool(true)});
  t.Add({Text("100% sure"), Int(4), Int(99999999), Float(1e300), Date(1600, 1, 1),
         Time(10, 15, 0), Stamp(2020, 3, 5, 23, 59, 59, 9999), Bool(false)});
  t.Add({Text("\xC3\x84rger"), Int(-5), Int(1), Float(0.3), Date(9999, 12, 31)});  // Ärger
  // Row 5 pairs INT64_MAX with a null PRICE and a negative-zero RATE.
  t.Add({Text("\xC3\xA4rger"), Int(INT64_MAX), Null(), Float(-0.0)});               // ärger
  t.Add({Text(""), Int(INT64_MIN)});
  // Row 7 is null in every column, so only IS NULL and an empty expression select it.
  t.Add({});
  t.Add({Text("a*b"), Int(0)});
  t.Add({Text("aba")});
  return t;
}

// Compiles the expression against the table's columns, runs it over every row index, and returns
// the matching indexes in row order.
std::vector<int> Select(const RowTable& t, const std::u16string& text) {
  const data::TFilterExpr expr(text, t.columns);
  std::vector<int> out;
  const std::vector<int> all = t.All();
  expr.Select(t, all.data(), all.data() + all.size(), out);
  return out;
}

struct Case {
  const char16_t* expression;
  std::vector<int> rows;
};

// An expression that raises is reported and skipped so the remaining cases still run. Results are
// compared as joined text, so a mismatch prints both lists.
void Check(const std::vector<Case>& cases) {
  const RowTable t = MakeTable();
  for (const Case& c : cases) {
    std::vector<int> got;
    try {
      got = Select(t, c.expression);
    } catch (const ui::Exception& e) {
      ADD_FAILURE() << os::StringToUtf8(c.expression) << " raised " << e.what();
      continue;
    }
    EXPECT_EQ(Join(got), Join(c.rows)) << os::StringToUtf8(c.expression);
  }
}

TEST(FilterExpr, TextComparesExactlyAndInTheTextOrder) {
  Check({
      {u"NAME = 'O''Neil'", {0}},
      {u"NAME <> 'O''Neil'", {1, 2, 3, 4, 5, 6, 8, 9}},
      {u"NAME = ''", {6}},
      {u"NAME IN ('O''Neil', '\u00e4rger', 'zzz')", {0, 5}},
      {u"NAME NOT IN ('O''Neil')", {1, 2, 3, 4, 5, 6, 8, 9}},
      // Case-insensitive first: "" < "100% sure" < "a*b" < "aba" < "b" < ... < "Ärger".
      {u"NAME < 'b'", {3, 6, 8, 9}},
      // Then case-sensitive: O'Neil < o'neil < O'Neill.
      {u"NAME >= 'o''neil'", {1, 2, 4, 5}},
      {u"NAME > 'O''Neil'", {1, 2, 4, 5}},
      {u"NAME <= '\u00c4RGER'", {0, 1, 2, 3, 6, 8, 9}},
      {u"NAME = 5", {}},
  });
}

TEST(FilterExpr, LikeIgnoresCaseAndKnowsItsWildcards) {
  Check({
      {u"NAME LIKE 'o''neil'", {0, 1}},
      {u"NAME LIKE 'O''NEIL*'", {0, 1, 2}},
      {u"NAME NOT LIKE 'o*'", {3, 4, 5, 6, 8, 9}},
      {u"NAME LIKE '**%*'", {3}},          // "*%" is a literal %
      {u"NAME LIKE '*%*'", {}},            // starts with %
      {u"NAME LIKE '100*% *'", {3}},
      {u"NAME LIKE '100*'", {3}},
      {u"NAME LIKE '*%'", {}},             // ends with %: nothing does
      {u"NAME LIKE '%*'", {}},             // a bare % is itself too
      {u"NAME LIKE '\u00c4RGER'", {4, 5}}, // beyond ASCII
      {u"NAME LIKE ''", {6}},
      {u"NAME LIKE '*'", {0, 1, 2, 3, 4, 5, 6, 8, 9}},
      {u"NAME LIKE '**'", {0, 1, 2, 3, 4, 5, 6, 8, 9}},
      {u"NAME LIKE 'a*b'", {8}},
      {u"NAME LIKE 'o*n*l'", {0, 1, 2}},
      {u"NAME LIKE '*ll'", {2}},
      {u"NAME LIKE '*e*e*'", {}},
      {u"NAME LIKE '*r*e*'", {3, 4, 5}},
      // The head and the tail may not overlap: "aba" is not "ab" + ... + "ba".
      {u"NAME LIKE 'ab*ba'", {}},
      {u"NAME LIKE 'ab*a'", {9}},
      {u"NAME LIKE 'a*a'", {9}},
  });
}

TEST(FilterExpr, NumbersCompareByValue) {
  Check({
      {u"ID = 3", {2}},
      {u"ID <> 3", {0, 1, 3, 4, 5, 6, 8}},
      {u"ID != 3", {0, 1, 3, 4, 5, 6, 8}},
      {u"ID = 2.5", {}},
      {u"ID <> 2.5", {0, 1, 2, 3, 4, 5, 6, 8}},
      {u"ID > 2.5", {2, 3, 5}},
      {u"ID >= 2.5", {2, 3, 5}},
      {u"ID < 2.5", {0, 1, 4, 6, 8}},
      {u"ID <= 2.5", {0, 1, 4, 6, 8}},
      {u"ID < -4.5", {4, 6}},
      {u"ID > -4.5", {0, 1, 2, 3, 5, 8}},
      {u"ID <= -5", {4, 6}},
      {u"ID IN (1, 3, 2.5)", {0, 2}},
      {u"ID NOT IN (1, 3)", {1, 3, 4, 5, 6, 8}},
      {u"ID = 9223372036854775807", {5}},
      {u"ID > 9223372036854775806.5", {5}},
      {u"ID = -9223372036854775808", {6}},
      {u"ID < 99999999999999999999", {0, 1, 2, 3, 4, 5, 6, 8}},
      {u"ID > 99999999999999999999", {}},
      {u"ID < -9223372036854775808.5", {}},
      {u"ID >= '4'", {3, 5}},
      {u"ID = 1e0", {0}},
      {u"ID = 0.01e2", {0}},
      {u"PRICE = 12.5", {0}},
      {u"PRICE = '12.50'", {0}},
      {u"PRICE = 12.505", {}},
      {u"PRICE > 12.499", {0, 3}},
      {u"PRICE < -0.499", {1}},
      {u"PRICE <= -0.5", {1}},
      {u"PRICE IN (0, 0.01)", {2, 4}},
      {u"PRICE >= 999999.99", {3}},
      // Floats at the 15 digits the grid shows: 0.1 + 0.2 is 0.3.
      {u"RATE = 0.3", {0, 4}},
      {u"RATE > 0.3", {1, 3}},
      {u"RATE >= 0.3", {0, 1, 3, 4}},
      {u"RATE < 0", {2}},
      {u"RATE = 0", {5}},
      {u"RATE = -0", {5}},
      {u"RATE IN (1.5, -2.25)", {1, 2}},
      {u"RATE = 1E300", {3}},
      {u"OK = TRUE", {0, 2}},
      {u"OK = 0", {1, 3}},
      {u"OK <> 'true'", {1, 3}},
      {u"OK > FALSE", {0, 2}},
  });
}

TEST(FilterExpr, DatesAndTimesStandForTheSpanWritten) {
  Check({
      {u"BORN = '2000-02-29'", {1}},
      {u"BORN = '2000-2-29'", {1}},
      {u"BORN < '1900-01-01'", {2, 3}},
      {u"BORN >= '1990-05-17'", {0, 1, 4}},
      {u"BORN IN ('1858-11-17', '1600-01-01')", {2, 3}},
      {u"AT = '10:15'", {0, 3}},
      {u"AT = '10:15:30'", {0}},
      {u"AT = '10:15:30.1'", {0}},
      {u"AT = '10:15:30.123'", {0}},
      {u"AT = '10:15:30.1234'", {0}},
      {u"AT = '10:15:30.1235'", {}},
      {u"AT > '10:15'", {2}},
      {u"AT >= '10:15:00'", {0, 2, 3}},
      {u"AT < '10:15:30'", {1, 3}},
      {u"AT <= '10:15:30'", {0, 1, 3}},
      {u"AT = '23:59:59.9999'", {2}},
      {u"STAMP = '2020-03-06'", {0, 1}},
      {u"STAMP <> '2020-03-06'", {2, 3}},
      {u"STAMP > '2020-03-06'", {2}},
      {u"STAMP < '2020-03-06'", {3}},
      {u"STAMP = '2020-03-06 14:05'", {0}},
      {u"STAMP = '2020-03-06 14:05:09'", {0}},
      {u"STAMP = '2020-03-06T14:05:09.5'", {0}},
      {u"STAMP = '2020-03-06 00:00:00'", {1}},
      {u"STAMP IN ('2020-03-07', '2020-03-05 23:59')", {2, 3}},
  });
}

TEST(FilterExpr, NullsAreUnknownAndLogicFollowsSql) {
  Check({
      {u"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {u"  \t ", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {u"NAME IS NULL", {7}},
      {u"NAME IS NOT NULL", {0, 1, 2, 3, 4, 5, 6, 8, 9}},
      {u"PIC IS NOT NULL", {0}},
      {u"NOT NAME = 'O''Neil'", {1, 2, 3, 4, 5, 6, 8, 9}},
      {u"NOT NOT ID = 1", {0}},
      {u"ID = 1 OR NAME IS NULL", {0, 7}},
      // Unknown AND unknown stays unknown under NOT; false AND unknown is false.
      {u"NOT (ID = 1 AND NAME = 'x')", {0, 1, 2, 3, 4, 5, 6, 8, 9}},
      {u"ID = 1 OR ID = 2 AND NAME = 'x'", {0}},  // AND binds first
      {u"(ID = 1 OR ID = 2) AND NAME LIKE 'o*'", {0, 1}},
      {u"name like 'o*' and not id = 1", {1, 2}},
      {u"\"NAME\" = 'O''Neil'", {0}},
      {u"((ID = 1))", {0}},
  });
}

std::u16string Repeat(const std::u16string& s, int n) {
  std::u16string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

TEST(FilterExpr, MalformedExpressionsRaiseAClearError) {
  struct ErrorCase {
    std::u16string expression;
    const char* className;
    const char* message;
  };
  // Each message is matched as a fragment, and the class name is checked separately. Positions are
  // 1-based: "NAME =" is 6 long, so 7 is one past its end, and in "NAME 'x'" position 6 is the
  // quote.
  const std::vector<ErrorCase> cases = {
      {u"NAME =", "EDatabaseError", "Invalid filter expression at position 7: a value is expected"},
      {u"NAME 'x'", "EDatabaseError", "at position 6: an operator is expected after NAME"},
      {u"NOPE = 1", "EDatabaseError", "Field 'NOPE' not found"},
      {u"(ID = 1", "EDatabaseError", "')' is expected"},
      {u"ID = 1)", "EDatabaseError", "AND, OR or the end of the expression is expected"},
      {u"ID = 1 ID = 2", "EDatabaseError", "AND, OR or the end of the expression is expected"},
      {u"NAME = 'abc", "EDatabaseError", "the text has no closing quote"},
      {u"\"NAME = 1", "EDatabaseError", "the name has no closing quote"},
      {u"ID = NULL", "EDatabaseError", "use IS NULL"},
      {u"ID IS 5", "EDatabaseError", "NULL is expected"},
      {u"ID NOT = 5", "EDatabaseError", "LIKE or IN is expected after NOT"},
      {u"ID IN 1, 2", "EDatabaseError", "'(' is expected after IN"},
      {u"ID IN (1 2)", "EDatabaseError", "',' or ')' is expected"},
      {u"ID = 1 # 2", "EDatabaseError", "unexpected character '#'"},
      {u"ID = 12abc", "EDatabaseError", "invalid number"},
      {u"ID = 1.2.3", "EDatabaseError", "invalid number"},
      {u"ID = 1e+", "EDatabaseError", "invalid number"},
      {u"ID = - 'x'", "EDatabaseError", "a number is expected after '-'"},
      {u"AND = 1", "EDatabaseError", "a field name is expected"},
      {u"ID ! 1", "EDatabaseError", "'!' must be followed by '='"},
      {u"NAME LIKE 5", "EDatabaseError", "LIKE needs a quoted pattern"},
      {u"ID = 'abc'", "EConvertError", "'abc' is not a valid integer value for the field ID"},
      {u"PRICE = 'x1'", "EConvertError", "'x1' is not a valid number for the field PRICE"},
      {u"RATE = 'abc'", "EConvertError", "'abc' is not a valid number for the field RATE"},
      {u"BORN = '2020-13-45'", "EConvertError", "'2020-13-45' is not a valid date (YYYY-MM-DD)"},
      {u"BORN = '2019-02-29'", "EConvertError", "'2019-02-29' is not a valid date"},
      {u"BORN = 20200101", "EConvertError", "'20200101' is not a valid date"},
      {u"AT = '24:00'", "EConvertError", "'24:00' is not a valid time"},
      {u"AT = '10:15:30.12345'", "EConvertError", "is not a valid time"},
      {u"STAMP = '2020-03-06 25:00'", "EConvertError", "is not a valid date and time"},
      {u"OK = 'maybe'", "EConvertError", "'maybe' is not a valid Boolean value"},
      {u"ID LIKE '1*'", "EConvertError", "LIKE needs a text field; ID is none"},
      {u"PIC = 'x'", "EConvertError", "The field PIC cannot be compared with a value"},
      {u"NAME = TRUE", "EConvertError", "'TRUE' is not a valid text"},
      {Repeat(u"(", 1000) + u"ID = 1" + Repeat(u")", 1000), "EDatabaseError", "nested too deeply"},
      {Repeat(u"NOT ", 1000) + u"ID = 1", "EDatabaseError", "nested too deeply"},
  };
  const RowTable t = MakeTable();
  for (const ErrorCase& c : cases) {
    // Failure messages show at most 60 bytes of the expression, since the nesting cases run to
    // thousands of characters.
    const std::string text = os::StringToUtf8(c.expression).substr(0, 60);
    try {
      // Errors are expected from the constructor, which compiles the expression before any row is
      // read.
      data::TFilterExpr expr(c.expression, t.columns);
      ADD_FAILURE() << text << ": no error";
    } catch (const ui::Exception& e) {
      EXPECT_EQ(os::StringToUtf8(e.ClassName()), c.className) << text << ": " << e.what();
      EXPECT_NE(os::StringToUtf8(e.Message()).find(c.message), std::string::npos)
          << text << ": " << e.what();
    }
  }
}

TEST(FilterExpr, FieldsAreFoundExactlyFirstThenWithoutRegardToCase) {
  RowTable t({{u"id", TValueKind::vkInteger}, {u"ID", TValueKind::vkInteger},
              {u"Stra\u00dfe Nr", TValueKind::vkText}});
  t.Add({Int(1), Int(2), Text("a")});
  t.Add({Int(2), Int(1), Text("b")});
  // An exact match wins: "ID" picks the second column (row 1 has ID 1), and "id" picks the first.
  EXPECT_EQ(Join(Select(t, u"ID = 1")), "{1}") << "exact match on ID";
  EXPECT_EQ(Join(Select(t, u"id = 1")), "{0}") << "exact match on id";
  // "Id" matches no name exactly, so the first column equal to it regardless of case, id, is used.
  EXPECT_EQ(Join(Select(t, u"Id = 1")), "{0}") << "the first that differs in case";
  // Capital sharp s folds to match the ß in the column name.
  EXPECT_EQ(Join(Select(t, u"\"STRA\u1E9EE NR\" = 'b'")), "{1}") << "folding beyond ASCII";
}

TEST(FilterExpr, LiteralsFormatAsTheLanguageReadsThem) {
  using data::TFieldValue;
  struct Fmt {
    data::TColumnInfo column;
    const char16_t* text;
    const char16_t* literal;
  };
  // ConvertValue parses the text for the column, and FormatLiteral writes it back in filter
  // syntax. Text is quoted with doubled quotes and numbers are normalized (" -0042 " becomes -42,
  // "+12.50" stays at 2 decimals). Booleans become TRUE. Dates and times are quoted and
  // zero-padded but keep only the precision given.
  const Fmt cases[] = {
      {{u"F", TValueKind::vkText}, u"O'Neil", u"'O''Neil'"},
      {{u"F", TValueKind::vkInteger}, u" -0042 ", u"-42"},
      {{u"F", TValueKind::vkDecimal, 2}, u"+12.50", u"12.50"},
      {{u"F", TValueKind::vkFloat}, u"0.1", u"0.1"},
      {{u"F", TValueKind::vkFloat}, u"1e300", u"1e+300"},
      {{u"F", TValueKind::vkBoolean}, u"yes", u"TRUE"},
      {{u"F", TValueKind::vkDate}, u"1858-11-17", u"'1858-11-17'"},
      {{u"F", TValueKind::vkDate}, u"0001-1-1", u"'0001-01-01'"},
      {{u"F", TValueKind::vkTime}, u"7:05", u"'07:05'"},
      {{u"F", TValueKind::vkTime}, u"07:05:09.05", u"'07:05:09.05'"},
      {{u"F", TValueKind::vkDateTime}, u"1800-01-02", u"'1800-01-02'"},
      {{u"F", TValueKind::vkDateTime}, u"1800-01-02  07:05:09", u"'1800-01-02 07:05:09'"},
  };
  for (const Fmt& c : cases) {
    const TFieldValue v = data::ConvertValue(c.text, c.column);
    EXPECT_EQ(os::StringToUtf8(data::FormatLiteral(v)), os::StringToUtf8(c.literal))
        << os::StringToUtf8(c.text);
  }
  EXPECT_EQ(data::DaysFromDate(1858, 11, 17), 0);
  // DaysFromDate counts from 1858-11-17, so 1970-01-01 is day 40587.
  EXPECT_EQ(data::DaysFromDate(1970, 1, 1), 40587);
  // Plain names stay bare. Blanks, quotes, a reserved word, a leading digit or an empty name get
  // double quotes, with inner quotes doubled.
  EXPECT_EQ(os::StringToUtf8(data::QuoteFieldName(u"NAME_1$")), "NAME_1$");
  EXPECT_EQ(os::StringToUtf8(data::QuoteFieldName(u"First \"Name\"")), "\"First \"\"Name\"\"\"");
  EXPECT_EQ(os::StringToUtf8(data::QuoteFieldName(u"in")), "\"in\"");
  EXPECT_EQ(os::StringToUtf8(data::QuoteFieldName(u"1ST")), "\"1ST\"");
  EXPECT_EQ(os::StringToUtf8(data::QuoteFieldName(u"")), "\"\"");
}

}  // namespace
