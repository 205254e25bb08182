// The filter expression language of the local filter.
//
//   expression  := term { OR term }
//   term        := factor { AND factor }
//   factor      := NOT factor | "(" expression ")" | condition
//   condition   := field ( ("=" | "<>" | "!=" | "<" | "<=" | ">" | ">=") literal
//                        | [NOT] LIKE literal
//                        | [NOT] IN "(" literal { "," literal } ")"
//                        | IS [NOT] NULL )
//   field       := name | "quoted name"      (found without regard to case)
//   literal     := 'text' | number | - number | TRUE | FALSE
//
// Keywords are read without regard to case. A text literal has its quotes doubled ('O''Neil').
// A literal is converted to the kind of its field: numbers for numeric fields, dates as
// 'YYYY-MM-DD', times as 'HH:MM[:SS[.FFFF]]', date-times as 'YYYY-MM-DD[ HH:MM[:SS[.FFFF]]]'.
// A date or time stands for the span that its written precision covers: on a date-time field
// '2020-03-06' is the whole day and '2020-03-06 14:05' the whole minute, so "=" keeps every
// value inside the span, "<" those before it, ">" those after it.
//
// Comparisons: numbers by value (an integer field compared with 2.5 works as expected); float
// fields at 15 significant digits, the precision the grid shows (a FLOAT field's values arrive
// at their 7 digits already); Booleans false < true; text
// by the text order of CompareText (case-insensitive, then case-sensitive: only identical
// texts are equal). LIKE and NOT LIKE ignore case; in their pattern "*" matches any run of
// characters, also none, and "*%" is one literal "%".
//
// Nulls: a comparison, LIKE or IN with a null value is unknown, NOT of unknown is unknown, and
// a row passes only when the whole expression is true (as in SQL). IS NULL and IS NOT NULL
// ask for nulls.
#include "data/filterexpr.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "data/floattext.h"
#include "data/localsort.h"
#include "data/textorder.h"
#include "ui/sysutils.h"

namespace data {

using Tri = std::int8_t;  // three-valued logic
// Unknown is 2 rather than -1, so CompareFloat15 can return it alongside the comparison results
// -1, 0 and 1 without the two being confused.
constexpr Tri kFalse = 0, kTrue = 1, kUnknown = 2;

// One node of the parsed expression tree: Eval answers for a single row in three-valued logic and
// reads that row only through the accessor, so the tree never touches the dataset.
class TFilterNode {
 public:
  virtual ~TFilterNode() = default;
  virtual Tri Eval(const TRowAccessor& access, int row) const = 0;
};

namespace {

// --- Text helpers ---

using os::IsAsciiDigit;
using os::IsBlank;
using os::TrimBlanks;

// Copies the UTF-16 text into bytes only when every unit lies below 0x80, so the number parsers,
// which read char, never see a wide character cut down; `out` is cleared first, whichever way it
// ends.
bool ToAscii(std::u16string_view s, std::string& out) {
  out.clear();
  for (char16_t c : s) {
    if (c >= 0x80) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

// Widens each byte to one char16_t, which keeps only ASCII text such as the numbers and dates
// built in this file unchanged.
String FromAscii(std::string_view s) { return String(s.begin(), s.end()); }

// --- Numbers ---

// A decimal number: digits * 10^exponent, exactly as written.
struct DecimalNumber {
  bool negative = false;
  std::string digits;  // without leading zeros; empty for zero
  // Power of ten of the last digit: "12.50" gives digits "1250" and exponent -2, "1.5e3" gives
  // "15" and exponent 2.
  int exponent = 0;
};

// [+|-] (digits [. [digits]] | . digits) [(e|E) [+|-] digits]
bool ParseNumber(std::string_view s, DecimalNumber& d) {
  std::size_t i = 0;
  d = {};
  // The sign is optional; a lone "+" or "-" still fails below, because no digit follows it.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  std::string all;
  int fraction = 0;
  // Set by a digit on either side of the point, so "5.", ".5" and "5" pass while "." alone is
  // rejected.
  bool any = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') all.push_back(s[i++]), any = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') all.push_back(s[i++]), ++fraction, any = true;
  }
  if (!any) return false;
  long exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
    if (i == s.size() || s[i] < '0' || s[i] > '9') return false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Further exponent digits are still consumed but stop adding once the value passes a
      // million, so a long exponent cannot overflow `long`; an exponent that large already drives
      // ScaleTo to overflow or to cutting off every digit.
      if (exp < 1000000) exp = exp * 10 + (s[i] - '0');
      ++i;
    }
    if (negExp) exp = -exp;
  }
  // Anything left over, such as "12abc" or a second point, makes the whole text invalid.
  if (i != s.size()) return false;
  // Leading zeros are dropped so that `digits` starts with its first significant digit; "000" or
  // "0.00" leaves it empty, which ScaleTo reads as zero.
  const std::size_t first = all.find_first_not_of('0');
  if (first != std::string::npos) d.digits = all.substr(first);
  // Each fraction digit lowers the power of ten by one: "12.50" reads as 1250 with exponent -2.
  d.exponent = static_cast<int>(exp - fraction);
  return true;
}

// floor(number * 10^scale): `inexact` when digits were cut off, `overflow` +1 or -1 when the
// result lies beyond the 64-bit range.
struct Scaled {
  std::int64_t q = 0;
  bool inexact = false;
  int overflow = 0;
};

