// The grid's filter cells: what a user types into a column's filter cell either parses or is
// refused with EConvertError, for a column of every kind; and the filter text built from what
// parsed is one that the dataset's expression parser takes and evaluates.
#include "data/filterexpr.h"
#include "fuzz_support.h"
#include "grid/filtersyntax.h"
#include "rows.h"
#include "ui/sysutils.h"

TW_FUZZ_SEEDS({
    "abc",
    "=12",
    "<>a OR b",
    ">=10 AND <20",
    "~a%b",
    "!~%%",
    "in (1, 2, 3)",
    "not in ('a', b)",
    "= NULL",
    "is not null",
    "a && b || c, d",
    "null",
    "!null",
    "empty",
    "2020-02-29",
    "10:15:00.5",
    "2020-03-06 14:05:09.1234",
    "'quoted '' text'",
    "-12.50",
    "TRUE",
    "1E308 or -1E-308",
})

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = twfuzz::Text(data, size);
  const data::TColumnList& columns = twfuzz::Columns();
  for (const data::TColumnInfo& column : columns) {
    grid::TColumnFilter filter;
    try {
      filter = grid::ParseFilterCell(text, column);
    } catch (const ui::EConvertError&) {
      continue;
    }
    const data::String built = grid::BuildFilterText({{column.Name, filter}});
    try {
      const data::TFilterExpr expr(built, columns);
      const twfuzz::Rows rows;
      const int all[twfuzz::Rows::kCount] = {0, 1, 2, 3, 4};
      std::vector<int> kept;
      expr.Select(rows, all, all + twfuzz::Rows::kCount, kept);
    } catch (const ui::Exception& e) {
      std::fprintf(stderr, "cell \"%s\" gave the filter \"%s\", refused: %s\n",
                   os::StringToUtf8(text).c_str(), os::StringToUtf8(built).c_str(),
                   os::StringToUtf8(e.Message()).c_str());
      twfuzz::Finding("a parsed filter cell built a filter text that does not parse");
    }
  }
  return 0;
}
