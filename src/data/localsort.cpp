#include "data/localsort.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/textorder.h"
#include "os/text.h"
#include "ui/sysutils.h"

namespace data {
namespace {

[[noreturn]] void RaiseSortError(const String& message) { throw ui::EDatabaseError(message); }

}  // namespace

int FindColumn(const TColumnList& columns, std::u16string_view name) {
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (columns[k].Name == name) return static_cast<int>(k);
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (SameTextIgnoringCase(columns[k].Name, name)) return static_cast<int>(k);
  return -1;
}

// An entry ends at a ";" that follows " ASC" or " DESC" (any case), so a name may hold blanks
// and even "; "; the name is everything before that final word, without the blanks around
// it. The last entry may lack its ";" and its direction (ascending then); empty entries are
// skipped.
std::vector<TSortField> ParseSortedFields(std::u16string_view text) {
  std::vector<TSortField> fields;
  auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  auto trim = [&](std::u16string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
  };
  // When `entry` ends in a blank and the word ASC or DESC, sets the direction and returns the
  // length of the name part.
  auto direction = [&](std::u16string_view entry, bool& descending) -> std::size_t {
    entry = trim(entry);
    for (const std::u16string_view word : {std::u16string_view(u"ASC"), std::u16string_view(u"DESC")}) {
      if (entry.size() >= word.size() &&
          (entry.size() == word.size() || isBlank(entry[entry.size() - word.size() - 1])) &&
          os::AsciiUpper(String(entry.substr(entry.size() - word.size()))) == word) {
        descending = word.size() == 4;
        return entry.size() - word.size();
      }
    }
    return std::u16string_view::npos;
  };
  auto add = [&](std::u16string_view entry, bool needDirection) {
    bool descending = false;
    std::size_t nameLength = direction(entry, descending);
    if (nameLength == std::u16string_view::npos) {
      if (needDirection) return false;
      nameLength = trim(entry).size();
    }
    const std::u16string_view name = trim(trim(entry).substr(0, nameLength));
    if (name.empty())
      RaiseSortError(u"Invalid sort order \"" + String(text) + u"\": an entry has no field name");
    fields.push_back({String(name), descending});
    return true;
  };

  std::size_t start = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != u';') continue;
    const std::u16string_view entry = text.substr(start, k - start);
    if (trim(entry).empty() || add(entry, true)) start = k + 1;  // empty entries are skipped
  }
  if (!trim(text.substr(start)).empty()) add(text.substr(start), false);
  return fields;
}

std::vector<TSortKey> BindSortFields(const std::vector<TSortField>& fields,
                                     const TColumnList& columns) {
  std::vector<TSortKey> keys;
  for (const TSortField& f : fields) {
    const int col = FindColumn(columns, f.FieldName);
    if (col < 0) RaiseSortError(u"Field '" + f.FieldName + u"' not found");
    if (columns[col].Kind == TValueKind::vkOther)
      RaiseSortError(u"Field '" + f.FieldName + u"' cannot be sorted");
    keys.push_back({col, f.Descending});
  }
  return keys;
}

namespace {

// One sort key, read for the positions (in the rows to sort) that it has to order: the first
// key for all, a later key only for the runs that the keys before it left equal. Numbers,
// dates and Booleans become one 64-bit word in their order; text becomes its sort key bytes
// (see AppendSortKey), all in one buffer.
struct KeyData {
  int col = 0;
  TValueKind kind = TValueKind::vkText;
  bool descending = false;
  std::vector<unsigned char> null;
  std::vector<std::uint64_t> word;
  std::string keys;
  struct Span {
    std::size_t start;
    std::size_t length;
  };
  std::vector<Span> span;  // of each key in `keys`
  std::vector<std::string_view> raw;
};

inline std::uint64_t IntWord(std::int64_t v) {
  return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63);
}