// Builds the magnitude digit by digit up to the largest 64-bit value the sign allows, then applies
// the sign and rounds toward minus infinity when digits had to be dropped.
Scaled ScaleTo(const DecimalNumber& d, int scale) {
  Scaled r;
  // Zero, whatever its sign or exponent, is exactly 0.
  if (d.digits.empty()) return r;
  const long e = static_cast<long>(d.exponent) + scale;
  // A negative result may reach 2^63 in magnitude because INT64_MIN is -2^63; a positive one stops
  // at 2^63 - 1.
  const std::uint64_t limit = d.negative ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
  std::uint64_t mag = 0;
  auto push = [&](int digit) {
    if (mag > (limit - digit) / 10) return false;
    mag = mag * 10 + digit;
    return true;
  };
  // Digits that stay in front of the point after scaling; when `e` is positive, zeros are appended
  // past the written digits. Example: 1.25 (digits "125", exponent -2) at scale 0 keeps one digit,
  // 1; at scale 2 it keeps all three, 125.
  const long keep = static_cast<long>(d.digits.size()) + e;  // digits before the point
  bool fits = true;
  for (long k = 0; k < keep && fits; ++k)
    fits = push(k < static_cast<long>(d.digits.size()) ? d.digits[k] - '0' : 0);
  if (!fits) {
    r.overflow = d.negative ? -1 : 1;
    return r;
  }
  // The digits past `keep` are the ones cut off; any nonzero one makes the result inexact. When
  // `keep` is negative, every digit is cut off.
  for (long k = std::max(keep, 0L); k < static_cast<long>(d.digits.size()); ++k)
    if (d.digits[k] != '0') r.inexact = true;
  if (!d.negative) {
    // For positive values, cutting off digits already rounds toward minus infinity.
    r.q = static_cast<std::int64_t>(mag);
  } else if (mag == (std::uint64_t{1} << 63)) {
    // At a magnitude of exactly 2^63, lowering by one more for a cut-off fraction would fall below
    // INT64_MIN, so that case counts as an overflow downward.
    if (r.inexact) r.overflow = -1;
    r.q = INT64_MIN;
  } else {
    r.q = -static_cast<std::int64_t>(mag);
    // Cutting off digits moved a negative value up, so one is subtracted: -1.25 gives a magnitude
    // of 1, hence -1, then -2.
    if (r.inexact) r.q -= 1;  // floor
  }
  return r;
}

// True when `d` is the largest double as the grid shows it, 1.79769313486232E308: rounded up
// at 15 digits, that text lies beyond the double range, yet it has to find its own row.
bool IsLargestDoubleText(DecimalNumber d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back(), ++d.exponent;
  // Trailing zeros of `d` were moved into its exponent above, so a literal written with extra
  // zeros still matches; the reference text is built on the first call only.
  static const std::string largest = FloatText(std::numeric_limits<double>::max());
  DecimalNumber l;
  return ParseNumber(largest, l) && d.digits == l.digits && d.exponent == l.exponent;
}

bool ParseDouble(std::string_view s, double& v) {
  DecimalNumber d;
  // The grammar check comes first, so text that from_chars would read on its own, such as "inf" or
  // "nan", is turned away.
  if (!ParseNumber(s, d)) return false;
  // from_chars does not accept a leading "+", so it is removed once ParseNumber has accepted the
  // text.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  // Rounded at 15 digits, the largest double's text lies slightly beyond the range and comes back
  // out of range; it is mapped onto the largest double so that the grid's text still finds its own
  // row.
  if (res.ec == std::errc::result_out_of_range && IsLargestDoubleText(d)) {
    v = d.negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return true;
  }
  // The whole text must be consumed and the result finite.
  return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(v);
}

// The value as the grid shows a float: rounded to 15 significant digits.
double Round15(double v) {
  // Infinities and NaN pass through unchanged, so CompareFloat15 still sees a NaN as NaN.
  if (!std::isfinite(v)) return v;
  char buf[40];
  // Shortest general form with 15 significant digits, then read back to the nearest double, so the
  // result equals what the 15-digit display text stands for.
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  double r = v;
  std::from_chars(buf, res.ptr, r);
  return r;
}

// Compares a row's float with a literal already rounded to 15 digits, at 15 digits. Values
// far apart need no rounding. kUnknown for NaN.
inline int CompareFloat15(double v, double lit15) {
  const double diff = v - lit15;
  // A gap larger than 1e-13 of the larger magnitude is at least ten units in the 15th digit, more
  // than rounding `v` by half a unit can close, so the raw order is the answer and the round trip
  // through text is skipped. NaN fails this test and falls through.
  if (std::fabs(diff) > 1e-13 * std::max(std::fabs(v), std::fabs(lit15)))
    return diff < 0 ? -1 : 1;
  const double r = Round15(v);
  if (r < lit15) return -1;
  if (r > lit15) return 1;
  if (r == lit15) return 0;
  // Reached only when `r` is NaN, because any two ordered values meet one of the three tests
  // above.
  return kUnknown;
}

// --- Dates and times ---

bool ReadDigits(std::u16string_view s, std::size_t& i, int minCount, int maxCount, int& value) {
  // Reads between minCount and maxCount digits and fails when another digit follows, so a
  // five-digit year or a three-digit month is rejected rather than split.
  value = 0;
  int n = 0;
  while (i < s.size() && IsAsciiDigit(s[i]) && n < maxCount) value = value * 10 + (s[i++] - u'0'), ++n;
  return n >= minCount && !(i < s.size() && IsAsciiDigit(s[i]));
}

bool ParseDate(std::u16string_view s, std::size_t& i, std::int64_t& days) {
  int y, m, d;
  // The year takes exactly four digits; month and day take one or two.
  if (!ReadDigits(s, i, 4, 4, y) || i >= s.size() || s[i++] != u'-') return false;
  if (!ReadDigits(s, i, 1, 2, m) || i >= s.size() || s[i++] != u'-') return false;
  if (!ReadDigits(s, i, 1, 2, d)) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Year 0 and months outside 1 to 12 are rejected before the month indexes the day table.
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February gets its 29th day only in a Gregorian leap year: 1900 has none, 2000 has one.
  if (d > kDays[m - 1] + (m == 2 && leap)) return false;
  days = DaysFromDate(y, m, d);
  return true;
}

