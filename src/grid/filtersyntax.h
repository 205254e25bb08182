// The grid's filter cells: the text a user types into a column's filter cell, parsed into typed
// conditions, and the dataset's filter text built from the conditions of all columns. The
// syntax is described in filtersyntax.cpp. Nothing here knows a control or a dataset.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "data/fieldvalue.h"

namespace grid {

using data::String;

enum class TFilterOperator : std::uint8_t {
  foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual,
  foLike, foNotLike,   // one text operand: the pattern as typed, "%" the wildcard
  foIn, foNotIn,       // one operand or more
  foIsNull, foIsNotNull,
  foIsEmpty,           // no operand: null, or for text also the empty text
};

struct TFilterCondition {
  TFilterOperator Operator = TFilterOperator::foEqual;
  std::vector<data::TFieldValue> Operands;
};

// A column's filter: the conditions of a group all hold (AND), and one group is enough (OR).
// No group: no filter.
struct TColumnFilter {
  data::TValueKind Kind = data::TValueKind::vkText;
  std::vector<std::vector<TFilterCondition>> AnyOf;
  bool Empty() const { return AnyOf.empty(); }
};

// Reads a value as the grid shows it, for a column whose display differs from the forms the
// filter knows (YYYY-MM-DD, 12.5 ...): returns false to leave the text to those.
using TDisplayValueReader =
    std::function<bool(std::u16string_view text, const data::TColumnInfo& column,
                       data::TFieldValue& value)>;

// Raises EConvertError for a value that does not fit the column and for a malformed cell.
TColumnFilter ParseFilterCell(std::u16string_view text, const data::TColumnInfo& column,
                              const TDisplayValueReader& readDisplayValue = {});

struct TFieldFilter {
  String FieldName;
  TColumnFilter Filter;
};

// The dataset's filter text: the filters of the fields in their order, joined by " AND ";
// empty filters add nothing.
String BuildFilterText(const std::vector<TFieldFilter>& fields);
// A like operand as the filter text has it: "%%" becomes "*%", every other "%" the wildcard "*".
String LikePattern(std::u16string_view operand);

}  // namespace grid
