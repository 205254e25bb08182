// The sort order text ("NAME ASC; ID DESC; "): any text is split or refused with
// EDatabaseError; bound fields sort rows of every kind into a permutation of them.
#include <algorithm>

#include "data/localsort.h"
#include "fuzz_support.h"
#include "rows.h"
#include "ui/sysutils.h"

TW_FUZZ_SEEDS({
    "NAME ASC; ID DESC; ",
    "PRICE;RATIO desc;DAY Asc;AT;STAMP DESC;FLAG;",
    "\"Mixed Case \"\"q\"\"\" DESC;",
    "name;  ;id",
    "PIC ASC;",
    " ; ASC; DESC DESC;",
})

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = twfuzz::Text(data, size);
  try {
    const auto fields = data::ParseSortedFields(text);
    for (const auto& f : fields)
      if (f.FieldName.empty()) twfuzz::Finding("an entry without a name was accepted");
    const auto keys = data::BindSortFields(fields, twfuzz::Columns());
    std::vector<int> rows = {4, 3, 2, 1, 0, 2, 4};
    data::SortRows(rows, keys, twfuzz::Columns(), twfuzz::Rows());
    std::sort(rows.begin(), rows.end());
    if (rows != std::vector<int>{0, 1, 2, 2, 3, 4, 4}) twfuzz::Finding("rows lost or made up");
  } catch (const ui::EDatabaseError&) {
  }
  return 0;
}