bool ParseTime(std::u16string_view s, std::size_t& i, std::int64_t& ticks, int& digits) {
  int h, m, sec = 0;
  // The hour takes one or two digits and the minute exactly two.
  if (!ReadDigits(s, i, 1, 2, h) || i >= s.size() || s[i++] != u':') return false;
  if (!ReadDigits(s, i, 2, 2, m)) return false;
  // Without seconds the value covers a whole minute; Digits records this for TemporalSpan and
  // FormatTime.
  digits = TFieldValue::kDigitsMinute;
  std::int64_t fraction = 0;
  if (i < s.size() && s[i] == u':') {
    ++i;
    if (!ReadDigits(s, i, 2, 2, sec)) return false;
    digits = 0;
    if (i < s.size() && s[i] == u'.') {
      ++i;
      int f;
      const std::size_t start = i;
      if (!ReadDigits(s, i, 1, 4, f)) return false;
      // Digits becomes the count of fraction digits written, which fixes the span the value
      // covers.
      digits = static_cast<int>(i - start);
      fraction = f;
      // Scales the fraction to ten-thousandths: ".5" becomes 5000 ticks with Digits 1.
      for (int k = digits; k < 4; ++k) fraction *= 10;
    }
  }
  // Ranges are checked after everything has been read, so "24:00" and "10:60" fail.
  if (h > 23 || m > 59 || sec > 59) return false;
  // Example: 10:15:00.5 is (615 * 60) seconds * 10000 + 5000 = 369,005,000 ticks.
  ticks = ((h * 60 + m) * 60 + sec) * kTicksPerSecond + fraction;
  return true;
}

bool ParseTemporal(std::u16string_view s, TValueKind kind, TFieldValue& v) {
  std::size_t i = 0;
  std::int64_t days = 0, ticks = 0;
  // A date read alone keeps kDigitsDay, so on a date-time field it stands for the whole day.
  int digits = TFieldValue::kDigitsDay;
  if (kind == TValueKind::vkTime) {
    if (!ParseTime(s, i, ticks, digits)) return false;
  } else {
    if (!ParseDate(s, i, days)) return false;
    // Only a date-time field reads a time after the date, separated by blanks, a "T", or blanks
    // followed by a "T".
    if (kind == TValueKind::vkDateTime && i < s.size() && (s[i] == u' ' || s[i] == u'T')) {
      while (i < s.size() && s[i] == u' ') ++i;
      if (i < s.size() && s[i] == u'T') ++i;
      if (!ParseTime(s, i, ticks, digits)) return false;
    }
  }
  // Any text left over, such as a time after a date on a date field, makes the value invalid.
  if (i != s.size()) return false;
  v.Digits = digits;
  // A date-time uses the same encoding the rows deliver: days * kTicksPerDay + ticks of the time.
  v.Int = kind == TValueKind::vkDate ? days
          : kind == TValueKind::vkTime ? ticks
                                       : days * kTicksPerDay + ticks;
  return true;
}

void AppendPadded(std::string& out, std::int64_t v, int width) {
  std::string s = std::to_string(v);
  // Pads with zeros on the left up to `width`; longer numbers are written in full.
  if (static_cast<int>(s.size()) < width) out.append(width - s.size(), '0');
  out += s;
}

// Writes a day number as YYYY-MM-DD, the form ParseDate reads.
std::string FormatDate(std::int64_t days) {
  int y, m, d;
  DateFromDays(days, y, m, d);
  std::string out;
  AppendPadded(out, y, 4);
  out += '-';
  AppendPadded(out, m, 2);
  out += '-';
  AppendPadded(out, d, 2);
  return out;
}

// Writes ticks in the form ParseTime reads, with as much precision as `digits` records.
std::string FormatTime(std::int64_t ticks, int digits) {
  const std::int64_t seconds = ticks / kTicksPerSecond;
  std::string out;
  AppendPadded(out, seconds / 3600, 2);
  out += ':';
  AppendPadded(out, seconds / 60 % 60, 2);
  // kDigitsMinute (-1) stops after the minutes, as "10:15" was written; 0 and above add the
  // seconds.
  if (digits >= 0) {
    out += ':';
    AppendPadded(out, seconds % 60, 2);
  }
  if (digits > 0) {
    std::string f;
    // The fraction is padded to four digits and then cut to the digits written: 5000 ticks with
    // Digits 1 give ".5".
    AppendPadded(f, ticks % kTicksPerSecond, 4);
    out += '.';
    out += f.substr(0, digits);
  }
  return out;
}

[[noreturn]] void RaiseConvert(std::u16string_view text, const char16_t* what,
                               const TColumnInfo& column) {
  // The message shows the literal as written, untrimmed, together with the field's name.
  throw ui::EConvertError(u"'" + String(text) + u"' is not a valid " + what + u" for the field " +
                          column.Name);
}

// Words the parser reads as keywords; a field named by one of them has to be quoted, and
// QuoteFieldName quotes it.
bool IsKeyword(std::u16string_view word) {
  static constexpr std::u16string_view kKeywords[] = {u"AND", u"OR",   u"NOT",  u"LIKE", u"IN",
                                                      u"IS",  u"NULL", u"TRUE", u"FALSE"};
  const String upper = os::AsciiUpper(String(word));
  for (auto k : kKeywords)
    if (upper == k) return true;
  return false;
}

}  // namespace

// --- Literals ---

