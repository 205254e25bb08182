// Finding a text in the cells on show.
//
// Texts are compared as UTF-8: text values straight from the bytes the dataset keeps (no copy,
// no conversion), other values through their shown text. Without regard to case both sides are
// case-folded first, as the local filter folds them, so "straße" and "STRASSE" stay apart but
// "Ärger" finds "ÄRGER".
#include "grid/gridfind.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "data/localsort.h"

namespace grid {

namespace {

class Matcher {
 public:
  explicit Matcher(const TGridFindParamsEh& params)
      : matchCase_(params.MatchCase), whole_(params.WholeField) {
    const std::string text = os::StringToUtf8(params.Text);
    if (matchCase_)
      needle_ = text;
    else
      data::AppendFolded(text, needle_);
  }

  bool Empty() const { return needle_.empty(); }

  bool Matches(std::string_view text) {
    if (!matchCase_) {
      folded_.clear();
      data::AppendFolded(text, folded_);
      text = folded_;
    }
    return whole_ ? text == needle_ : text.find(needle_) != std::string_view::npos;
  }

 private:
  bool matchCase_;
  bool whole_;
  std::string needle_;
  std::string folded_;
};

struct SearchedColumn {
  int index;  // in Columns
  const data::TField* field;
  bool textBytes;  // a text value: read from the kept bytes
};

// The UTF-8 of a cell's text, in `scratch` when it has to be made.
std::string_view CellText(const SearchedColumn& c, std::int64_t row, std::string& scratch) {
  if (c.textBytes) {
    const std::string_view bytes = c.field->TextBytesAt(row);
    if (os::IsWellFormedUtf8(bytes)) return bytes;
  }
  scratch = os::StringToUtf8(c.field->AsStringAt(row));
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
      cols_.push_back({i, f, f->Desc().valueClass == data::ValueClass::Text});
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
      if (matcher_.Matches(CellText(c, row, scratch_))) return c.index;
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
