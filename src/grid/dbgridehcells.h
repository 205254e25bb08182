// Inside the data grid (dbgrideh*.cpp): the sizes of a cell's parts and the rules that turn a
// value into the one line a cell shows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "grid/dbgrideh.h"

namespace grid::cells {

using ui::TCanvas;

// A data row is its text lines plus this margin (2 pixels above the text, 2 below), so that a
// row set to one line plus 4 pixels is exactly one line of text with its margin.
constexpr int kCellMargin = 4;
constexpr int kTextIndent = 2;   // text inside a cell, from the left and right edges
constexpr int kSizingZone = 3;   // pixels either side of a title edge that grab it
constexpr int kMarkerWidth = 12; // room for a sort marker at the right of a title
constexpr int kMarkWidth = 10;   // room for the current-row mark in the indicator
constexpr int kFilterButtonWidth = 14;
constexpr int kMinColumnWidth = 1;
// No cell shows more characters than this; longer values (memos, long texts) are cut before
// they are measured or drawn, which keeps a fit over long texts bounded.
constexpr std::size_t kMaxShownChars = 2048;

// Characters that a value of the type usually needs; long text types are held to 64 so that a
// VARCHAR(32000) column does not start wider than the screen (the fit after an open corrects
// every width anyway).
inline int DefaultChars(const data::TField& f) {
  switch (f.DataType()) {
    case data::ftString: case data::ftWideString: case data::ftFixedChar:
    case data::ftFixedWideChar: case data::ftBytes: case data::ftVarBytes:
      return std::clamp(f.Size(), 1, 64);
    case data::ftSmallint: return 6;
    case data::ftShortint: return 4;
    case data::ftByte: return 3;
    case data::ftWord: return 5;
    case data::ftInteger: case data::ftAutoInc: return 11;
    case data::ftLongWord: return 10;
    case data::ftLargeint: return 20;
    case data::ftFloat: case data::ftSingle: case data::ftExtended: case data::ftCurrency: return 15;
    case data::ftBCD: case data::ftFMTBcd: return 20;
    case data::ftDate: return 10;
    case data::ftTime: return 13;
    case data::ftDateTime: case data::ftTimeStamp: return 24;
    case data::ftBoolean: return 5;
    default: return 10;
  }
}

// A cell shows one line: line breaks and tabs become blanks, and the text is cut.
inline bool IsOneLine(const String& s) {
  if (s.size() > kMaxShownChars) return false;
  for (char16_t ch : s)
    if (ch < u' ' && (ch == u'\r' || ch == u'\n' || ch == u'\t')) return false;
  return true;
}

inline String OneLine(String s) {
  if (s.size() > kMaxShownChars) s.resize(kMaxShownChars);
  for (char16_t& ch : s)
    if (ch < u' ' && (ch == u'\r' || ch == u'\n' || ch == u'\t')) ch = u' ';
  return s;
}

// The longest start of `text` that fits `width` with "..." after it.
inline String Ellipsize(TCanvas& c, const String& text, int width) {
  static const String kDots = u"...";
  if (c.TextWidth(text) <= width) return text;
  std::size_t lo = 0, hi = text.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (c.TextWidth(text.substr(0, mid) + kDots) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.substr(0, lo) + kDots;
}

inline String IntText(int n) {
  std::string s = std::to_string(n);
  return String(s.begin(), s.end());
}

}  // namespace grid::cells
