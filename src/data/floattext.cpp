#include "data/floattext.h"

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

std::string SingleText(float value) { return FloatText(static_cast<double>(value), kSingleDigits); }

double SingleValue(float value) {
  if (!std::isfinite(value) || value == 0) return static_cast<double>(value);
  const std::string text = SingleText(value);
  double v = static_cast<double>(value);
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace data
