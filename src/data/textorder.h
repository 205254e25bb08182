// The order and the case folding of text that the local sort, the local filter, the filter row,
// the find dialog and the search panel share.
#pragma once

#include <string>
#include <string_view>

namespace data {

// Simple Unicode case folding of one code point (no change for anything without a case).
char32_t FoldCase(char32_t c);
// Appends the case-folded UTF-8 of `text`; ill-formed bytes are copied unchanged.
void AppendFolded(std::string_view text, std::string& out);
// The order of text: by case-folded code points, then (equal when folded) by code points, so
// that only identical texts are equal. Negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);
// The folded text as bytes whose plain byte order is the folded order of CompareText: folded
// code points as UTF-8, an ill-formed byte b as the two bytes F8 b (after every code point).
// Stops once `limit` bytes are written (a code point may add up to three more).
void AppendSortKey(std::string_view text, std::size_t limit, std::string& out);

}  // namespace data
