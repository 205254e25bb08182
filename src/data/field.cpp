// Reading field values and turning them into text.
//
// AsString forms, the same whatever the system's regional settings:
//   integers          plain decimal digits, "-" for negatives: "-42"
//   decimals          exact, from the scaled integer, all digits of the column's scale:
//                     NUMERIC(9,2) 1234.5 reads "1234.50", -0.05 reads "-0.05"
//   floats            15 significant digits, 7 for a single-precision FLOAT, "." as the
//                     separator, an exponent from 1E15 and below 1E-4 on: "0.3" (0.1 + 0.2),
//                     "0.142857142857143", "1E20", "1E-10" (FloatText in floattext.h); the
//                     exports write every digit needed instead (RoundTripTextAt)
//   dates             "YYYY-MM-DD"
//   times             "HH:MM:SS", followed by the fraction of the second (up to four digits,
//                     trailing zeros dropped) only when it is not zero: "10:11:12.5"
//   timestamps        "YYYY-MM-DD HH:MM:SS", the fraction as for times
//   booleans          "True" / "False"
//   text              the text; CHAR values without their trailing blanks
//   binary values     (CHAR/VARCHAR CHARACTER SET OCTETS and binary blobs) the bytes read as
//                     text: UTF-8 when they are well-formed UTF-8, else the ANSI code page,
//                     as the record view and the clipboard show bytes. Hex would be clearer
//                     for keys, but the exports write hex themselves where they want it.
//   blobs             a text blob its whole text, a binary blob its bytes as binary values;
//                     both read from the server on every call (see TField::BlobContentAt)
//   arrays            "(ARRAY)": the array's elements are not fetched
//   null              "" (and 0, false, an empty byte string for the other readers)
//
// Date and time values as numbers (AsDateTime, AsFloat of a date or time) are days since
// 30 December 1899, the fraction being the time of day; before that day the whole part counts
// down while the fraction still counts the time of day forward (-1.25 is 29 December 1899
// 06:00), the usual rule of that representation.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/db.h"
#include "data/fieldkind.h"
#include "data/floattext.h"

namespace data {
namespace {

constexpr std::int32_t kMjdOfDayZero = 15018;   // 30 December 1899 as a day of the ISC calendar
constexpr std::int32_t kMjdOfUnixEpoch = 40587;  // 1 January 1970
constexpr double kTimeUnitsPerDay = 86400.0 * 10000.0;

// A timestamp as it is kept: the date, then the time of day.
struct Stamp {
  std::int32_t date;
  std::uint32_t time;
};

struct Ymd {
  int year;
  unsigned month, day;
};

// Days since 1 January 1970 to the proleptic Gregorian calendar date.
Ymd CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), m, d};
}

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string DateText(std::int32_t mjd) {
  const Ymd c = CivilFromDays(static_cast<std::int64_t>(mjd) - kMjdOfUnixEpoch);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", c.year, c.month, c.day);
  return buf;
}