TFieldValue ConvertValue(std::u16string_view text, const TColumnInfo& column) {
  TFieldValue v;
  v.Kind = column.Kind;
  // Text literals are kept exactly as written, blanks included; all other kinds are read trimmed.
  if (column.Kind == TValueKind::vkText) {
    v.Text = String(text);
    return v;
  }
  const std::u16string_view t = TrimBlanks(text);
  std::string ascii;
  // A literal with a non-ASCII character can be no number, so every numeric parse below fails on
  // it.
  const bool isAscii = ToAscii(t, ascii);
  switch (column.Kind) {
    case TValueKind::vkInteger: {
      DecimalNumber d;
      // An integer literal here must be whole: a point or an exponent raises, even for "2.0" or
      // "1e3".
      if (!isAscii || !ParseNumber(ascii, d) || ascii.find_first_of(".eE") != std::string::npos)
        RaiseConvert(text, u"integer value", column);
      const Scaled s = ScaleTo(d, 0);
      if (s.overflow) RaiseConvert(text, u"integer value", column);
      v.Int = s.q;
      return v;
    }
    case TValueKind::vkDecimal: {
      DecimalNumber d;
      if (!isAscii || !ParseNumber(ascii, d)) RaiseConvert(text, u"number", column);
      // ParseNumber succeeded, so the text is not empty; a leading "+" is dropped and the rest is
      // kept exactly as written, "-12.50" staying "-12.50".
      if (ascii.front() == '+') ascii.erase(0, 1);
      v.Text = FromAscii(ascii);
      return v;
    }
    case TValueKind::vkFloat:
      if (!isAscii || !ParseDouble(ascii, v.Float)) RaiseConvert(text, u"number", column);
      return v;
    case TValueKind::vkBoolean: {
      const String upper = os::AsciiUpper(String(t));
      // Case is ignored, and 1/0 and YES/NO are accepted beside TRUE/FALSE.
      if (upper == u"TRUE" || upper == u"1" || upper == u"YES") {
        v.Int = 1;
      } else if (upper == u"FALSE" || upper == u"0" || upper == u"NO") {
        v.Int = 0;
      } else {
        RaiseConvert(text, u"Boolean value (true or false)", column);
      }
      return v;
    }
    case TValueKind::vkDate:
      if (!ParseTemporal(t, column.Kind, v)) RaiseConvert(text, u"date (YYYY-MM-DD)", column);
      return v;
    case TValueKind::vkTime:
      if (!ParseTemporal(t, column.Kind, v))
        RaiseConvert(text, u"time (HH:MM, HH:MM:SS or HH:MM:SS.FFFF)", column);
      return v;
    case TValueKind::vkDateTime:
      if (!ParseTemporal(t, column.Kind, v))
        RaiseConvert(text, u"date and time (YYYY-MM-DD, optionally followed by HH:MM:SS)", column);
      return v;
    default:
      // vkOther values can only be asked about null, so every literal is refused for them.
      throw ui::EConvertError(u"The field " + column.Name + u" cannot be compared with a value");
  }
}

// Writes text as a quoted literal, doubling each single quote (O'Neil becomes 'O''Neil'), which
// the lexer reads back as the same text.
String QuoteFilterText(std::u16string_view text) {
  String out = u"'";
  for (char16_t c : text) {
    out += c;
    if (c == u'\'') out += c;
  }
  out += u'\'';
  return out;
}

String QuoteFieldName(std::u16string_view name) {
  // A name is left bare only when the lexer would read it back as one Name token that is no
  // keyword: it does not start with a digit, and every character is an ASCII letter or digit, "_"
  // or "$".
  bool plain = !name.empty() && !IsAsciiDigit(name[0]) && !IsKeyword(name);
  for (char16_t c : name)
    if (!(os::IsAsciiAlnum(c) || c == u'_' || c == u'$'))
      plain = false;
  // A name starting with "$" is quoted too.
  if (!name.empty() && name[0] == u'$') plain = false;
  if (plain) return String(name);
  String out = u"\"";
  for (char16_t c : name) {
    out += c;
    // Inside the quotes a double quote is doubled, as the lexer expects.
    if (c == u'"') out += c;
  }
  out += u'"';
  return out;
}

// Writes a typed value back as a literal of the expression language, in the form ConvertValue and
// the parser read for the same kind.
String FormatLiteral(const TFieldValue& v) {
  switch (v.Kind) {
    case TValueKind::vkText:
      return QuoteFilterText(v.Text);
    case TValueKind::vkInteger:
      return FromAscii(std::to_string(v.Int));
    case TValueKind::vkDecimal:
      return v.Text;
    case TValueKind::vkFloat: {
      char buf[40];
      // to_chars without a precision writes the shortest text that reads back as the same double.
      const auto res = std::to_chars(buf, buf + sizeof buf, v.Float);
      return FromAscii(std::string_view(buf, res.ptr - buf));
    }
    case TValueKind::vkBoolean:
      return v.Int ? u"TRUE" : u"FALSE";
    case TValueKind::vkDate:
      return u"'" + FromAscii(FormatDate(v.Int)) + u"'";
    case TValueKind::vkTime:
      return u"'" + FromAscii(FormatTime(v.Int, v.Digits)) + u"'";
    case TValueKind::vkDateTime: {
      // Floor division, so a value before day 0 gets the previous day and a time of day that is
      // not negative: -1 tick gives day -1, time kTicksPerDay - 1.
      const std::int64_t days = v.Int >= 0 ? v.Int / kTicksPerDay : -((-v.Int - 1) / kTicksPerDay) - 1;
      std::string s = FormatDate(days);
      // A value that stands for a whole day is written as a date alone, so it keeps its span when
      // read back.
      if (v.Digits != TFieldValue::kDigitsDay) s += ' ' + FormatTime(v.Int - days * kTicksPerDay, v.Digits);
      return u"'" + FromAscii(s) + u"'";
    }
    default:
      return u"''";
  }
}

// --- Evaluation nodes ---

namespace {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

class AndNode : public TFilterNode {
 public:
  std::vector<std::unique_ptr<TFilterNode>> items;
  Tri Eval(const TRowAccessor& a, int row) const override {
    // SQL AND: a false item decides at once and the remaining items are not evaluated; otherwise
    // any unknown makes the whole unknown.
    Tri r = kTrue;
    for (const auto& n : items) {
      const Tri t = n->Eval(a, row);
      if (t == kFalse) return kFalse;
      if (t == kUnknown) r = kUnknown;
    }
    return r;
  }
};

class OrNode : public TFilterNode {
 public:
  std::vector<std::unique_ptr<TFilterNode>> items;
  Tri Eval(const TRowAccessor& a, int row) const override {
    // SQL OR: a true item decides at once; otherwise any unknown makes the whole unknown.
    Tri r = kFalse;
    for (const auto& n : items) {
      const Tri t = n->Eval(a, row);
      if (t == kTrue) return kTrue;
      if (t == kUnknown) r = kUnknown;
    }
    return r;
  }
};

class NotNode : public TFilterNode {
 public:
  explicit NotNode(std::unique_ptr<TFilterNode> item) : item_(std::move(item)) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    const Tri t = item_->Eval(a, row);
    return t == kUnknown ? kUnknown : (t == kTrue ? kFalse : kTrue);
  }

 private:
  std::unique_ptr<TFilterNode> item_;
};

class NullNode : public TFilterNode {
 public:
  NullNode(int col, bool wantNull) : col_(col), wantNull_(wantNull) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    // IS NULL and IS NOT NULL are never unknown.
    return a.IsNull(row, col_) == wantNull_ ? kTrue : kFalse;
  }

 private:
  int col_;
  bool wantNull_;
};

