// The filter cells: what a user types, the typed conditions (shown through the filter text
// they make), conversion errors, and the value filter of the current cell kept exact from the
// cell through the filter text to the rows.
#include <gtest/gtest.h>

#include "data/filterexpr.h"
#include "data/rowtable.h"
#include "grid/filtersyntax.h"
#include "ui/sysutils.h"

namespace {

using data::TValueKind;
using grid::TFilterOperator;
using namespace testrows;

data::TColumnInfo Column(TValueKind kind, int scale = 0) { return {u"F", kind, scale}; }

std::string FilterText(const std::u16string& cell, const data::TColumnInfo& column) {
  return os::StringToUtf8(grid::BuildFilterText({{column.Name, grid::ParseFilterCell(cell, column)}}));
}

struct Case {
  const char16_t* cell;
  TValueKind kind;
  const char* filter;
};

// Checks the filter text a cell makes, and that the dataset's filter reads that text.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const data::TColumnInfo column = Column(c.kind, c.kind == TValueKind::vkDecimal ? 2 : 0);
    std::string got;
    try {
      got = FilterText(c.cell, column);
    } catch (const ui::Exception& e) {
      got = std::string("raised ") + e.what();
    }
    EXPECT_EQ(got, c.filter) << "cell [" << os::StringToUtf8(c.cell) << "]";
    // Expected errors stop here, so only filter text that was actually produced is handed to the
    // expression parser.
    if (got.rfind("raised ", 0) == 0) continue;
    try {
      // Building the expression is the check. It is given only this one column, and a text the
      // dataset cannot read throws; that error is reported with the cell it came from.
      data::TFilterExpr expr(os::Utf8ToString(got), {column});
    } catch (const ui::Exception& e) {
      ADD_FAILURE() << "filter [" << got << "] of cell [" << os::StringToUtf8(c.cell)
                    << "] does not parse: " << e.what();
    }
  }
}

// Bare text becomes a LIKE. Operators and the words LIKE, IN, NULL and IS count only as whole
// words, so "likely" and "in stock" stay values. A group joined by OR, "||" or a comma is wrapped
// in parentheses; AND and "&&" chains are not.
TEST(FilterCell, TextValuesAndOperators) {
  const TValueKind T = TValueKind::vkText;
  // Note "'' or null": a lone quoted empty value already means empty or null, so it becomes "(F IS
  // NULL OR F = '')", and that group is then ORed with the plain NULL test.
  Check({
      {u"", T, ""},
      {u"   ", T, ""},
      {u"abc", T, "F LIKE 'abc'"},
      {u"  John Smith  ", T, "F LIKE 'John Smith'"},
      {u"Oregon", T, "F LIKE 'Oregon'"},
      {u"O'Neil", T, "F LIKE 'O''Neil'"},
      {u"50%", T, "F LIKE '50*'"},
      {u"5%%", T, "F LIKE '5*%'"},
      {u"= 'O''Neil'", T, "F = 'O''Neil'"},
      {u"== x", T, "F = 'x'"},
      {u"= ''", T, "F = ''"},
      {u"<> x", T, "F <> 'x'"},
      {u"!=x", T, "F <> 'x'"},
      {u"> b", T, "F > 'b'"},
      {u">= b", T, "F >= 'b'"},
      {u"< b", T, "F < 'b'"},
      {u"<= b", T, "F <= 'b'"},
      {u"~ 'ab%'", T, "F LIKE 'ab*'"},
      {u"!~ a%", T, "F NOT LIKE 'a*'"},
      {u"like '%ab'", T, "F LIKE '*ab'"},
      {u"NOT LIKE a", T, "F NOT LIKE 'a'"},
      {u"a*b", T, "F LIKE 'a*b'"},
      {u"likely", T, "F LIKE 'likely'"},
      {u"in (a, 'b c', 'd''e')", T, "F IN ('a', 'b c', 'd''e')"},
      {u"IN('x')", T, "F IN ('x')"},
      {u"not in (a)", T, "F NOT IN ('a')"},
      {u"in stock", T, "F LIKE 'in stock'"},
      {u"a, b", T, "(F LIKE 'a' OR F LIKE 'b')"},
      {u"null", T, "F IS NULL"},
      {u"NOT NULL", T, "F IS NOT NULL"},
      {u"is null", T, "F IS NULL"},
      {u"is not null", T, "F IS NOT NULL"},
      {u"= null", T, "F IS NULL"},
      {u"<> NULL", T, "F IS NOT NULL"},
      {u"= 'null'", T, "F = 'null'"},
      {u"nullable", T, "F LIKE 'nullable'"},
      {u">= a and <= m", T, "F >= 'a' AND F <= 'm'"},
      {u">= a && <= m || z", T, "(F >= 'a' AND F <= 'm' OR F LIKE 'z')"},
      {u"black or white", T, "(F LIKE 'black' OR F LIKE 'white')"},
      {u"a OR b AND c", T, "(F LIKE 'a' OR F LIKE 'b' AND F LIKE 'c')"},
      {u"'' or null", T, "((F IS NULL OR F = '') OR F IS NULL)"},
      {u"= 'x' or = 'y'", T, "(F = 'x' OR F = 'y')"},
  });
}