std::string TimeText(std::uint32_t t) {
  const unsigned frac = t % 10000;
  const unsigned secs = t / 10000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", secs / 3600, secs / 60 % 60, secs % 60);
  std::string out = buf;
  if (frac) {
    std::snprintf(buf, sizeof buf, ".%04u", frac);
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  return out;
}

double DateTimeValue(std::int32_t mjd, std::uint32_t time) {
  const double days = static_cast<double>(mjd - kMjdOfDayZero);
  const double frac = time / kTimeUnitsPerDay;
  return days < 0 ? days - frac : days + frac;
}

std::string DecimalText(std::int64_t value, int scale) {
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (scale > 0) {
    if (digits.size() <= static_cast<std::size_t>(scale))
      digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
  }
  return negative ? "-" + digits : digits;
}

String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

[[noreturn]] void ConvertError(const String& text, const char16_t* what) {
  throw ui::EConvertError(u"'" + text + u"' is not a valid " + what);
}

std::string Trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::int64_t ParseInteger(std::string_view bytes) {
  const std::string s = Trimmed(bytes);
  std::int64_t v = 0;
  const char* first = s.data();
  if (!s.empty() && s[0] == '+') ++first;
  auto r = std::from_chars(first, s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    ConvertError(os::BytesToString(bytes), u"integer value");
  return v;
}

double ParseFloat(std::string_view bytes) {
  const std::string s = Trimmed(bytes);
  double v = 0;
  const char* first = s.data();
  if (!s.empty() && s[0] == '+') ++first;
  auto r = std::from_chars(first, s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    ConvertError(os::BytesToString(bytes), u"floating point value");
  return v;
}

// Reads digits into `v`; returns false when there are none.
bool ReadNumber(const std::string& s, std::size_t& i, int& v, std::size_t maxDigits) {
  const std::size_t start = i;
  v = 0;
  while (i < s.size() && i - start < maxDigits && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
  return i > start;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.f]]" (or with a "T"), or "HH:MM[:SS[.f]]".
double ParseDateTime(std::string_view bytes) {
  const std::string s = Trimmed(bytes);
  std::size_t i = 0;
  int a = 0;
  double days = 0;
  bool haveDate = false;
  auto fail = [&]() { ConvertError(os::BytesToString(bytes), u"date and time"); };
  if (!ReadNumber(s, i, a, 5)) fail();
  if (i < s.size() && s[i] == '-') {
    int m = 0, d = 0;
    ++i;
    if (!ReadNumber(s, i, m, 2) || i >= s.size() || s[i] != '-') fail();
    ++i;
    if (!ReadNumber(s, i, d, 2) || m < 1 || m > 12 || d < 1 || d > 31) fail();
    const std::int64_t dn = DaysFromCivil(a, static_cast<unsigned>(m), static_cast<unsigned>(d));
    if (CivilFromDays(dn).day != static_cast<unsigned>(d)) fail();  // 31 February
    days = static_cast<double>(dn + kMjdOfUnixEpoch - kMjdOfDayZero);
    haveDate = true;
    if (i == s.size()) return days;
    if (s[i] != ' ' && s[i] != 'T') fail();
    ++i;
    if (!ReadNumber(s, i, a, 2)) fail();
  }
  int h = a, mi = 0, sec = 0;
  double frac = 0;
  if (i >= s.size() || s[i] != ':') fail();
  ++i;
  if (!ReadNumber(s, i, mi, 2)) fail();
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ReadNumber(s, i, sec, 2)) fail();
    if (i < s.size() && s[i] == '.') {
      double scale = 0.1;
      ++i;
      if (i >= s.size()) fail();
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') frac += (s[i++] - '0') * scale, scale /= 10;
    }
  }
  if (i != s.size() || h > 23 || mi > 59 || sec > 59) fail();
  const double t = (h * 3600 + mi * 60 + sec + frac) / 86400.0;
  if (!haveDate) return t;
  return days < 0 ? days - t : days + t;
}

}  // namespace

TField::TField(TDataSet* dataSet, int index, TFieldDesc desc, const Column* column)
    : dataSet_(dataSet), index_(index), desc_(std::move(desc)), column_(column) {}

bool TField::IsBlob() const { return IsBlobType(desc_.type); }

std::int64_t TField::CurrentRow() const { return dataSet_->CurrentRow(); }

bool TField::IsNullAt(std::int64_t row) const {
  if (row < 0 || !column_ || static_cast<std::uint64_t>(row) >= dataSet_->Store().rowCount)
    return true;
  return column_->IsNull(static_cast<std::uint32_t>(row));
}

namespace {

// The stored value as a signed integer (integer and decimal storage kinds).
std::int64_t RawInteger(const Column& c, std::uint32_t row) {
  switch (c.Kind()) {
    case StoreKind::Int16: return c.Fixed<std::int16_t>(row);
    case StoreKind::Int32: return c.Fixed<std::int32_t>(row);
    case StoreKind::Int64: return c.Fixed<std::int64_t>(row);
    default: return 0;
  }
}

double RawFloat(const Column& c, std::uint32_t row) {
  return c.Kind() == StoreKind::Float32 ? SingleValue(c.Fixed<float>(row)) : c.Fixed<double>(row);
}

std::int64_t RoundToInt64(double v, const String& text) {
  const double r = std::round(v);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    ConvertError(text, u"integer value");
  return static_cast<std::int64_t>(r);
}

}  // namespace

