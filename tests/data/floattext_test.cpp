// Floating-point values as text: 15 significant digits of a double, 7 of a FLOAT, in the general
// format (an exponent from 1E15 on and below 1E-4); the same texts from a real database, and
// the local filter finding each row by the text it shows.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/floattext.h"
#include "data_test_util.h"

namespace twtest {
namespace {

TEST(FloatText, DoublesAtFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.1 + 0.2, "0.3"},
      {12.0 / 7, "1.71428571428571"},
      {1.0 / 7, "0.142857142857143"},
      {-2.0 / 3, "-0.666666666666667"},
      {1e-10, "1E-10"},
      {1.5e-7, "1.5E-7"},
      {1e20, "1E20"},
      {-0.0, "0"},
      {0.0, "0"},
      {100, "100"},
      {-2.5, "-2.5"},
      // Where the exponent form starts.
      {0.0001, "0.0001"},
      {0.000123456, "0.000123456"},
      {0.00001, "1E-5"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},  // rounded up to 16 digits' worth: the exponent moves
      {123456789012345678.0, "1.23456789012346E17"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {-std::numeric_limits<double>::max(), "-1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {std::nan(""), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(data::FloatText(c.value), c.text) << c.text;
}

TEST(FloatText, SinglesAtSevenDigits) {
  struct Case {
    float value;
    const char* text;
    double number;  // SingleValue: the double of the text
  };
  const Case cases[] = {
      {0.1f, "0.1", 0.1},
      {1.0f / 3, "0.3333333", 0.3333333},
      {123.456f, "123.456", 123.456},
      {1234567.0f, "1234567", 1234567},
      {16777216.0f, "1.677722E7", 16777220},
      {-1.5e10f, "-1.5E10", -1.5e10},
      {1e-10f, "1E-10", 1e-10},
      {std::numeric_limits<float>::max(), "3.402823E38", 3.402823e38},
      {-0.0f, "0", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data::SingleText(c.value), c.text) << c.text;
    EXPECT_EQ(data::SingleValue(c.value), c.number) << c.text;
  }
}

// The exports' text: the fewest digits that read back as the same double (or float), in the
// display's layout but plain up to 17 digits before the point.
TEST(FloatText, RoundTripTextReadsBackExactly) {
  struct Case {
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case doubles[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {-2.5, "-2.5"},
      {100, "100"},
      {9007199254740992.0, "9007199254740992"},
      {9007199254740994.0, "9007199254740994"},
      {1e16, "10000000000000000"},
      {12345678901234567e0, "12345678901234568"},
      {1e17, "1E17"},
      {123456789012345678.0, "1.2345678901234568E17"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E308"},
      {-std::numeric_limits<double>::max(), "-1.7976931348623157E308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014E-308"},
      {std::numeric_limits<double>::denorm_min(), "5E-324"},
      {-std::numeric_limits<double>::denorm_min(), "-5E-324"},
      {1.23456789012346e-310, "1.23456789012346E-310"},  // a subnormal: 15 digits are all it has
      {0.0, "0"},
      {-0.0, "-0"},
      {std::nan(""), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
  };
  for (const Case& c : doubles) {
    EXPECT_EQ(data::RoundTripText(c.value), c.text) << c.text;
    if (!std::isfinite(c.value)) continue;
    const double back = std::strtod(c.text, nullptr);
    EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << c.text;
  }

  struct SingleCase {
    float value;
    const char* text;
  };
  const SingleCase singles[] = {
      {0.1f, "0.1"},
      {16777216.0f, "16777216"},
      {16777218.0f, "16777218"},
      {1.0f / 3, "0.33333334"},
      {100.000015f, "100.000015"},  // 9 digits
      {1.00000012f, "1.0000001"},
      {-1.5e10f, "-15000000000"},
      {1e17f, "1E17"},
      {std::numeric_limits<float>::max(), "3.4028235E38"},
      {std::numeric_limits<float>::min(), "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {-0.0f, "-0"},
      // The shortest text, 7.038531E-26, reads as a double exactly halfway between two floats,
      // which narrows to the wrong one.
      {7.0385307e-26f, "7.0385307E-26"},
  };
  for (const SingleCase& c : singles) {
    EXPECT_EQ(data::RoundTripText(c.value), c.text) << c.text;
    // Read as a float, the float; read as a double, RoundTripValue, which is the float again
    // once narrowed.
    EXPECT_EQ(std::strtof(c.text, nullptr), c.value) << c.text;
    const double asDouble = data::RoundTripValue(c.value);
    EXPECT_EQ(asDouble, std::strtod(c.text, nullptr)) << c.text;
    EXPECT_EQ(static_cast<float>(asDouble), c.value) << c.text;
  }
  EXPECT_EQ(data::RoundTripValue(0.1f), 0.1);
  EXPECT_EQ(data::RoundTripValue(16777216.0f), 16777216.0);
  EXPECT_TRUE(std::signbit(data::RoundTripValue(-0.0f)));
}

// Values the server computes and keeps, read back through a query: AsString is the shown text,
// and a filter on that text keeps the row it came from.
TEST(FloatText, FromTheDatabaseAndBackThroughTheFilter) {
  TempDatabase db;
  db.Exec({
      "create table F (ID integer, D double precision, S float)",
      "insert into F values (1, 0.1e0 + 0.2e0, 0.1)",
      "insert into F values (2, 12e0 / 7, 1e0 / 3)",
      "insert into F values (3, 1e-10, 1e-10)",
      "insert into F values (4, 1e20, 16777216)",
      "insert into F values (5, -0e0, -1.5e10)",
      "insert into F values (6, 1.7976931348623157e308, 3.4028234e38)",
      "insert into F values (7, 0.00001e0, 123.456)",
  });
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"0.3", "0.1"},       {"1.71428571428571", "0.3333333"},
      {"1E-10", "1E-10"},   {"1E20", "1.677722E7"},
      {"0", "-1.5E10"},     {"1.79769313486232E308", "3.402823E38"},
      {"1E-5", "123.456"},
  };
  auto q = OpenQuery(db.Connection(), "select ID, D, S from F order by ID");
  ASSERT_EQ(q->RecordCount(), static_cast<int>(shown.size()));
  for (int id = 1; id <= q->RecordCount(); ++id) {
    q->SetRecNo(id);
    EXPECT_EQ(U8(q->FieldByName(u"D")->AsString()), shown[id - 1].first) << "ID " << id;
    EXPECT_EQ(U8(q->FieldByName(u"S")->AsString()), shown[id - 1].second) << "ID " << id;
  }
  q->SetRecNo(5);
  EXPECT_TRUE(std::signbit(q->FieldByName(u"D")->AsFloat())) << "the server keeps the negative zero";

  for (int id = 1; id <= static_cast<int>(shown.size()); ++id) {
    for (const auto& [column, text] : {std::pair{"D", shown[id - 1].first}, std::pair{"S", shown[id - 1].second}}) {
      const std::string filter = std::string(column) + " = " + text;
      q->SetFilter(W(filter));
      q->SetFiltered(true);
      ASSERT_GE(q->RecordCount(), 1) << filter;
      EXPECT_EQ(q->RecordCount(), 1) << filter;
      q->SetRecNo(1);
      EXPECT_EQ(q->FieldByName(u"ID")->AsInteger(), id) << filter;
      q->SetFiltered(false);
    }
  }
}

}  // namespace
}  // namespace twtest