// A cell that starts and ends with a quote is one value, from the first quote to the last,
// taken as it stands: that is what the viewer writes for the value of the current cell.
TEST(FilterCell, AQuotedValueAloneIsOneValueAsItStands) {
  // A whole-cell quoted value compares with =, and its inner quotes are doubled in the output, so
  // wildcards inside it stay literal. "'a' and b" does not end with a quote, so it is parsed
  // normally: the quoted 'a' gets =, while the bare b gets LIKE. "'O'Neil" reads as 'O' followed
  // by a stray Neil, hence the syntax error.
  const TValueKind T = TValueKind::vkText;
  Check({
      {u"'O'Neil'", T, "F = 'O''Neil'"},
      {u"  'O'Neil'  ", T, "F = 'O''Neil'"},
      {u"'O'Neil' or 'x'", T, "F = 'O''Neil'' or ''x'"},
      {u"'a''b'", T, "F = 'a''''b'"},
      {u"''", T, "(F IS NULL OR F = '')"},
      {u"''''", T, "F = ''''''"},
      {u"'''", T, "F = ''''"},
      {u"' x '", T, "F = ' x '"},
      {u"'a', 'b'", T, "F = 'a'', ''b'"},
      {u"'50%'", T, "F = '50%'"},
      {u"'5%%'", T, "F = '5%%'"},
      {u"'a*b'", T, "F = 'a*b'"},
      {u"'a' and b", T, "F = 'a' AND F LIKE 'b'"},
      {u"'", T, "raised EConvertError: Invalid filter for the field F: a quoted value has no closing quote"},
      {u"'O'Neil", T, "raised EConvertError: Invalid filter for the field F: AND, OR, ',' or the end is expected at \"Neil\""},
  });
}

// Each % on its own becomes *, and a pair %% becomes "*%". Traced: "a%b%%c" gives "a*b*%c", and
// "%%%" gives "*%*". An existing * is left alone, so "*%%" gives "**%".
TEST(FilterCell, LikeOperandsRewriteTheirPercentSigns) {
  struct Pattern {
    const char16_t* operand;
    const char16_t* pattern;
  };
  const Pattern cases[] = {
      {u"abc", u"abc"},     {u"%", u"*"},          {u"%%", u"*%"},       {u"%%%", u"*%*"},
      {u"%%%%", u"*%*%"},   {u"a%b%%c", u"a*b*%c"}, {u"*%%", u"**%"},    {u"", u""},
  };
  for (const Pattern& c : cases)
    EXPECT_EQ(os::StringToUtf8(grid::LikePattern(c.operand)), os::StringToUtf8(c.pattern))
        << os::StringToUtf8(c.operand);
  // The same rewriting applies to quoted operands of ~ and !~. Here '%50%%' becomes '*50*%', even
  // though a plain quoted value elsewhere keeps its % signs.
  Check({{u"~ '%50%%'", TValueKind::vkText, "F LIKE '*50*%'"},
         {u"!~ '%%%'", TValueKind::vkText, "F NOT LIKE '*%*'"}});
}