inline std::uint64_t FloatWord(double v) {
  if (v != v) v = __builtin_nan("");  // every NaN sorts as one value, after +infinity
  if (v == 0) v = 0;                  // -0 and +0 are equal
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

struct Item {
  std::uint64_t word;
  std::uint32_t pos;
};

// How much of a text's sort key is kept: texts that agree that far are compared whole.
constexpr std::size_t kKeyBytes = 7 * 32;

// Sorts ranges of items by one key after another: a range is sorted by its key's words, and
// each run of equal words is then sorted by what follows. Text is sorted seven bytes of its
// sort key at a time, each such digit a word, so comparisons seldom reach into the texts: only
// texts equal but for case, or equal in their first kKeyBytes, are compared as they are.
class Sorter {
 public:
  Sorter(std::vector<KeyData>& data, const std::vector<int>& rows, const TRowAccessor& access)
      : data_(data), rows_(rows), access_(access), scratch_(rows.size()) {}

  void Sort(Item* first, Item* last, std::size_t k) {
    if (last - first < 2 || k == data_.size()) return;
    const KeyData& d = data_[k];
    if (Load(data_[k], first, last)) {
      // Nulls first in ascending order, last in descending order; each part keeps its order.
      Item* mid = std::stable_partition(
          first, last, [&](const Item& it) { return d.null[it.pos] != d.descending; });
      Item* nulls = d.descending ? mid : first;
      Item* nullsEnd = d.descending ? last : mid;
      Sort(nulls, nullsEnd, k + 1);
      if (d.descending) {
        last = mid;
      } else {
        first = mid;
      }
    }
    if (d.kind == TValueKind::vkText) {
      SortText(first, last, k, 0);
      return;
    }
    const std::uint64_t flip = d.descending ? ~std::uint64_t{0} : 0;
    for (Item* it = first; it != last; ++it) it->word = d.word[it->pos] ^ flip;
    SortWords(first, last);
    ForRuns(first, last, [&](Item* a, Item* b) { Sort(a, b, k + 1); });
  }

 private:
  // Reads the key's values for the items; returns whether one of them is null.
  bool Load(KeyData& d, const Item* first, const Item* last) {
    const std::size_t n = rows_.size();
    const bool text = d.kind == TValueKind::vkText;
    if (d.null.empty()) {
      d.null.resize(n);
      if (text) {
        d.span.resize(n);
        d.raw.resize(n);
      } else {
        d.word.resize(n);
      }
    }
    bool anyNull = false;
    std::size_t bytes = 0;
    for (const Item* it = first; it != last; ++it) {
      const std::uint32_t p = it->pos;
      const int row = rows_[p];
      const bool isNull = access_.IsNull(row, d.col);
      d.null[p] = isNull;
      anyNull |= isNull;
      if (isNull) continue;
      if (text) {
        d.raw[p] = access_.AsUtf8(row, d.col);
        bytes += d.raw[p].size();
      } else {
        d.word[p] = d.kind == TValueKind::vkFloat ? FloatWord(access_.AsFloat(row, d.col))
                                                  : IntWord(access_.AsInt64(row, d.col));
      }
    }
    if (text) {
      d.keys.reserve(d.keys.size() + std::min(bytes + bytes / 8, (last - first) * kKeyBytes) + 16);
      for (const Item* it = first; it != last; ++it) {
        const std::uint32_t p = it->pos;
        const std::size_t at = d.keys.size();
        if (!d.null[p]) AppendSortKey(d.raw[p], kKeyBytes, d.keys);
        d.span[p] = {at, d.keys.size() - at};
      }
      d.keys.append(8, '\0');  // so that a digit may load eight bytes anywhere
    }
    return anyNull;
  }

  // Stable sort by word: a least-significant-byte radix sort that skips the bytes in which
  // all words agree; small ranges by merging.
  void SortWords(Item* first, Item* last) {
    const std::size_t n = last - first;
    if (n < 256) {
      std::stable_sort(first, last, [](const Item& a, const Item& b) { return a.word < b.word; });
      return;
    }
    std::size_t counts[8][256] = {};
    for (const Item* it = first; it != last; ++it)
      for (int b = 0; b < 8; ++b) ++counts[b][(it->word >> (8 * b)) & 0xFF];
    Item* from = first;
    Item* to = scratch_.data();
    for (int b = 0; b < 8; ++b) {
      std::size_t* c = counts[b];
      if (c[(first->word >> (8 * b)) & 0xFF] == n) continue;  // one value in this byte
      std::size_t sum = 0;
      for (int v = 0; v < 256; ++v) {
        const std::size_t t = c[v];
        c[v] = sum;
        sum += t;
      }
      for (const Item* it = from; it != from + n; ++it) to[c[(it->word >> (8 * b)) & 0xFF]++] = *it;
      std::swap(from, to);
    }
    if (from != first) std::copy(from, from + n, first);
  }

  template <typename F>
  static void ForRuns(Item* first, Item* last, F each) {
    while (first != last) {
      Item* end = first + 1;
      while (end != last && end->word == first->word) ++end;
      if (end - first > 1) each(first, end);
      first = end;
    }
  }

  // The digit of a text at `offset` of its sort key: seven bytes (zero after the end) and a
  // last byte with how many bytes are left, at most 8. Texts with equal digits and a count
  // under 8 have equal keys; with 8, both go on.
  static std::uint64_t Digit(const KeyData& d, std::uint32_t pos, std::size_t offset) {
    const std::size_t length = d.span[pos].length;
    const std::size_t left = length > offset ? length - offset : 0;
    if (left == 0) return 0;
    unsigned char bytes[8];
    std::memcpy(bytes, d.keys.data() + d.span[pos].start + offset, 8);
    std::uint64_t w = 0;
    for (int b = 0; b < 7; ++b) w = (w << 8) | bytes[b];
    w <<= 8;
    if (left < 7) w &= ~std::uint64_t{0} << (8 * (8 - left));  // bytes past the end read as 0
    return w | (left < 8 ? left : 8);
  }

  void SortText(Item* first, Item* last, std::size_t k, std::size_t offset) {
    const KeyData& d = data_[k];
    const std::uint64_t flip = d.descending ? ~std::uint64_t{0} : 0;
    // Past the first digit the items are in no order of position: fetch ahead.
    constexpr std::ptrdiff_t kAhead = 16;
    for (Item* it = first; it != last; ++it) {
      if (last - it > 2 * kAhead) {
        __builtin_prefetch(&d.span[it[2 * kAhead].pos]);
        __builtin_prefetch(d.keys.data() + d.span[it[kAhead].pos].start + offset);
      }
      it->word = Digit(d, it->pos, offset) ^ flip;
    }
    SortWords(first, last);
    ForRuns(first, last, [&](Item* a, Item* b) {
      if (offset + 7 >= kKeyBytes) {
        SortWhole(a, b, k);  // the kept key ends here: it may have been cut
      } else if (((a->word ^ flip) & 0xFF) != 8) {
        SortCase(a, b, k);
      } else {
        SortText(a, b, k, offset + 7);
      }
    });
  }

  // Long texts equal in their kept key: by CompareText, then by the next key.
  void SortWhole(Item* first, Item* last, std::size_t k) {
    const KeyData& d = data_[k];
    auto compare = [&](const Item& a, const Item& b) {
      const int c = CompareText(d.raw[a.pos], d.raw[b.pos]);
      return d.descending ? c > 0 : c < 0;
    };
    std::stable_sort(first, last, compare);
    Item* a = first;
    while (a != last) {
      Item* b = a + 1;
      while (b != last && d.raw[b->pos] == d.raw[a->pos]) ++b;
      Sort(a, b, k + 1);
      a = b;
    }
  }

  // Texts equal when folded: by their code points, then by the next key.
  void SortCase(Item* first, Item* last, std::size_t k) {
    const KeyData& d = data_[k];
    const std::string_view v0 = d.raw[first->pos];
    bool same = true;
    for (Item* it = first + 1; it != last && same; ++it) same = d.raw[it->pos] == v0;
    if (!same) {
      std::stable_sort(first, last, [&](const Item& a, const Item& b) {
        return d.descending ? d.raw[b.pos] < d.raw[a.pos] : d.raw[a.pos] < d.raw[b.pos];
      });
      Item* a = first;
      while (a != last) {
        Item* b = a + 1;
        while (b != last && d.raw[b->pos] == d.raw[a->pos]) ++b;
        Sort(a, b, k + 1);
        a = b;
      }
      return;
    }
    Sort(first, last, k + 1);
  }

  std::vector<KeyData>& data_;
  const std::vector<int>& rows_;
  const TRowAccessor& access_;
  std::vector<Item> scratch_;
};

}  // namespace

// Nulls come first in ascending order and last in descending order (a null is less than any
// value).
void SortRows(std::vector<int>& rows, const std::vector<TSortKey>& keys,
              const TColumnList& columns, const TRowAccessor& access) {
  if (rows.size() < 2 || keys.empty()) return;
  std::vector<KeyData> data(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    data[k].col = keys[k].Column;
    data[k].kind = columns.at(keys[k].Column).Kind;
    data[k].descending = keys[k].Descending;
  }
  std::vector<Item> items(rows.size());
  for (std::size_t p = 0; p < rows.size(); ++p) items[p] = {0, static_cast<std::uint32_t>(p)};
  Sorter(data, rows, access).Sort(items.data(), items.data() + items.size(), 0);

  std::vector<int> sorted(rows.size());
  for (std::size_t p = 0; p < items.size(); ++p) sorted[p] = rows[items[p].pos];
  rows.swap(sorted);
}

}  // namespace data
