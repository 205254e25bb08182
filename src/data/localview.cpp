// The local filter and sort over the rows that a dataset holds.
//
// The rows on show are built from scratch for every change of the settings, from the rows in
// storage, which are never touched: switching the filter off shows every row again at once.
// The filter and sort texts are parsed before any row is looked at, so a text that does not
// parse changes nothing. What is parsed is kept for the next change (switching Filtered on and
// off does not parse again), and so is the order of all rows under the current sort once it
// has been needed, so that clearing a filter on a sorted dataset costs a copy, not a sort.
// A sort set while a filter holds sorts the rows that pass only.
#include "data/localview.h"

#include <cstring>

#include "data/floattext.h"
#include "ui/sysutils.h"

namespace data {

TColumnInfo ColumnInfoOf(const TFieldDesc& desc) {
  TColumnInfo info;
  info.Name = desc.name;
  switch (desc.valueClass) {
    case ValueClass::Integer: info.Kind = TValueKind::vkInteger; break;
    case ValueClass::Decimal:
      info.Kind = TValueKind::vkDecimal;
      info.Scale = desc.scale;
      break;
    case ValueClass::Float: info.Kind = TValueKind::vkFloat; break;
    case ValueClass::Date: info.Kind = TValueKind::vkDate; break;
    case ValueClass::Time: info.Kind = TValueKind::vkTime; break;
    case ValueClass::Timestamp: info.Kind = TValueKind::vkDateTime; break;
    case ValueClass::Boolean: info.Kind = TValueKind::vkBoolean; break;
    case ValueClass::Text:
    case ValueClass::TextBlob: info.Kind = TValueKind::vkText; break;
    case ValueClass::Binary:
    case ValueClass::BinaryBlob:
    case ValueClass::Array: info.Kind = TValueKind::vkOther; break;
  }
  return info;
}

// --- TStoreAccessor ------------------------------------------------------------------------

TStoreAccessor::TStoreAccessor(const RowStore& store, const std::vector<TFieldDesc>& descs)
    : store_(store) {
  for (std::size_t i = 0; i < descs.size(); ++i)
    columns_.push_back(i < store.columns.size() ? &store.columns[i] : nullptr);
}

bool TStoreAccessor::IsNull(int row, int col) const {
  const Column* c = columns_[static_cast<std::size_t>(col)];
  return !c || c->IsNull(static_cast<std::uint32_t>(row));
}

// The storage kinds line up with the value kinds: dates are kept as days since
// 17 November 1858 and times as ten-thousandths of a second, as TValueKind wants them.
std::int64_t TStoreAccessor::AsInt64(int row, int col) const {
  const Column& c = *columns_[static_cast<std::size_t>(col)];
  const auto r = static_cast<std::uint32_t>(row);
  switch (c.Kind()) {
    case StoreKind::Int16: return c.Fixed<std::int16_t>(r);
    case StoreKind::Int32:
    case StoreKind::Date: return c.Fixed<std::int32_t>(r);
    case StoreKind::Int64: return c.Fixed<std::int64_t>(r);
    case StoreKind::Time: return c.Fixed<std::uint32_t>(r);
    case StoreKind::Boolean: return c.Fixed<std::uint8_t>(r);
    case StoreKind::Timestamp: {
      struct Stamp {
        std::int32_t date;
        std::uint32_t time;
      };
      const auto s = c.Fixed<Stamp>(r);
      return std::int64_t{s.date} * kTicksPerDay + s.time;
    }
    default: return 0;
  }
}

// A FLOAT value reads as the double of the text the grid shows: so that 0.1 kept in single
// precision equals the literal 0.1.
double TStoreAccessor::AsFloat(int row, int col) const {
  const Column& c = *columns_[static_cast<std::size_t>(col)];
  const auto r = static_cast<std::uint32_t>(row);
  return c.Kind() == StoreKind::Float32 ? SingleValue(c.Fixed<float>(r)) : c.Fixed<double>(r);
}

std::string_view TStoreAccessor::AsUtf8(int row, int col) const {
  const Column& c = *columns_[static_cast<std::size_t>(col)];
  if (c.Kind() != StoreKind::BlobId) return c.Bytes(static_cast<std::uint32_t>(row));
  const std::uint64_t key = (static_cast<std::uint64_t>(col) << 32) | static_cast<std::uint32_t>(row);
  if (auto it = blobTexts_.find(key); it != blobTexts_.end()) return it->second;
  if (!store_.blobs)
    throw ui::EDatabaseError(u"The blob cannot be read: its rows were closed or their "
                             u"connection was closed.");
  std::string text = store_.blobs->Read(c.Fixed<std::uint64_t>(static_cast<std::uint32_t>(row)),
                                        TBlobReader::kWhole);
  return blobTexts_.emplace(key, std::move(text)).first->second;
}

void TStoreAccessor::Release() const {
  blobTexts_.clear();
  blobTexts_.rehash(0);
}

// --- TLocalView ----------------------------------------------------------------------------

TLocalView::TLocalView(const RowStore& store, const std::vector<TFieldDesc>& descs)
    : store_(store), access_(store, descs) {
  for (const TFieldDesc& d : descs) columns_.push_back(ColumnInfoOf(d));
}

void TLocalView::Build(const String& filter, bool filtered, const String& sortedFields,
                       std::vector<std::uint32_t>& rows, bool& identity) {
  // Blob texts read for this build are needed only while it runs.
  struct ReleaseAtEnd {
    const TStoreAccessor& access;
    ~ReleaseAtEnd() { access.Release(); }
  } release{access_};
  // Both texts parse before anything else happens.
  if (filtered && (!filterParsed_ || filter != filterText_)) {
    TFilterExpr expr(filter, columns_);
    filterExpr_ = std::move(expr);
    filterText_ = filter;
    filterParsed_ = true;
  }
  if (!sortParsed_ || sortedFields != sortText_) {
    std::vector<TSortKey> keys = BindSortFields(ParseSortedFields(sortedFields), columns_);
    sortKeys_ = std::move(keys);
    sortText_ = sortedFields;
    sortParsed_ = true;
    sortedAll_.clear();
    sortedAll_.shrink_to_fit();
    sortedAllValid_ = false;
  }
  const TFilterExpr* expr = filtered && !filterExpr_.Empty() ? &filterExpr_ : nullptr;
  const int count = static_cast<int>(store_.rowCount);

  rows.clear();
  identity = false;
  if (sortKeys_.empty() || sortedAllValid_) {
    if (sortKeys_.empty() && !expr) {
      identity = true;
      return;
    }
    if (!expr) {
      rows.assign(sortedAll_.begin(), sortedAll_.end());
      return;
    }
    std::vector<std::uint32_t> out;
    if (sortKeys_.empty()) {
      for (int r = 0; r < count; ++r)
        if (expr->Matches(access_, r)) out.push_back(static_cast<std::uint32_t>(r));
    } else {
      for (int r : sortedAll_)
        if (expr->Matches(access_, r)) out.push_back(static_cast<std::uint32_t>(r));
    }
    rows.swap(out);
    return;
  }
  // A new sort.
  std::vector<int> sorted;
  if (expr) {
    for (int r = 0; r < count; ++r)
      if (expr->Matches(access_, r)) sorted.push_back(r);
    SortRows(sorted, sortKeys_, columns_, access_);
  } else {
    sorted.resize(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) sorted[static_cast<std::size_t>(r)] = r;
    SortRows(sorted, sortKeys_, columns_, access_);
  }
  rows.assign(sorted.begin(), sorted.end());
  if (!expr) {
    sortedAll_.swap(sorted);
    sortedAllValid_ = true;
  }
}

std::size_t TLocalView::MemoryUsage() const { return sortedAll_.capacity() * sizeof(int); }

}  // namespace data