// Values are converted and written back in the filter's own form. Integers lose leading zeros and
// plus signs, and decimals keep the column's scale of 2. "1e3" is written as 1000, and dates are
// padded to YYYY-MM-DD. A T between date and time becomes a space, and Booleans become TRUE or
// FALSE. For non-text kinds "''" means null alone, and vkOther accepts only the null conditions.
TEST(FilterCell, OtherKindsConvertTheirValues) {
  Check({
      {u"5", TValueKind::vkInteger, "F = 5"},
      {u"'5'", TValueKind::vkInteger, "F = 5"},
      {u" -007 ", TValueKind::vkInteger, "F = -7"},
      {u">= 10 and < 20", TValueKind::vkInteger, "F >= 10 AND F < 20"},
      {u"in (1, 2, 3)", TValueKind::vkInteger, "F IN (1, 2, 3)"},
      {u"1, 2", TValueKind::vkInteger, "(F = 1 OR F = 2)"},
      {u"''", TValueKind::vkInteger, "F IS NULL"},
      {u"null", TValueKind::vkInteger, "F IS NULL"},
      {u"<> 0", TValueKind::vkInteger, "F <> 0"},
      {u"12.50", TValueKind::vkDecimal, "F = 12.50"},
      {u"+3", TValueKind::vkDecimal, "F = 3"},
      {u"1,5", TValueKind::vkDecimal, "(F = 1 OR F = 5)"},  // a list, not a decimal comma
      {u"3.14", TValueKind::vkFloat, "F = 3.14"},
      {u"1e3", TValueKind::vkFloat, "F = 1000"},
      {u">= -0.5", TValueKind::vkFloat, "F >= -0.5"},
      {u"2020-03-06", TValueKind::vkDate, "F = '2020-03-06'"},
      {u"'2020-3-6'", TValueKind::vkDate, "F = '2020-03-06'"},
      {u"> 2020-03-06 and < 2020-04-01", TValueKind::vkDate, "F > '2020-03-06' AND F < '2020-04-01'"},
      {u"10:15", TValueKind::vkTime, "F = '10:15'"},
      {u"10:15:30.5", TValueKind::vkTime, "F = '10:15:30.5'"},
      {u"2020-03-06 14:05", TValueKind::vkDateTime, "F = '2020-03-06 14:05'"},
      {u"2020-03-06", TValueKind::vkDateTime, "F = '2020-03-06'"},
      {u"2020-03-06T14:05:09", TValueKind::vkDateTime, "F = '2020-03-06 14:05:09'"},
      {u"true", TValueKind::vkBoolean, "F = TRUE"},
      {u"0", TValueKind::vkBoolean, "F = FALSE"},
      {u"''", TValueKind::vkOther, "F IS NULL"},
      {u"not null", TValueKind::vkOther, "F IS NOT NULL"},
  });
}

// Every cell here must throw a ui::Exception of class EConvertError whose message contains the
// given part. The message cites the offending value and the field.
TEST(FilterCell, ValuesThatDoNotFitTheColumnRaiseConvertErrors) {
  struct ErrorCase {
    const char16_t* cell;
    TValueKind kind;
    const char* message;
  };
  // The cases cover an overflowing 20-digit integer and an out-of-range 1e999. They also cover
  // impossible calendar days (2019 has no 29 February), 24:00, and five digits of fractional
  // seconds. The rest are ~ on a column without text and one example of each syntax error.
  const ErrorCase cases[] = {
      {u"abc", TValueKind::vkInteger, "'abc' is not a valid integer value for the field F"},
      {u"2.5", TValueKind::vkInteger, "'2.5' is not a valid integer value"},
      {u"99999999999999999999", TValueKind::vkInteger, "is not a valid integer value"},
      {u"= ''", TValueKind::vkInteger, "'' is not a valid integer value"},
      {u"in (1, x)", TValueKind::vkInteger, "'x' is not a valid integer value"},
      {u"1.2.3", TValueKind::vkDecimal, "'1.2.3' is not a valid number for the field F"},
      {u"abc", TValueKind::vkFloat, "'abc' is not a valid number"},
      {u"1e999", TValueKind::vkFloat, "'1e999' is not a valid number"},
      {u"nan", TValueKind::vkFloat, "'nan' is not a valid number"},
      {u"2020-13-45", TValueKind::vkDate, "'2020-13-45' is not a valid date (YYYY-MM-DD) for the field F"},
      {u"2019-02-29", TValueKind::vkDate, "'2019-02-29' is not a valid date"},
      {u"2020-02-30", TValueKind::vkDate, "is not a valid date"},
      {u"06.03.2020", TValueKind::vkDate, "is not a valid date"},
      {u"2020-03-06 10:00", TValueKind::vkDate, "is not a valid date"},
      {u"24:00", TValueKind::vkTime, "'24:00' is not a valid time"},
      {u"10:60", TValueKind::vkTime, "is not a valid time"},
      {u"10:15:30.12345", TValueKind::vkTime, "is not a valid time"},
      {u"2020-03-06 25:00", TValueKind::vkDateTime, "is not a valid date and time"},
      {u"maybe", TValueKind::vkBoolean, "'maybe' is not a valid Boolean value"},
      {u"~ 5", TValueKind::vkInteger, "~ compares text; F holds no text"},
      {u"x", TValueKind::vkOther, "The field F cannot be compared with a value"},
      {u"= ", TValueKind::vkText, "a value is expected after ="},
      {u"a or", TValueKind::vkText, "a condition is expected at the end"},
      {u"a and && b", TValueKind::vkText, "a value is expected"},
      {u"'a' b", TValueKind::vkText, "AND, OR, ',' or the end is expected"},
      {u"in (a, b", TValueKind::vkText, "',' or ')' is expected in the list"},
      {u"in ()", TValueKind::vkText, "a value is expected in the list"},
      {u"not x", TValueKind::vkText, "NULL, LIKE or IN is expected after NOT"},
      {u"is x", TValueKind::vkText, "NULL is expected after IS"},
      {u"= 'abc", TValueKind::vkText, "a quoted value has no closing quote"},
  };
  for (const ErrorCase& c : cases) {
    const std::string cell = os::StringToUtf8(c.cell);
    try {
      // Every error case uses scale 2, whatever the kind.
      const auto filter = grid::ParseFilterCell(c.cell, Column(c.kind, 2));
      // Reaching this line means no exception was thrown; the number of OR groups is printed to
      // show what was parsed instead.
      ADD_FAILURE() << "cell [" << cell << "]: no error, " << filter.AnyOf.size() << " groups";
    } catch (const ui::Exception& e) {
      EXPECT_EQ(os::StringToUtf8(e.ClassName()), "EConvertError") << cell << ": " << e.what();
      EXPECT_NE(os::StringToUtf8(e.Message()).find(c.message), std::string::npos)
          << "cell [" << cell << "]: " << e.what();
    }
  }
}

