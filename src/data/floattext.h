// Floating-point values as text: the one form the grid, the clipboard, the filter's value list,
// the exports and the record view show, whatever the system's regional settings.
#pragma once

#include <string>

namespace data {

// Significant digits shown of a DOUBLE PRECISION value and of a single-precision FLOAT.
constexpr int kDoubleDigits = 15;
constexpr int kSingleDigits = 7;

// `value` rounded to `digits` significant digits, in the general format of the usual
// float-to-text conversion: plain digits while the decimal exponent lies between -5 and
// digits - 1 ("0.3", "0.0001", "123456789012345"), else one digit, the rest after the point
// and "E" with the exponent's own digits ("1E20", "1.5E-10", "1.79769313486232E308"). No
// trailing zeros; "." as the decimal point; "0" for zero of either sign; "NAN", "INF", "-INF".
std::string FloatText(double value, int digits = kDoubleDigits);

// A FLOAT value as text, at its 7 digits: 0.1 reads "0.1", not 0.100000001490116.
std::string SingleText(float value);

// A FLOAT value as a number: the double its 7-digit text reads as, so that what the grid shows,
// what the filter compares and what the exports write agree (0.1 kept in single precision
// equals the literal 0.1).
double SingleValue(float value);

}  // namespace data
