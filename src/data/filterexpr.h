// The local filter's expression language: the text that a dataset's Filter holds, parsed once
// and then evaluated for each row in memory. The language is described in filterexpr.cpp.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "data/fieldvalue.h"

namespace data {

class TFilterNode;

class TFilterExpr {
 public:
  // An expression that keeps every row.
  TFilterExpr();
  // Parses `text` against the columns. Raises EDatabaseError for a malformed expression or an
  // unknown field, EConvertError for a literal that does not fit its field.
  TFilterExpr(std::u16string_view text, const TColumnList& columns);
  ~TFilterExpr();
  TFilterExpr(TFilterExpr&&) noexcept;
  TFilterExpr& operator=(TFilterExpr&&) noexcept;

  // True when the text held no condition (blanks only): every row passes.
  bool Empty() const { return !root_; }
  bool Matches(const TRowAccessor& access, int row) const;
  // Appends to `out` the rows of [first, last) that pass, in their order.
  void Select(const TRowAccessor& access, const int* first, const int* last,
              std::vector<int>& out) const;

 private:
  std::unique_ptr<TFilterNode> root_;
};

// --- Literals, shared with the grid's filter cells ---
// Converts the text of a value to the kind of `column`. Raises EConvertError naming the field
// when the text is no value of that kind (a number field given "abc", a date "2020-13-45").
TFieldValue ConvertValue(std::u16string_view text, const TColumnInfo& column);
// The value as a literal of the expression language.
String FormatLiteral(const TFieldValue& value);
// 'text' with every quote doubled.
String QuoteFilterText(std::u16string_view text);
// The name as the expression language reads it: bare when it is a plain identifier and no
// keyword, else between double quotes with every double quote doubled.
String QuoteFieldName(std::u16string_view name);

}  // namespace data