// AnyOf holds the OR groups, and each group holds its conditions joined by AND. The operand
// carries the column's kind, and its value is kept in Int. Digits records that the text gave the
// time only to the minute. "<> null" is turned into an IS NOT NULL test rather than a comparison.
TEST(FilterCell, ConditionsAreTypedForTheColumn) {
  const auto f = grid::ParseFilterCell(u">= 2020-03-06 14:05 and <> null", Column(TValueKind::vkDateTime));
  ASSERT_EQ(f.AnyOf.size(), 1u);
  ASSERT_EQ(f.AnyOf[0].size(), 2u);
  const grid::TFilterCondition& c = f.AnyOf[0][0];
  EXPECT_EQ(c.Operator, TFilterOperator::foGreaterEqual);
  ASSERT_EQ(c.Operands.size(), 1u);
  EXPECT_EQ(c.Operands[0].Kind, TValueKind::vkDateTime);
  EXPECT_EQ(c.Operands[0].Int, Stamp(2020, 3, 6, 14, 5, 0).i);
  EXPECT_EQ(c.Operands[0].Digits, data::TFieldValue::kDigitsMinute);
  EXPECT_EQ(f.AnyOf[0][1].Operator, TFilterOperator::foIsNotNull);

  // A reader for the way the grid shows dates is asked first.
  const grid::TDisplayValueReader reader = [](std::u16string_view text, const data::TColumnInfo&,
                                              data::TFieldValue& v) {
    if (text != u"06.03.2020") return false;
    v.Int = data::DaysFromDate(2020, 3, 6);
    return true;
  };
  const auto g = grid::ParseFilterCell(u"'06.03.2020'", Column(TValueKind::vkDate), reader);
  EXPECT_EQ(os::StringToUtf8(grid::BuildFilterText({{u"F", g}})), "F = '2020-03-06'");
  const auto h = grid::ParseFilterCell(u"2020-03-07", Column(TValueKind::vkDate), reader);
  EXPECT_EQ(os::StringToUtf8(grid::BuildFilterText({{u"F", h}})), "F = '2020-03-07'");
}