String TField::AsStringAt(std::int64_t row) const {
  if (IsNullAt(row)) return {};
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  switch (desc_.valueClass) {
    case ValueClass::Integer: return Ascii(std::to_string(RawInteger(c, r)));
    case ValueClass::Decimal: return Ascii(DecimalText(RawInteger(c, r), desc_.scale));
    case ValueClass::Float:
      return Ascii(c.Kind() == StoreKind::Float32 ? SingleText(c.Fixed<float>(r))
                                                   : FloatText(c.Fixed<double>(r)));
    case ValueClass::Date: return Ascii(DateText(c.Fixed<std::int32_t>(r)));
    case ValueClass::Time: return Ascii(TimeText(c.Fixed<std::uint32_t>(r)));
    case ValueClass::Timestamp: {
      const auto ts = c.Fixed<Stamp>(r);
      return Ascii(DateText(ts.date) + " " + TimeText(ts.time));
    }
    case ValueClass::Boolean: return c.Fixed<std::uint8_t>(r) ? u"True" : u"False";
    case ValueClass::Text:
    case ValueClass::Binary: return os::BytesToString(c.Bytes(r));
    case ValueClass::TextBlob:
    case ValueClass::BinaryBlob: return os::BytesToString(ContentAt(r, TBlobReader::kWhole));
    case ValueClass::Array: return u"(ARRAY)";
  }
  return {};
}

std::int64_t TField::AsLargeIntAt(std::int64_t row) const {
  if (IsNullAt(row)) return 0;
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  switch (desc_.valueClass) {
    case ValueClass::Integer: return RawInteger(c, r);
    case ValueClass::Boolean: return c.Fixed<std::uint8_t>(r);
    case ValueClass::Decimal: {
      // Rounded half away from zero, exactly.
      std::int64_t v = RawInteger(c, r);
      std::int64_t p = 1;
      for (int i = 0; i < desc_.scale; ++i) p *= 10;
      const std::int64_t q = v / p, rem = v % p;
      if (rem * 2 >= p) return q + 1;
      if (rem * 2 <= -p) return q - 1;
      return q;
    }
    case ValueClass::Text: return ParseInteger(c.Bytes(r));
    case ValueClass::TextBlob: return ParseInteger(ContentAt(r, TBlobReader::kWhole));
    case ValueClass::Float:
    case ValueClass::Date:
    case ValueClass::Time:
    case ValueClass::Timestamp: return RoundToInt64(AsFloatAt(row), AsStringAt(row));
    default: ConvertError(AsStringAt(row), u"integer value");
  }
}

std::int32_t TField::AsIntegerAt(std::int64_t row) const {
  const std::int64_t v = AsLargeIntAt(row);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw ui::EConvertError(u"The value " + Ascii(std::to_string(v)) + u" of the field " +
                            desc_.name + u" is out of the range of an integer");
  return static_cast<std::int32_t>(v);
}

double TField::AsFloatAt(std::int64_t row) const {
  if (IsNullAt(row)) return 0;
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  switch (desc_.valueClass) {
    case ValueClass::Integer: return static_cast<double>(RawInteger(c, r));
    case ValueClass::Boolean: return c.Fixed<std::uint8_t>(r);
    case ValueClass::Decimal: {
      // The double nearest to the exact decimal value.
      const std::string text = DecimalText(RawInteger(c, r), desc_.scale);
      double v = 0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      return v;
    }
    case ValueClass::Float: return RawFloat(c, r);
    case ValueClass::Date:
    case ValueClass::Time:
    case ValueClass::Timestamp: return AsDateTimeAt(row);
    case ValueClass::Text: return ParseFloat(c.Bytes(r));
    case ValueClass::TextBlob: return ParseFloat(ContentAt(r, TBlobReader::kWhole));
    default: ConvertError(AsStringAt(row), u"floating point value");
  }
}

bool TField::AsBooleanAt(std::int64_t row) const {
  if (IsNullAt(row)) return false;
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  switch (desc_.valueClass) {
    case ValueClass::Boolean: return c.Fixed<std::uint8_t>(r) != 0;
    case ValueClass::Integer:
    case ValueClass::Decimal: return RawInteger(c, r) != 0;
    case ValueClass::Float: return RawFloat(c, r) != 0;
    case ValueClass::Text:
    case ValueClass::TextBlob: {
      const String t = os::AsciiLower(os::Utf8ToString(Trimmed(ContentAt(r, TBlobReader::kWhole))));
      if (t == u"true") return true;
      if (t == u"false") return false;
      ConvertError(AsStringAt(row), u"boolean value");
    }
    default: ConvertError(AsStringAt(row), u"boolean value");
  }
}

