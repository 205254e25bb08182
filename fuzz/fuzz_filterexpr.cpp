// The local filter's expression parser: any text either parses or is refused with the error a
// user sees (EDatabaseError, EConvertError); a parsed expression evaluates over rows of every
// kind without failing.
#include "data/filterexpr.h"
#include "fuzz_support.h"
#include "rows.h"
#include "ui/sysutils.h"

TW_FUZZ_SEEDS({
    "ID = 1 AND NAME LIKE 'a*'",
    "(PRICE >= 12.50 OR RATIO < -1E-5) AND NOT FLAG = TRUE",
    "DAY = '2020-02-29' or AT > '10:15:00.5' or STAMP <= '2020-03-06 14:05:09.1234'",
    "NAME IN ('a', 'b''c', '') AND ID NOT IN (1, -9223372036854775808)",
    "PIC IS NULL OR NAME IS NOT NULL",
    "\"Mixed Case \"\"q\"\"\" <> 'x' and upper(NAME) = 'X'",
    "((((((ID=1))))))",
    "NAME = '%%' OR NAME LIKE '*%*'",
})

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = twfuzz::Text(data, size);
  try {
    const data::TFilterExpr expr(text, twfuzz::Columns());
    const twfuzz::Rows rows;
    const int all[twfuzz::Rows::kCount] = {0, 1, 2, 3, 4};
    std::vector<int> kept;
    expr.Select(rows, all, all + twfuzz::Rows::kCount, kept);
    if (kept.size() > twfuzz::Rows::kCount) twfuzz::Finding("more rows kept than given");
  } catch (const ui::EDatabaseError&) {
  } catch (const ui::EConvertError&) {
  }
  return 0;
}
