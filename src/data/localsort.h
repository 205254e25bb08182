// The local sort of the rows in memory ("NAME ASC; ID DESC; "), and the lookup of a column by
// name; the order of text they use is in textorder.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/fieldvalue.h"

namespace data {

// --- Columns ---
// The column called `name`: an exact match first, else one that differs in case only; -1 if
// there is none. Duplicate names give the first such column.
int FindColumn(const TColumnList& columns, std::u16string_view name);

// --- The local sort ---
struct TSortField {
  String FieldName;
  bool Descending = false;
};
struct TSortKey {
  int Column = 0;
  bool Descending = false;
};

// Splits a SortedFields text: entries "name ASC" or "name DESC", each closed by ";". Raises
// EDatabaseError for an entry without a name.
std::vector<TSortField> ParseSortedFields(std::u16string_view text);
// Raises EDatabaseError for a name that is not a column or a column that cannot be sorted.
std::vector<TSortKey> BindSortFields(const std::vector<TSortField>& fields,
                                     const TColumnList& columns);
// Stable sort of `rows` (row numbers for `access`) by the keys, first key first.
void SortRows(std::vector<int>& rows, const std::vector<TSortKey>& keys,
              const TColumnList& columns, const TRowAccessor& access);

}  // namespace data