double TField::AsDateTimeAt(std::int64_t row) const {
  if (IsNullAt(row)) return 0;
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  switch (desc_.valueClass) {
    case ValueClass::Date: return c.Fixed<std::int32_t>(r) - kMjdOfDayZero;
    case ValueClass::Time: return c.Fixed<std::uint32_t>(r) / kTimeUnitsPerDay;
    case ValueClass::Timestamp: {
      const auto ts = c.Fixed<Stamp>(r);
      return DateTimeValue(ts.date, ts.time);
    }
    case ValueClass::Integer:
    case ValueClass::Decimal:
    case ValueClass::Float: return AsFloatAt(row);
    case ValueClass::Text: return ParseDateTime(c.Bytes(r));
    case ValueClass::TextBlob: return ParseDateTime(ContentAt(r, TBlobReader::kWhole));
    default: ConvertError(AsStringAt(row), u"date and time");
  }
}

std::string TField::AsBytesAt(std::int64_t row) const {
  if (IsNullAt(row)) return {};
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  if (c.Kind() == StoreKind::Bytes || c.Kind() == StoreKind::BlobId)
    return ContentAt(r, TBlobReader::kWhole);
  if (c.Width() == 0) return {};
  // Fixed-width values as they are kept: the machine's own byte order.
  std::string out(c.Width(), '\0');
  switch (c.Width()) {
    case 1: { auto v = c.Fixed<std::uint8_t>(r); std::memcpy(out.data(), &v, 1); break; }
    case 2: { auto v = c.Fixed<std::uint16_t>(r); std::memcpy(out.data(), &v, 2); break; }
    case 4: { auto v = c.Fixed<std::uint32_t>(r); std::memcpy(out.data(), &v, 4); break; }
    case 8: { auto v = c.Fixed<std::uint64_t>(r); std::memcpy(out.data(), &v, 8); break; }
    default: break;
  }
  return out;
}

std::string TField::ContentAt(std::uint32_t row, std::size_t limit) const {
  const Column& c = *column_;
  if (c.Kind() == StoreKind::BlobId) {
    const auto& reader = dataSet_->Store().blobs;
    if (!reader)
      throw ui::EDatabaseError(u"The blob cannot be read: its rows were closed or their "
                               u"connection was closed.");
    return reader->Read(c.Fixed<std::uint64_t>(row), limit);
  }
  if (c.Kind() != StoreKind::Bytes) return {};
  const std::string_view bytes = c.Bytes(row);
  return std::string(bytes.substr(0, std::min(limit, bytes.size())));
}

std::string TField::BlobContentAt(std::int64_t row) const {
  return BlobPrefixAt(row, TBlobReader::kWhole);
}

std::string TField::BlobPrefixAt(std::int64_t row, std::size_t maxBytes) const {
  if (IsNullAt(row)) return {};
  const Column& c = *column_;
  if (c.Kind() == StoreKind::BlobId || c.Kind() == StoreKind::Bytes)
    return ContentAt(static_cast<std::uint32_t>(row), maxBytes);
  std::string bytes = AsBytesAt(row);
  if (bytes.size() > maxBytes) bytes.resize(maxBytes);
  return bytes;
}

String TField::CellTextAt(std::int64_t row) const { return CellTextAt(row, kCellTextBytes, nullptr); }

