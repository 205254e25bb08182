// The local filter and sort of an open dataset: its rows in storage read through a row
// accessor, and the rows on show built from the Filter, Filtered and SortedFields texts.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/fielddefs.h"
#include "data/filterexpr.h"
#include "data/localsort.h"
#include "data/rowstore.h"

namespace data {

// How the filter and the sort compare the values of a column of this description.
TColumnInfo ColumnInfoOf(const TFieldDesc& desc);

// The values of a RowStore as the filter and the sort read them (see TValueKind). The text of
// a blob kept by its id is read whole through the store's blob reader and held until Release,
// which the local view calls when it has built its rows.
class TStoreAccessor final : public TRowAccessor {
 public:
  TStoreAccessor(const RowStore& store, const std::vector<TFieldDesc>& descs);
  bool IsNull(int row, int col) const override;
  std::int64_t AsInt64(int row, int col) const override;
  double AsFloat(int row, int col) const override;
  std::string_view AsUtf8(int row, int col) const override;
  void Release() const;

 private:
  const RowStore& store_;
  std::vector<const Column*> columns_;
  mutable std::unordered_map<std::uint64_t, std::string> blobTexts_;
};

class TLocalView {
 public:
  TLocalView(const RowStore& store, const std::vector<TFieldDesc>& descs);

  // The storage rows on show, in order, for these settings; `identity` (with `rows` empty)
  // when every row is on show in storage order. Raises EDatabaseError or EConvertError for a
  // text that does not parse, before anything is changed.
  void Build(const String& filter, bool filtered, const String& sortedFields,
             std::vector<std::uint32_t>& rows, bool& identity);
  std::size_t MemoryUsage() const;

 private:
  const RowStore& store_;
  TColumnList columns_;
  TStoreAccessor access_;
  bool filterParsed_ = false;
  String filterText_;
  TFilterExpr filterExpr_;
  bool sortParsed_ = false;
  String sortText_;
  std::vector<TSortKey> sortKeys_;
  // Every row in the order of sortKeys_, once it has been needed; empty otherwise.
  std::vector<int> sortedAll_;
  bool sortedAllValid_ = false;
};

}  // namespace data
