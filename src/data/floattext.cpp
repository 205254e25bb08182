#include "data/floattext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace data {

std::string FloatText(double value, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;

  // The correctly rounded digits first ("-d.ddde-XX"); the exponent is the rounded value's, so
  // 9.9999999999999999e14 becomes 1E15.
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  const std::size_t e = s.find('e');
  std::string mantissa(1, s[0]);
  if (e > 2) mantissa.append(s.substr(2, e - 2));  // the digits after the point
  std::string_view expText = s.substr(e + 1);
  if (expText.front() == '+') expText.remove_prefix(1);
  int exp = 0;
  std::from_chars(expText.data(), expText.data() + expText.size(), exp);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = negative ? "-" : "";
  if (exp < -4 || exp >= digits) {
    out += mantissa[0];
    if (mantissa.size() > 1) out.append(".").append(mantissa, 1);
    out += 'E';
    out += std::to_string(exp);
  } else if (exp < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out += mantissa;
  } else {
    const auto whole = static_cast<std::size_t>(exp) + 1;
    if (mantissa.size() <= whole) {
      out += mantissa;
      out.append(whole - mantissa.size(), '0');
    } else {
      out.append(mantissa, 0, whole).append(".").append(mantissa, whole);
    }
  }
  return out;
}

namespace {

// Lays out a positive value's scientific text of to_chars ("d.ddde+XX", trailing zeros of the
// digits dropped) as RoundTripText says.
char* Layout(char* out, const char* sci, const char* sciEnd) {
  // The digits without the point, and the decimal exponent of the first one.
  char digits[kRoundTripChars];
  int count = 0;
  const char* p = sci;
  for (; p < sciEnd && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  while (count > 1 && digits[count - 1] == '0') --count;
  int exp = 0;
  ++p;  // 'e'
  const bool negativeExp = *p == '-';
  for (++p; p < sciEnd; ++p) exp = exp * 10 + (*p - '0');
  if (negativeExp) exp = -exp;

  if (exp < -4 || exp > 16) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      out = std::copy_n(digits + 1, count - 1, out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, exp).ptr;
  }
  if (exp < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exp - 1, '0');
    return std::copy_n(digits, count, out);
  }
  const int whole = exp + 1;
  if (count <= whole) {
    out = std::copy_n(digits, count, out);
    return std::fill_n(out, whole - count, '0');
  }
  out = std::copy_n(digits, whole, out);
  *out++ = '.';
  return std::copy_n(digits + whole, count - whole, out);
}

// NaN, the infinities, the sign and zero; else null, and the caller writes the magnitude.
template <typename T>
char* Special(char*& out, T value) {
  if (std::isnan(value)) return std::copy_n("NAN", 3, out);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-INF", 4, out) : std::copy_n("INF", 3, out);
  if (std::signbit(value)) *out++ = '-';
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  return nullptr;
}

}  // namespace

char* RoundTripChars(char* out, double value) {
  if (char* end = Special(out, value)) return end;
  char sci[kRoundTripChars];
  const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
  return Layout(out, sci, r.ptr);
}

char* RoundTripChars(char* out, float value) {
  if (char* end = Special(out, value)) return end;
  const float magnitude = std::fabs(value);
  char sci[kRoundTripChars];
  auto r = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific);
  // The shortest text reads as the float, but a reader may read it as a double first and narrow
  // that: for one float in 2^31 (7.038531E-26) the double falls exactly halfway between two
  // floats and narrows to the other one. Then one digit more, up to the nine that always read
  // back both ways.
  auto readsBack = [&](const char* end) {
    double asDouble = 0;
    float asFloat = 0;
    std::from_chars(sci, end, asDouble);
    std::from_chars(sci, end, asFloat);
    return static_cast<float>(asDouble) == magnitude && asFloat == magnitude;
  };
  const auto lead = static_cast<int>(std::find(sci, r.ptr, 'e') - sci);  // "d" or "d.ddd"
  int digits = lead > 1 ? lead - 1 : 1;
  while (!readsBack(r.ptr) && digits < 9)
    r = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, digits++);
  return Layout(out, sci, r.ptr);
}


std::string RoundTripText(double value) {
  char buf[kRoundTripChars];
  return std::string(buf, RoundTripChars(buf, value));
}

std::string RoundTripText(float value) {
  char buf[kRoundTripChars];
  return std::string(buf, RoundTripChars(buf, value));
}

double RoundTripValue(float value) {
  if (!std::isfinite(value) || value == 0) return static_cast<double>(value);
  char buf[kRoundTripChars];
  char* end = RoundTripChars(buf, value);
  double v = static_cast<double>(value);
  std::from_chars(buf, end, v);
  return v;
}

std::string SingleText(float value) { return FloatText(static_cast<double>(value), kSingleDigits); }

double SingleValue(float value) {
  if (!std::isfinite(value) || value == 0) return static_cast<double>(value);
  const std::string text = SingleText(value);
  double v = static_cast<double>(value);
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace data
