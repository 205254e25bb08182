// The values that the local filter and the local sort read from the rows in memory, and the
// typed value of a filter operand. The filter and the sort never see the dataset itself: they
// read the rows through a `TRowAccessor`, which the dataset implements over its own storage.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "os/text.h"

namespace data {

using String = os::String;

// How a column's values compare. Each kind fixes which accessor call reads the value.
enum class TValueKind : std::uint8_t {
  vkText,      // AsUtf8: text (UTF-8; ill-formed bytes are compared byte by byte)
  vkInteger,   // AsInt64
  vkFloat,     // AsFloat
  vkDecimal,   // AsInt64: value * 10^Scale
  vkDate,      // AsInt64: days since 17 November 1858 (day 0)
  vkTime,      // AsInt64: ten-thousandths of a second since midnight
  vkDateTime,  // AsInt64: days since 17 November 1858 * kTicksPerDay + ticks of the time
  vkBoolean,   // AsInt64: 0 or 1
  vkOther,     // binary values, blobs, arrays: only null or not null can be asked
};

struct TColumnInfo {
  String Name;
  TValueKind Kind = TValueKind::vkText;
  int Scale = 0;  // digits after the point, vkDecimal only
};
using TColumnList = std::vector<TColumnInfo>;

// Read access to the rows, by row number and column index. Only the call that belongs to the
// column's kind is made, and only for a row and column that is not null. A text view must
// stay valid, unchanged, until the rows change (the sort keeps views while it runs).
class TRowAccessor {
 public:
  virtual ~TRowAccessor() = default;
  virtual bool IsNull(int row, int col) const = 0;
  virtual std::int64_t AsInt64(int row, int col) const = 0;
  virtual double AsFloat(int row, int col) const = 0;
  virtual std::string_view AsUtf8(int row, int col) const = 0;
};

constexpr std::int64_t kTicksPerSecond = 10000;
constexpr std::int64_t kTicksPerDay = 86400 * kTicksPerSecond;

// Days from 17 November 1858 to a date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromDate(int year, int month, int day) {
  const int y = year - (month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return std::int64_t{era} * 146097 + doe - 719468 + 40587;  // 1970-01-01 is day 40587
}

constexpr void DateFromDays(std::int64_t days, int& year, int& month, int& day) {
  const std::int64_t z = days - 40587 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<int>(z - era * 146097);
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(yoe + era * 400) + (month <= 2);
}

// A value typed for a column: what a filter operand holds once it has been converted to the
// column's kind.
struct TFieldValue {
  TValueKind Kind = TValueKind::vkText;
  String Text;           // vkText: the text; vkDecimal: the number as written ("-12.50")
  std::int64_t Int = 0;  // vkInteger; vkBoolean 0 or 1; vkDate, vkTime, vkDateTime: as read
  double Float = 0;      // vkFloat
  // vkTime and vkDateTime: how much of the value was written, and so the span it stands for:
  // kDigitsDay (a date alone), kDigitsMinute, 0 (seconds), 1 to 4 (digits of the second).
  int Digits = 0;

  static constexpr int kDigitsDay = -2;
  static constexpr int kDigitsMinute = -1;
};

// The length of the span a temporal value stands for, in the units of its kind: a date is one
// day; "10:15" covers a minute, "10:15:00.5" a tenth of a second.
constexpr std::int64_t TemporalSpan(TValueKind kind, int digits) {
  if (kind == TValueKind::vkDate) return 1;
  switch (digits) {
    case TFieldValue::kDigitsDay: return kTicksPerDay;
    case TFieldValue::kDigitsMinute: return 60 * kTicksPerSecond;
    case 0: return kTicksPerSecond;
    case 1: return 1000;
    case 2: return 100;
    case 3: return 10;
    default: return 1;
  }
}

}  // namespace data
