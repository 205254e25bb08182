// Floating-point values as text, whatever the system's regional settings: the one form that the
// grid, the clipboard, the filter's value list and the record view show, and the exact form that
// the exports write.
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

// The shortest text that reads back as exactly `value`: what the exports write, so that
// a reader gets the very number the database holds. The significant digits are the fewest that
// round to `value` (std::to_chars' shortest form); the layout is FloatText's, with the plain
// form kept up to 17 digits before the point so that whole numbers up to 2^53 and beyond stay
// plain: "0.1", "9007199254740992", "1E20", "1.7976931348623157E308", "5E-324", "-0" (the
// sign of a negative zero is kept), "NAN", "INF", "-INF" (which Firebird does not store).
// C's strtod, Python's float and openpyxl read these texts as they stand.
std::string RoundTripText(double value);
// The same for a FLOAT value, with the fewest digits that read back as the same float, read
// as a float or read as a double and narrowed: 0.1 reads "0.1" (not 0.100000001490116),
// 16777216 reads "16777216", 100.000015 needs all 9 digits. Read as a double, the text gives
// RoundTripValue.
std::string RoundTripText(float value);
// Writes the text to `out` (room for kRoundTripChars) and returns its end.
constexpr int kRoundTripChars = 32;
char* RoundTripChars(char* out, double value);
char* RoundTripChars(char* out, float value);
// A FLOAT value as the double its RoundTripText reads as: the value an export stores where a
// number, not a text, is written (an SQLite REAL). Turned back into a float it is the float
// kept, exactly.
double RoundTripValue(float value);

// A FLOAT value as text, at its 7 digits: 0.1 reads "0.1", not 0.100000001490116.
std::string SingleText(float value);

// A FLOAT value as a number: the double its 7-digit text reads as, so that what the grid shows
// and what the filter compares agree (0.1 kept in single precision equals the literal 0.1).
double SingleValue(float value);

}  // namespace data
