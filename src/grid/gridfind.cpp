// Finding a text in the cells on show.
//
// Texts are compared as UTF-8: text values straight from the bytes the dataset keeps (no copy,
// no conversion), other values through their shown text. Without regard to case both sides are
// case-folded first, as the local filter folds them, so "straße" and "STRASSE" stay apart but
// "Ärger" finds "ÄRGER". Most values are plain ASCII: those are compared in place, letter case
// folded on the fly, and need no check of their encoding.
#include "grid/gridfind.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/textorder.h"

namespace grid {

namespace {

bool IsAscii(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t any = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    any |= word;
  }
  for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  return (any & 0x8080808080808080ull) == 0;
}

constexpr std::array<char, 256> kAsciiLower = [] {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
  return t;
}();

char Lower(char c) { return kAsciiLower[static_cast<unsigned char>(c)]; }

// ASCII `text` against an ASCII needle that is folded already.
bool AsciiEqualsFolded(std::string_view text, std::string_view needle) {
  if (text.size() != needle.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != needle[i]) return false;
  return true;
}

bool AsciiContainsFolded(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  const char first = needle[0];
  const char firstUpper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : first;
  const std::size_t last = text.size() - needle.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (text[i] != first && text[i] != firstUpper) continue;
    std::size_t k = 1;
    while (k < needle.size() && Lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

class Matcher {
 public:
  explicit Matcher(const TGridFindParamsEh& params)
      : matchCase_(params.MatchCase), whole_(params.WholeField) {
    const std::string text = os::StringToUtf8(params.Text);
    if (matchCase_)
      needle_ = text;
    else
      data::AppendFolded(text, needle_);
    asciiNeedle_ = IsAscii(needle_);
  }

  bool Empty() const { return needle_.empty(); }

  // `ascii`: the text is all ASCII.
  bool Matches(std::string_view text, bool ascii) {
    if (!matchCase_) {
      if (ascii) {
        // An ASCII text folds to ASCII: it never holds a needle that does not.
        if (!asciiNeedle_) return false;
        return whole_ ? AsciiEqualsFolded(text, needle_) : AsciiContainsFolded(text, needle_);
      }
      folded_.clear();
      data::AppendFolded(text, folded_);
      text = folded_;
    }
    return whole_ ? text == needle_ : text.find(needle_) != std::string_view::npos;
  }

 private:
  bool matchCase_;
  bool whole_;
  bool asciiNeedle_ = true;
  std::string needle_;
  std::string folded_;
};

struct SearchedColumn {
  int index;  // in Columns
  const data::TField* field;
  bool textBytes;  // a text value: read from the kept bytes
  bool integer;    // a whole number: its digits made here, without a String
};

// The UTF-8 of a cell's text, in `scratch` when it has to be made; `ascii` tells whether it is
// all ASCII.
std::string_view CellText(const SearchedColumn& c, std::int64_t row, std::string& scratch,
                          bool& ascii) {
  if (c.textBytes) {
    const std::string_view bytes = c.field->TextBytesAt(row);
    ascii = IsAscii(bytes);
    if (ascii || os::IsWellFormedUtf8(bytes)) return bytes;
  }
  if (c.integer) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, c.field->AsLargeIntAt(row)).ptr;
    scratch.assign(digits, end);
    ascii = true;
    return scratch;
  }
  scratch = os::StringToUtf8(c.field->AsStringAt(row));
  ascii = IsAscii(scratch);
  return scratch;
}

class Finder {
 public:
  Finder(const TCustomDBGridEh& grid, const TGridFindParamsEh& params) : matcher_(params) {
    const TDBGridColumnsEh& columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      if (params.ColumnIndex >= 0 && i != params.ColumnIndex) continue;
      const TColumnEh* column = columns[i];
      const data::TField* f = column->Field();
      if (!f || !SearchesField(*f)) continue;
      if (params.ColumnIndex < 0 && !column->Visible()) continue;
      const data::ValueClass kind = f->Desc().valueClass;
      cols_.push_back({i, f, kind == data::ValueClass::Text, kind == data::ValueClass::Integer});
    }
  }

  bool Idle() const { return matcher_.Empty() || cols_.empty(); }

  // The first match in record `recNo` among the columns whose index lies in [lo, hi], going
  // left to right (right to left when `back`); -1 for none.
  int InRecord(const data::TDataSet& ds, int recNo, int lo, int hi, bool back) {
    const std::int64_t row = ds.RowOfRecNo(recNo);
    const int n = static_cast<int>(cols_.size());
    for (int k = 0; k < n; ++k) {
      const SearchedColumn& c = cols_[static_cast<std::size_t>(back ? n - 1 - k : k)];
      if (c.index < lo || c.index > hi || c.field->IsNullAt(row)) continue;
      bool ascii = false;
      const std::string_view text = CellText(c, row, scratch_, ascii);
      if (matcher_.Matches(text, ascii)) return c.index;
    }
    return -1;
  }

 private:
  Matcher matcher_;
  std::vector<SearchedColumn> cols_;
  std::string scratch_;
};

constexpr int kAll = 1 << 30;

}  // namespace

TGridCellEh FindGridCellFrom(const TCustomDBGridEh& grid, const TGridFindParamsEh& params,
                             TGridCellEh from) {
  const data::TDataSet* ds = grid.DataSet();
  if (!ds || !ds->Active()) return {};
  const int count = ds->RecordCount();
  if (count == 0) return {};
  Finder finder(grid, params);
  if (finder.Idle()) return {};
  const int cur = std::clamp(from.RecNo, 1, count);
  const int col = from.ColumnIndex;

  if (params.Direction == fdUpEh) {
    if (int c = finder.InRecord(*ds, cur, -1, col - 1, true); c >= 0) return {cur, c};
    for (int n = cur - 1; n >= 1; --n)
      if (int c = finder.InRecord(*ds, n, -1, kAll, true); c >= 0) return {n, c};
    return {};
  }
  if (int c = finder.InRecord(*ds, cur, col + 1, kAll, false); c >= 0) return {cur, c};
  for (int n = cur + 1; n <= count; ++n)
    if (int c = finder.InRecord(*ds, n, -1, kAll, false); c >= 0) return {n, c};
  if (params.Direction != fdAllEh) return {};
  for (int n = 1; n < cur; ++n)
    if (int c = finder.InRecord(*ds, n, -1, kAll, false); c >= 0) return {n, c};
  if (int c = finder.InRecord(*ds, cur, -1, col, false); c >= 0) return {cur, c};
  return {};
}

TGridCellEh FindGridCell(const TCustomDBGridEh& grid, const TGridFindParamsEh& params) {
  const data::TDataSet* ds = grid.DataSet();
  if (!ds || !ds->Active()) return {};
  return FindGridCellFrom(grid, params, {ds->RecNo(), grid.SelectedIndex()});
}

}  // namespace grid