// The same answer for every value; unknown for a null.
class ConstNode : public TFilterNode {
 public:
  ConstNode(int col, bool value) : col_(col), value_(value) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    return value_ ? kTrue : kFalse;
  }

 private:
  int col_;
  bool value_;
};

// An integer-valued field against a literal that stands for the values lo..hi (one value for
// an exact number, a span for a date or time, none (lo = hi + 1) for a fraction on an integer
// field, which lies between hi and lo).
struct IntRange {
  std::int64_t lo, hi;
};

class IntCompareNode : public TFilterNode {
 public:
  IntCompareNode(int col, CompareOp op, IntRange r) : col_(col), op_(op), r_(r) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    const std::int64_t v = a.AsInt64(row, col_);
    bool t;
    switch (op_) {
      // Example on an integer field with the literal 2.5 (lo = 3, hi = 2): "=" never holds, "<"
      // keeps v < 3, "<=" keeps v <= 2, ">" keeps v > 2. For a date '2020-03-06' on a date-time
      // field, "<" compares with the day's first tick and ">" with its last.
      case CompareOp::Equal: t = v >= r_.lo && v <= r_.hi; break;
      case CompareOp::NotEqual: t = !(v >= r_.lo && v <= r_.hi); break;
      case CompareOp::Less: t = v < r_.lo; break;
      case CompareOp::LessEqual: t = v <= r_.hi; break;
      case CompareOp::Greater: t = v > r_.hi; break;
      default: t = v >= r_.lo; break;
    }
    return t ? kTrue : kFalse;
  }

 private:
  int col_;
  CompareOp op_;
  IntRange r_;
};

class IntInNode : public TFilterNode {
 public:
  IntInNode(int col, std::vector<IntRange> ranges, bool negate)
      : col_(col), ranges_(std::move(ranges)), negate_(negate) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    const std::int64_t v = a.AsInt64(row, col_);
    bool found = false;
    for (const IntRange& r : ranges_)
      if (v >= r.lo && v <= r.hi) {
        found = true;
        break;
      }
    // An empty list, left when every literal lay beyond the range, matches no value, so NOT IN
    // passes every value that is not null.
    return found != negate_ ? kTrue : kFalse;
  }

 private:
  int col_;
  std::vector<IntRange> ranges_;
  bool negate_;
};

bool CompareResult(CompareOp op, int c) {
  switch (op) {
    case CompareOp::Equal: return c == 0;
    case CompareOp::NotEqual: return c != 0;
    case CompareOp::Less: return c < 0;
    case CompareOp::LessEqual: return c <= 0;
    case CompareOp::Greater: return c > 0;
    default: return c >= 0;
  }
}

class FloatCompareNode : public TFilterNode {
 public:
  // The literal is rounded once here rather than on every row.
  FloatCompareNode(int col, CompareOp op, double lit) : col_(col), op_(op), lit15_(Round15(lit)) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    const int c = CompareFloat15(a.AsFloat(row, col_), lit15_);
    // A NaN in the row makes the comparison unknown.
    if (c == kUnknown) return kUnknown;
    return CompareResult(op_, c) ? kTrue : kFalse;
  }

 private:
  int col_;
  CompareOp op_;
  double lit15_;
};

class FloatInNode : public TFilterNode {
 public:
  FloatInNode(int col, const std::vector<double>& values, bool negate) : col_(col), negate_(negate) {
    for (double v : values) values15_.push_back(Round15(v));
  }
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    const double v = a.AsFloat(row, col_);
    for (double lit : values15_)
      if (CompareFloat15(v, lit) == 0) return negate_ ? kFalse : kTrue;
    return negate_ ? kTrue : kFalse;
  }

 private:
  int col_;
  std::vector<double> values15_;
  bool negate_;
};

class TextCompareNode : public TFilterNode {
 public:
  TextCompareNode(int col, CompareOp op, std::string lit) : col_(col), op_(op), lit_(std::move(lit)) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    const std::string_view v = a.AsUtf8(row, col_);
    bool t;
    // "=" and "<>" compare bytes: CompareText calls only identical texts equal, so the byte test
    // gives the same answer more cheaply.
    if (op_ == CompareOp::Equal) {
      t = v == lit_;
    } else if (op_ == CompareOp::NotEqual) {
      t = v != lit_;
    } else {
      t = CompareResult(op_, CompareText(v, lit_));
    }
    return t ? kTrue : kFalse;
  }

 private:
  int col_;
  CompareOp op_;
  std::string lit_;
};

class TextInNode : public TFilterNode {
 public:
  TextInNode(int col, std::vector<std::string> values, bool negate)
      : col_(col), values_(std::move(values)), negate_(negate) {}
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    const std::string_view v = a.AsUtf8(row, col_);
    for (const std::string& s : values_)
      if (v == s) return negate_ ? kFalse : kTrue;
    return negate_ ? kTrue : kFalse;
  }

 private:
  int col_;
  std::vector<std::string> values_;
  bool negate_;
};