String TField::CellTextAt(std::int64_t row, std::size_t maxBytes, bool* more) const {
  if (more) *more = false;
  if (desc_.valueClass != ValueClass::TextBlob && desc_.valueClass != ValueClass::BinaryBlob)
    return AsStringAt(row);
  if (IsNullAt(row)) return {};
  maxBytes = std::clamp<std::size_t>(maxBytes, 4, kCellTextBytes);
  std::string bytes;
  try {
    bytes = ContentAt(static_cast<std::uint32_t>(row), maxBytes + 1);
  } catch (const ui::Exception& e) {
    return u"(error: " + e.Message() + u")";
  }
  if (bytes.size() > maxBytes) {
    if (more) *more = true;
    // Cut: a UTF-8 character that the first bytes hold only in part goes.
    bytes.resize(maxBytes);
    std::size_t lead = bytes.size();
    while (lead > 0 && lead + 4 > bytes.size() &&
           (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
      --lead;
    if (lead > 0) {
      const auto b = static_cast<unsigned char>(bytes[lead - 1]);
      const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (b >= 0xC0 && lead - 1 + need > bytes.size()) bytes.resize(lead - 1);
    }
  }
  return os::BytesToString(bytes);
}

namespace {

// `n` decimal digits of `v`, with leading zeros.
char* PutDigits(char* p, unsigned v, int n) {
  for (int i = n - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
  return p + n;
}

// DateText and TimeText, appended, for the years and hours that take four and two digits.
void AppendDateText(std::int32_t mjd, std::string& out) {
  const Ymd c = CivilFromDays(static_cast<std::int64_t>(mjd) - kMjdOfUnixEpoch);
  if (c.year < 0 || c.year > 9999) {
    out += DateText(mjd);
    return;
  }
  char b[10];
  PutDigits(b, static_cast<unsigned>(c.year), 4);
  b[4] = '-';
  PutDigits(b + 5, c.month, 2);
  b[7] = '-';
  PutDigits(b + 8, c.day, 2);
  out.append(b, sizeof b);
}

void AppendTimeText(std::uint32_t t, std::string& out) {
  const unsigned frac = t % 10000, secs = t / 10000;
  if (secs / 3600 > 99) {
    out += TimeText(t);
    return;
  }
  char b[13];
  char* p = PutDigits(b, secs / 3600, 2);
  *p++ = ':';
  p = PutDigits(p, secs / 60 % 60, 2);
  *p++ = ':';
  p = PutDigits(p, secs % 60, 2);
  if (frac) {
    *p++ = '.';
    p = PutDigits(p, frac, 4);
    while (p[-1] == '0') --p;
  }
  out.append(b, static_cast<std::size_t>(p - b));
}

// Bytes as text: as they are when they are well-formed UTF-8, else decoded as BytesToString
// decodes them.
void AppendBytesAsUtf8(std::string_view bytes, std::string& out) {
  if (os::IsWellFormedUtf8(bytes))
    out.append(bytes);
  else
    os::AppendStringAsUtf8(os::BytesToString(bytes), out);
}

}  // namespace

void TField::AppendUtf8At(std::int64_t row, std::string& out) const {
  if (IsNullAt(row)) return;
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  switch (desc_.valueClass) {
    case ValueClass::Integer: {
      char b[24];
      out.append(b, std::to_chars(b, b + sizeof b, RawInteger(c, r)).ptr);
      return;
    }
    case ValueClass::Date: AppendDateText(c.Fixed<std::int32_t>(r), out); return;
    case ValueClass::Time: AppendTimeText(c.Fixed<std::uint32_t>(r), out); return;
    case ValueClass::Timestamp: {
      const auto ts = c.Fixed<Stamp>(r);
      AppendDateText(ts.date, out);
      out += ' ';
      AppendTimeText(ts.time, out);
      return;
    }
    case ValueClass::Text:
    case ValueClass::Binary: AppendBytesAsUtf8(c.Bytes(r), out); return;
    case ValueClass::TextBlob:
    case ValueClass::BinaryBlob: AppendBytesAsUtf8(ContentAt(r, TBlobReader::kWhole), out); return;
    default: os::AppendStringAsUtf8(AsStringAt(row), out); return;
  }
}

void TField::AppendRoundTripTextAt(std::int64_t row, std::string& out) const {
  if (IsNullAt(row)) return;
  if (desc_.valueClass != ValueClass::Float) {
    os::AppendStringAsUtf8(AsStringAt(row), out);
    return;
  }
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  char buf[kRoundTripChars];
  const char* end = c.Kind() == StoreKind::Float32 ? RoundTripChars(buf, c.Fixed<float>(r))
                                                   : RoundTripChars(buf, c.Fixed<double>(r));
  out.append(buf, static_cast<std::size_t>(end - buf));
}

std::string TField::RoundTripTextAt(std::int64_t row) const {
  std::string out;
  AppendRoundTripTextAt(row, out);
  return out;
}

double TField::RoundTripFloatAt(std::int64_t row) const {
  if (desc_.valueClass != ValueClass::Float || IsNullAt(row)) return AsFloatAt(row);
  const auto r = static_cast<std::uint32_t>(row);
  const Column& c = *column_;
  return c.Kind() == StoreKind::Float32 ? RoundTripValue(c.Fixed<float>(r)) : c.Fixed<double>(r);
}

std::string_view TField::TextBytesAt(std::int64_t row) const {
  if (desc_.valueClass != ValueClass::Text || IsNullAt(row)) return {};
  const Column& c = *column_;
  return c.Kind() == StoreKind::Bytes ? c.Bytes(static_cast<std::uint32_t>(row)) : std::string_view();
}

}  // namespace data