// Columns are joined with AND in the order given, and an empty cell adds nothing. A field whose
// cell has OR groups keeps its parentheses. A name that is not a plain identifier, or that is the
// keyword "in", is put in double quotes with its inner double quotes doubled. An empty list gives
// empty text.
TEST(FilterCell, FilterTextJoinsTheColumnsInTheirOrder) {
  const data::TColumnInfo name{u"NAME", TValueKind::vkText};
  const data::TColumnInfo id{u"ID", TValueKind::vkInteger};
  const data::TColumnInfo first{u"First \"Name\"", TValueKind::vkText};
  const data::TColumnInfo keyword{u"in", TValueKind::vkInteger};
  std::vector<grid::TFieldFilter> fields = {
      {name.Name, grid::ParseFilterCell(u"'O'Neil'", name)},
      {u"EMPTY", grid::ParseFilterCell(u"", name)},
      {id.Name, grid::ParseFilterCell(u">= 2 and < 10 or null", id)},
      {first.Name, grid::ParseFilterCell(u"~ '%100%%'", first)},
      {keyword.Name, grid::ParseFilterCell(u"in (1, 2)", keyword)},
  };
  EXPECT_EQ(os::StringToUtf8(grid::BuildFilterText(fields)),
            "NAME = 'O''Neil' AND (ID >= 2 AND ID < 10 OR ID IS NULL) AND "
            "\"First \"\"Name\"\"\" LIKE '*100*%' AND \"in\" IN (1, 2)");
  EXPECT_EQ(os::StringToUtf8(grid::BuildFilterText({fields[1]})), "");
  EXPECT_EQ(os::StringToUtf8(grid::BuildFilterText({})), "");
}

// The value filter end to end: the viewer writes "'" + the shown text + "'"; the cell, the
// filter text and the expression keep the rows with exactly that value and no other, whatever
// quotes and wildcard characters it holds.
TEST(FilterCell, ValueFilterKeepsTheRowsOfThatValue) {
  // Only NAME is filled for each row; ID, RATE and BORN stay null except where they are set below.
  RowTable t({{u"NAME", TValueKind::vkText}, {u"ID", TValueKind::vkInteger},
              {u"RATE", TValueKind::vkFloat}, {u"BORN", TValueKind::vkDate}});
  // Sixteen rows, indexed 0 to 15. The nullptr gives row 9 a null NAME, and "" gives row 8 empty
  // text.
  const char* names[] = {"O'Neil",  "O'Neill", "Neil",  "O'Neil' or 'x", "a''b", "a'b", "''",
                         "'",       "",        nullptr, "50%",           "500",  "5%%", "o'neil",
                         "a*b",     "aXb"};
  for (const char* n : names) t.Add({n ? Text(n) : Null()});
  // Only rows 0 and 1 get an ID, so the "''" case on ID selects rows 2 to 15.
  t.rows[0][1] = Int(7);
  t.rows[1][1] = Int(-7);
  // In doubles 0.1 + 0.2 is not exactly 0.3. The '0.3' case still expects rows 0 and 1, but not
  // row 2, whose value differs by about 1e-14.
  t.rows[0][2] = Float(0.1 + 0.2);
  t.rows[1][2] = Float(0.3);
  t.rows[2][2] = Float(0.30000000000001);
  t.rows[0][3] = Date(2020, 3, 6);

  struct Case {
    const char16_t* cell;
    int col;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {u"'O'Neil'", 0, {0}},
      {u"O'Neil", 0, {0, 13}},     // typed bare: a like, case ignored
      {u"'O'Neil' or 'x'", 0, {3}},
      {u"'a''b'", 0, {4}},
      {u"'a'b'", 0, {5}},
      {u"''''", 0, {6}},
      {u"'''", 0, {7}},
      {u"''", 0, {8, 9}},          // the empty text and null look alike in the grid
      {u"'50%'", 0, {10}},
      {u"'5%%'", 0, {12}},
      {u"'a*b'", 0, {14}},
      {u"50%", 0, {10, 11}},       // typed bare: % is a wildcard
      {u"5%%", 0, {}},             // %% is one literal %: "5%"
      {u"a*b", 0, {4, 5, 14, 15}}, // and so is *
      {u"'7'", 1, {0}},
      {u"'-7'", 1, {1}},
      {u"''", 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {u"'0.3'", 2, {0, 1}},
      {u"'2020-03-06'", 3, {0}},
  };
  for (const Case& c : cases) {
    const data::TColumnInfo& column = t.columns[c.col];
    // The whole chain runs for each case: cell, then parsed conditions, then filter text, then an
    // expression over all four columns, then row selection.
    const os::String text = grid::BuildFilterText({{column.Name, grid::ParseFilterCell(c.cell, column)}});
    const data::TFilterExpr expr(text, t.columns);
    std::vector<int> got;
    // Select checks every row index and writes the matching ones into got.
    const std::vector<int> all = t.All();
    expr.Select(t, all.data(), all.data() + all.size(), got);
    EXPECT_EQ(Join(got), Join(c.rows))
        << "cell [" << os::StringToUtf8(c.cell) << "], filter [" << os::StringToUtf8(text) << "]";
  }
}

}  // namespace