// LIKE without regard to case: the pattern is split at its wildcards into folded pieces; the
// first must start the folded value and the last end it (unless a wildcard stands there), the
// others are found left to right in between.
class LikeNode : public TFilterNode {
 public:
  // Splits the pattern at each "*" not followed by "%": "a*b" gives pieces "a" and "b", "*a" gives
  // "" and "a", and "a*%" gives the single piece "a%" with no wildcard.
  LikeNode(int col, std::u16string_view pattern, bool negate) : col_(col), negate_(negate) {
    std::vector<String> pieces(1);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] != u'*') {
        pieces.back() += pattern[i];
      } else if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
        pieces.back() += u'%';
        ++i;
      } else {
        pieces.emplace_back();
        wildcard_ = true;
      }
    }
    // Each piece is folded once, here, and kept as UTF-8 so that it compares with the folded row
    // values.
    for (const String& p : pieces) AppendFolded(os::StringToUtf8(p), pieces_.emplace_back());
  }
  Tri Eval(const TRowAccessor& a, int row) const override {
    if (a.IsNull(row, col_)) return kUnknown;
    const std::string_view v = a.AsUtf8(row, col_);
    // The buffer is reused from row to row so that folding a value allocates no new string for
    // each row.
    buffer_.clear();
    AppendFolded(v, buffer_);
    return Match(buffer_) != negate_ ? kTrue : kFalse;
  }

 private:
  bool Match(std::string_view s) const {
    // Without a wildcard the folded value must equal the folded pattern.
    if (!wildcard_) return s == pieces_[0];
    const std::string& first = pieces_.front();
    const std::string& last = pieces_.back();
    // The first and last pieces must not overlap: "ab*ba" does not match "aba", because 2 + 2 > 3.
    if (first.size() + last.size() > s.size()) return false;
    if (s.compare(0, first.size(), first) != 0) return false;
    if (s.compare(s.size() - last.size(), last.size(), last) != 0) return false;
    std::size_t pos = first.size();
    const std::size_t end = s.size() - last.size();
    // Middle pieces are searched leftmost first; taking the earliest match leaves the most room
    // for the pieces after it. Empty pieces from "**" match anywhere and are skipped.
    for (std::size_t k = 1; k + 1 < pieces_.size(); ++k) {
      const std::string& p = pieces_[k];
      if (p.empty()) continue;
      // The search stops where the last piece begins, so a middle piece cannot reuse its
      // characters.
      const std::size_t at = s.substr(0, end).find(p, pos);
      if (at == std::string_view::npos) return false;
      pos = at + p.size();
    }
    return true;
  }

  int col_;
  bool negate_;
  bool wildcard_ = false;
  std::vector<std::string> pieces_;
  mutable std::string buffer_;
};

// --- The parser ---

enum class Tok { End, Name, QuotedName, Text, Number, LParen, RParen, Comma, Op, Sign };

struct Token {
  Tok kind = Tok::End;
  String text;
  std::size_t pos = 0;  // 0-based character position
};

// Caps the recursion through NOT and parentheses, so a deeply nested text raises an error instead
// of using up the stack.
constexpr int kMaxDepth = 200;

class Parser {
 public:
  // Reads the first token at once; the text and the column list are held by reference and must
  // outlive the parser.
  Parser(std::u16string_view text, const TColumnList& columns) : s_(text), columns_(columns) {
    Next();
  }

  std::unique_ptr<TFilterNode> Parse() {
    // An empty or blank text gives no tree, which TFilterExpr reads as passing every row.
    if (tok_.kind == Tok::End) return nullptr;
    auto root = ParseOr(0);
    if (tok_.kind != Tok::End) Fail(tok_.pos, u"AND, OR or the end of the expression is expected");
    return root;
  }

 private:
  [[noreturn]] void Fail(std::size_t pos, const String& what) const {
    // The position is shown counted from 1.
    throw ui::EDatabaseError(u"Invalid filter expression at position " +
                             FromAscii(std::to_string(pos + 1)) + u": " + what);
  }

  bool IsWord(const char16_t* word) const {
    // Keywords are bare names compared in upper case, so a quoted "OR" stays a field name.
    return tok_.kind == Tok::Name && os::AsciiUpper(tok_.text) == word;
  }

