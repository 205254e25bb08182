// A few rows of every kind of column for the filter and sort targets: nulls, empty and
// ill-formed text, the extremes of each kind.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/fieldvalue.h"

namespace twfuzz {

// Built once, on the first call, and shared by every later call. A column's position in this list
// is the `col` that the methods of Rows below receive; for example, 8 is PIC and 9 is the name
// with a blank and quotes.
inline const data::TColumnList& Columns() {
  using data::TValueKind;
  static const data::TColumnList columns = {
      {u"ID", TValueKind::vkInteger},     {u"NAME", TValueKind::vkText},
      {u"PRICE", TValueKind::vkDecimal, 2}, {u"RATIO", TValueKind::vkFloat},
      {u"DAY", TValueKind::vkDate},       {u"AT", TValueKind::vkTime},
      {u"STAMP", TValueKind::vkDateTime}, {u"FLAG", TValueKind::vkBoolean},
      {u"PIC", TValueKind::vkOther},      {u"Mixed Case \"q\"", TValueKind::vkText},
  };
  return columns;
}

// Holds five rows, numbered 0 to kCount - 1. Each method picks its value by row alone, so a row's
// value is the same in every column that reads it the same way.
class Rows : public data::TRowAccessor {
 public:
  static constexpr int kCount = 5;
  // Row 0 is null in every column. Each other row is null in one column only, where row + col is
  // 7: row 1 in STAMP (6), row 2 in AT (5), row 3 in DAY (4), and row 4 in RATIO (3).
  bool IsNull(int row, int col) const override { return row == 0 || (row + col) % 7 == 0; }
  std::int64_t AsInt64(int row, int col) const override {
    static const std::int64_t values[kCount] = {0, std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max(), -1, 1};
    // The FLAG column alternates: odd rows give 1 and even rows give 0. Every other column gives
    // the row's entry, so row 1 is INT64_MIN and row 2 is INT64_MAX.
    return Columns()[col].Kind == data::TValueKind::vkBoolean ? row % 2 : values[row];
  }
  double AsFloat(int row, int) const override {
    // Negative zero compares equal to 0, and NaN compares unordered with everything. A sort over
    // these must still return the same rows.
    static const double values[kCount] = {0, -0.0, std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN(), 1e-300};
    return values[row];
  }
  std::string_view AsUtf8(int row, int) const override {
    // Empty text, ASCII, multi-byte UTF-8, two bytes that are not well-formed UTF-8, and the
    // characters % _ * and both quotes.
    static const std::string_view values[kCount] = {"", "abc", "\xC3\xA9t\xC3\xA9", "\xFF\xFE",
                                                    "A%_*'\""};
    return values[row];
  }
};

}  // namespace twfuzz
