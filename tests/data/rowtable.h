// Rows in memory for the tests of the local filter and sort: a small table that answers the
// row accessor's calls, and helpers that write the values as a test reads them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/fieldvalue.h"

namespace testrows {

struct V {
  bool null = true;
  std::int64_t i = 0;
  double f = 0;
  std::string s;
};

inline V Null() { return {}; }
inline V Int(std::int64_t v) { return {false, v, 0, {}}; }
inline V Float(double v) { return {false, 0, v, {}}; }
inline V Text(std::string v) { return {false, 0, 0, std::move(v)}; }
inline V Bool(bool v) { return Int(v ? 1 : 0); }
inline V Date(int y, int m, int d) { return Int(data::DaysFromDate(y, m, d)); }
inline std::int64_t Ticks(int h, int m, int s, int frac = 0) {
  return ((h * 60 + m) * 60 + s) * data::kTicksPerSecond + frac;
}
inline V Time(int h, int m, int s, int frac = 0) { return Int(Ticks(h, m, s, frac)); }
inline V Stamp(int y, int mo, int d, int h, int mi, int s, int frac = 0) {
  return Int(data::DaysFromDate(y, mo, d) * data::kTicksPerDay + Ticks(h, mi, s, frac));
}

class RowTable : public data::TRowAccessor {
 public:
  explicit RowTable(data::TColumnList columns) : columns(std::move(columns)) {}

  data::TColumnList columns;
  std::vector<std::vector<V>> rows;

  void Add(std::vector<V> row) {
    row.resize(columns.size());
    rows.push_back(std::move(row));
  }
  std::vector<int> All() const {
    std::vector<int> all(rows.size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
    return all;
  }

  bool IsNull(int row, int col) const override { return rows.at(row).at(col).null; }
  std::int64_t AsInt64(int row, int col) const override { return At(row, col).i; }
  double AsFloat(int row, int col) const override { return At(row, col).f; }
  std::string_view AsUtf8(int row, int col) const override { return At(row, col).s; }

 private:
  // Reading a null value is a fault of the caller: the accessor's contract says it never does.
  const V& At(int row, int col) const {
    const V& v = rows.at(row).at(col);
    if (v.null) throw std::logic_error("a null value was read");
    return v;
  }
};

inline std::string Join(const std::vector<int>& rows) {
  std::string out;
  for (int r : rows) out += (out.empty() ? "" : " ") + std::to_string(r);
  return "{" + out + "}";
}

}  // namespace testrows