  void Next() {
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
    tok_ = Token{};
    // The token's position is taken after the blanks, so errors point at the token itself.
    tok_.pos = i_;
    if (i_ >= s_.size()) return;
    const char16_t c = s_[i_];
    auto single = [&](Tok kind) {
      tok_.kind = kind;
      tok_.text = String(1, c);
      ++i_;
    };
    switch (c) {
      case u'(': return single(Tok::LParen);
      case u')': return single(Tok::RParen);
      case u',': return single(Tok::Comma);
      case u'-':
      case u'+': return single(Tok::Sign);
      case u'=':
        tok_.kind = Tok::Op;
        tok_.text = u"=";
        // "==" is read as "=".
        i_ += (i_ + 1 < s_.size() && s_[i_ + 1] == u'=') ? 2 : 1;
        return;
      case u'<':
      case u'>':
      case u'!': {
        tok_.kind = Tok::Op;
        tok_.text = String(1, c);
        ++i_;
        // Forms "<=", ">=", "<>" and "!="; a "!" with no "=" after it is refused.
        if (i_ < s_.size() && (s_[i_] == u'=' || (c == u'<' && s_[i_] == u'>'))) tok_.text += s_[i_++];
        if (tok_.text == u"!") Fail(tok_.pos, u"'!' must be followed by '='");
        return;
      }
      case u'\'':
      case u'"': {
        tok_.kind = c == u'\'' ? Tok::Text : Tok::QuotedName;
        ++i_;
        for (;;) {
          if (i_ >= s_.size())
            Fail(tok_.pos, c == u'\'' ? u"the text has no closing quote" : u"the name has no closing quote");
          if (s_[i_] == c) {
            // A doubled quote stands for one quote inside the token and does not end it.
            if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
              tok_.text += c;
              i_ += 2;
              continue;
            }
            ++i_;
            break;
          }
          tok_.text += s_[i_++];
        }
        return;
      }
      default:
        break;
    }
    // A number starts with a digit, or with a point followed by a digit; a sign is a token of its
    // own, joined to the number by ParseLiteral.
    if (IsAsciiDigit(c) || (c == u'.' && i_ + 1 < s_.size() && IsAsciiDigit(s_[i_ + 1]))) {
      tok_.kind = Tok::Number;
      while (i_ < s_.size() && (IsAsciiDigit(s_[i_]) || s_[i_] == u'.')) tok_.text += s_[i_++];
      if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
        tok_.text += s_[i_++];
        if (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'-')) tok_.text += s_[i_++];
        while (i_ < s_.size() && IsAsciiDigit(s_[i_])) tok_.text += s_[i_++];
      }
      std::string ascii;
      DecimalNumber d;
      if (!ToAscii(tok_.text, ascii) || !ParseNumber(ascii, d) ||
          (i_ < s_.size() && IsNameChar(s_[i_])))
        Fail(tok_.pos, u"invalid number");
      return;
    }
    if (IsNameChar(c)) {
      tok_.kind = Tok::Name;
      while (i_ < s_.size() && IsNameChar(s_[i_])) tok_.text += s_[i_++];
      return;
    }
    Fail(i_, u"unexpected character '" + String(1, c) + u"'");
  }

  static bool IsNameChar(char16_t c) {
    // Every non-ASCII unit counts as a name character, so names outside ASCII need no quotes.
    return os::IsAsciiAlnum(c) || c == u'_' || c == u'$' || c >= 0x80;
  }

  std::unique_ptr<TFilterNode> ParseOr(int depth) {
    auto first = ParseAnd(depth);
    // A single term is returned without an OR node around it; since each term is parsed by
    // ParseAnd, AND binds tighter than OR.
    if (!IsWord(u"OR")) return first;
    auto node = std::make_unique<OrNode>();
    node->items.push_back(std::move(first));
    while (IsWord(u"OR")) {
      Next();
      node->items.push_back(ParseAnd(depth));
    }
    return node;
  }

  std::unique_ptr<TFilterNode> ParseAnd(int depth) {
    auto first = ParseFactor(depth);
    if (!IsWord(u"AND")) return first;
    auto node = std::make_unique<AndNode>();
    node->items.push_back(std::move(first));
    while (IsWord(u"AND")) {
      Next();
      node->items.push_back(ParseFactor(depth));
    }
    return node;
  }

  std::unique_ptr<TFilterNode> ParseFactor(int depth) {
    if (depth > kMaxDepth) Fail(tok_.pos, u"the expression is nested too deeply");
    if (IsWord(u"NOT")) {
      Next();
      // NOT applies to the factor that follows it alone, so it binds tighter than AND; "NOT NOT a"
      // is accepted.
      return std::make_unique<NotNode>(ParseFactor(depth + 1));
    }
    if (tok_.kind == Tok::LParen) {
      Next();
      auto inner = ParseOr(depth + 1);
      if (tok_.kind != Tok::RParen) Fail(tok_.pos, u"')' is expected");
      Next();
      return inner;
    }
    return ParseCondition();
  }

  std::unique_ptr<TFilterNode> ParseCondition() {
    // A bare keyword cannot name a field; such a field has to be written in double quotes.
    if (tok_.kind != Tok::QuotedName && (tok_.kind != Tok::Name || IsKeyword(tok_.text)))
      Fail(tok_.pos, u"a field name is expected");
    const int col = FindColumn(columns_, tok_.text);
    if (col < 0) throw ui::EDatabaseError(u"Field '" + tok_.text + u"' not found");
    const TColumnInfo& column = columns_[col];
    Next();

    if (IsWord(u"IS")) {
      Next();
      bool negate = false;
      if (IsWord(u"NOT")) negate = true, Next();
      if (!IsWord(u"NULL")) Fail(tok_.pos, u"NULL is expected");
      Next();
      // IS NULL asks for a null, IS NOT NULL for a value.
      return std::make_unique<NullNode>(col, !negate);
    }
    bool negate = false;
    if (IsWord(u"NOT")) {
      negate = true;
      Next();
      if (!IsWord(u"LIKE") && !IsWord(u"IN")) Fail(tok_.pos, u"LIKE or IN is expected after NOT");
    }
    if (IsWord(u"LIKE")) {
      Next();
      const Literal lit = ParseLiteral();
      // The pattern literal is read first, then the field kind and the literal kind are checked.
      if (column.Kind != TValueKind::vkText)
        throw ui::EConvertError(u"LIKE needs a text field; " + column.Name + u" is none");
      if (lit.kind != Tok::Text) Fail(lit.pos, u"LIKE needs a quoted pattern");
      // The pattern is kept as written; LikeNode splits and folds it.
      return std::make_unique<LikeNode>(col, lit.text, negate);
    }
    if (IsWord(u"IN")) {
      Next();
      if (tok_.kind != Tok::LParen) Fail(tok_.pos, u"'(' is expected after IN");
      Next();
      std::vector<Literal> items;
      for (;;) {
        // The list must hold at least one literal: for "IN ()" ParseLiteral meets ")" and fails
        // with "a value is expected".
        items.push_back(ParseLiteral());
        if (tok_.kind == Tok::Comma) {
          Next();
          continue;
        }
        if (tok_.kind != Tok::RParen) Fail(tok_.pos, u"',' or ')' is expected");
        Next();
        break;
      }
      return MakeIn(col, items, negate);
    }
    if (tok_.kind != Tok::Op) Fail(tok_.pos, u"an operator is expected after " + column.Name);
    CompareOp op;
    const String& o = tok_.text;
    if (o == u"=") op = CompareOp::Equal;
    else if (o == u"<>" || o == u"!=") op = CompareOp::NotEqual;
    else if (o == u"<") op = CompareOp::Less;
    else if (o == u"<=") op = CompareOp::LessEqual;
    else if (o == u">") op = CompareOp::Greater;
    else op = CompareOp::GreaterEqual;
    Next();
    return MakeCompare(col, op, ParseLiteral());
  }

  struct Literal {
    Tok kind;  // Text, Number, or Name for TRUE/FALSE
    String text;
    std::size_t pos;
  };

  Literal ParseLiteral() {
    // The literal's position is that of its sign, if it has one.
    Literal lit{tok_.kind, tok_.text, tok_.pos};
    if (tok_.kind == Tok::Sign) {
      const String sign = tok_.text;
      Next();
      if (tok_.kind != Tok::Number) Fail(tok_.pos, u"a number is expected after '" + sign + u"'");
      // Blanks between the sign and the number are skipped by Next, so "- 5" reads as -5; a "+" is
      // dropped.
      lit = {Tok::Number, sign == u"-" ? u"-" + tok_.text : tok_.text, lit.pos};
    } else if (IsWord(u"NULL")) {
      Fail(tok_.pos, u"use IS NULL or IS NOT NULL to ask for null values");
    } else if (IsWord(u"TRUE") || IsWord(u"FALSE")) {
      // TRUE and FALSE stay Name literals, upper-cased; any other bare name fails just below.
      lit.text = os::AsciiUpper(tok_.text);
    } else if (tok_.kind != Tok::Text && tok_.kind != Tok::Number) {
      Fail(tok_.pos, u"a value is expected");
    }
    // Moves past the literal itself; a sign was passed above.
    Next();
    return lit;
  }

  // What a literal means for an integer-valued field, as a range (see IntRange), or a constant
  // answer when it lies beyond every value (`beyond` -1 below, +1 above).
  IntRange ToRange(const TColumnInfo& column, const Literal& lit, int& beyond) const {
    beyond = 0;
    const TValueKind kind = column.Kind;
    if (kind == TValueKind::vkInteger || kind == TValueKind::vkDecimal) {
      std::string ascii;
      DecimalNumber d;
      // TRUE and FALSE are refused on numeric fields; a text literal such as '12' is read as a
      // number.
      if (lit.kind == Tok::Name || !ToAscii(TrimBlanks(lit.text), ascii) || !ParseNumber(ascii, d))
        RaiseConvert(lit.text, kind == TValueKind::vkInteger ? u"integer value" : u"number", column);
      // A decimal compares at its stored scale: 12.505 at scale 2 is 1250.5, so q is 1250 and the
      // value is inexact.
      const Scaled s = ScaleTo(d, kind == TValueKind::vkDecimal ? column.Scale : 0);
      // When the floor already is INT64_MAX and digits were cut off, the literal lies above every
      // value, and q + 1 would overflow.
      if (s.overflow || (s.inexact && s.q == INT64_MAX)) {
        beyond = s.overflow ? s.overflow : 1;
        return {0, 0};
      }
      // An inexact literal falls between two stored values and becomes the empty range {q + 1, q}:
      // 1250.5 gives {1251, 1250}.
      return s.inexact ? IntRange{s.q + 1, s.q} : IntRange{s.q, s.q};
    }
    // Booleans, dates and times.
    const TFieldValue v = ConvertValue(lit.text, column);
    if (kind == TValueKind::vkBoolean) return {v.Int, v.Int};
    // Example: '2020-03-06 14:05' on a date-time field covers 600,000 ticks, from that minute's
    // first tick to lo + 599,999.
    return {v.Int, v.Int + TemporalSpan(kind, v.Digits) - 1};
  }

  std::unique_ptr<TFilterNode> MakeCompare(int col, CompareOp op, const Literal& lit) const {
    const TColumnInfo& column = columns_[col];
    switch (column.Kind) {
      case TValueKind::vkText:
        // TRUE and FALSE are refused on text fields; a number literal there is compared as its
        // text.
        if (lit.kind == Tok::Name) RaiseConvert(lit.text, u"text", column);
        return std::make_unique<TextCompareNode>(col, op, os::StringToUtf8(lit.text));
      case TValueKind::vkFloat: {
        // ConvertValue raises for TRUE, FALSE or text that is no number.
        return std::make_unique<FloatCompareNode>(col, op, ConvertValue(lit.text, column).Float);
      }
      case TValueKind::vkOther:
        ConvertValue(lit.text, column);  // raises
        return nullptr;
      default: {
        int beyond;
        const IntRange r = ToRange(column, lit, beyond);
        // `beyond` > 0 means the literal lies above every value that can be stored, so every value
        // is below it; < 0 means the opposite.
        if (beyond) {
          // Every value lies below (beyond > 0) or above the literal.
          bool below = beyond > 0, t;
          switch (op) {
            case CompareOp::Equal: t = false; break;
            case CompareOp::NotEqual: t = true; break;
            case CompareOp::Less:
            case CompareOp::LessEqual: t = below; break;
            default: t = !below; break;
          }
          // The constant answer still becomes unknown for null rows.
          return std::make_unique<ConstNode>(col, t);
        }
        return std::make_unique<IntCompareNode>(col, op, r);
      }
    }
  }

  std::unique_ptr<TFilterNode> MakeIn(int col, const std::vector<Literal>& items, bool negate) const {
    const TColumnInfo& column = columns_[col];
    switch (column.Kind) {
      case TValueKind::vkText: {
        std::vector<std::string> values;
        for (const Literal& lit : items) {
          if (lit.kind == Tok::Name) RaiseConvert(lit.text, u"text", column);
          values.push_back(os::StringToUtf8(lit.text));
        }
        return std::make_unique<TextInNode>(col, std::move(values), negate);
      }
      case TValueKind::vkFloat: {
        std::vector<double> values;
        for (const Literal& lit : items) values.push_back(ConvertValue(lit.text, column).Float);
        return std::make_unique<FloatInNode>(col, values, negate);
      }
      case TValueKind::vkOther:
        // The parser reads at least one literal, so `items` is never empty.
        ConvertValue(items.front().text, column);  // raises
        return nullptr;
      default: {
        std::vector<IntRange> ranges;
        for (const Literal& lit : items) {
          int beyond;
          const IntRange r = ToRange(column, lit, beyond);
          // A literal beyond the range can match no value, so it is dropped from the list.
          if (!beyond) ranges.push_back(r);
        }
        return std::make_unique<IntInNode>(col, std::move(ranges), negate);
      }
    }
  }

  // A view into the caller's text, valid only while Parse runs.
  std::u16string_view s_;
  const TColumnList& columns_;
  std::size_t i_ = 0;
  Token tok_;
};

}  // namespace

TFilterExpr::TFilterExpr() = default;
TFilterExpr::TFilterExpr(std::u16string_view text, const TColumnList& columns)
    : root_(Parser(text, columns).Parse()) {}
TFilterExpr::~TFilterExpr() = default;
TFilterExpr::TFilterExpr(TFilterExpr&&) noexcept = default;
TFilterExpr& TFilterExpr::operator=(TFilterExpr&&) noexcept = default;

bool TFilterExpr::Matches(const TRowAccessor& access, int row) const {
  // With no tree, an empty filter, every row passes.
  return !root_ || root_->Eval(access, row) == kTrue;
}

void TFilterExpr::Select(const TRowAccessor& access, const int* first, const int* last,
                         std::vector<int>& out) const {
  // Appends the row numbers in [first, last) that pass, in their order, without clearing `out`;
  // with no tree it appends them all.
  if (!root_) {
    out.insert(out.end(), first, last);
    return;
  }
  const TFilterNode& root = *root_;
  for (const int* p = first; p != last; ++p)
    if (root.Eval(access, *p) == kTrue) out.push_back(*p);
}

}  // namespace data
