// The rows of an open dataset, kept by column: fixed-width values in one buffer per column, the
// bytes of variable-length values (text as UTF-8, binary values) in one buffer per column with
// end offsets, and a null bitmap for nullable columns. Values become `String`s only when they
// are read, so a result of a million rows costs little more memory than the bytes the client
// library delivered. Blobs are kept by their id; their contents are read through the store's
// `TBlobReader` when something asks for them.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/text.h"

namespace data {

// A growable byte buffer on malloc/realloc: appending needs no initialisation, large blocks
// grow and shrink in place where the allocator can remap them, and Shrink leaves no slack.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  // Room for `n` more bytes at the end; returns where they go. Raises std::bad_alloc.
  char* Extend(std::size_t n) {
    if (size_ + n > capacity_) Grow(size_ + n);
    char* at = data_ + size_;
    size_ += n;
    return at;
  }
  void Append(const void* p, std::size_t n) {
    if (n) std::memcpy(Extend(n), p, n);
  }
  // Takes back the last `n` bytes of an Extend that were not used.
  void Unextend(std::size_t n) { size_ -= n; }
  void Shrink();
  void Clear();

  const char* Data() const { return data_; }
  char* Data() { return data_; }
  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  void Grow(std::size_t needed);
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// How a column keeps its values.
enum class StoreKind : std::uint8_t {
  Int16,      // int16_t (SMALLINT, NUMERIC/DECIMAL of small storage)
  Int32,      // int32_t
  Int64,      // int64_t
  Float32,    // float
  Float64,    // double
  Date,       // int32_t days since 17 November 1858
  Time,       // uint32_t ten-thousandths of a second since midnight
  Timestamp,  // int32_t date then uint32_t time, 8 bytes
  Boolean,    // uint8_t 0 or 1
  Bytes,      // variable length: text (UTF-8 or as stored), binary values, blob contents
              // that had to be read at fetch (see TBlobReader)
  BlobId,     // uint64_t: the id of a blob, whose content the store's TBlobReader reads
  Empty,      // no value kept (arrays: only null or not null)
};

// Reads the contents of the blobs of one result by the ids that its BlobId columns keep. It
// lives as long as the rows (the RowStore holds it) and keeps what makes the ids valid, the
// transaction that read the rows, until it is destroyed or its connection goes.
class TBlobReader {
 public:
  static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
  virtual ~TBlobReader() = default;
  // The first `limit` bytes of the blob (all of it with kWhole). Raises EDatabaseError when
  // the blob cannot be read (the rows were closed, the connection went, the server refuses)
  // and when a whole content is larger than MaxBlobBytes or than memory can hold. A reader
  // may keep what such a read of at most a start gave when it is short (kKeptBytes at most
  // each, a few hundred KB in all) and hand it out again while its rows live, so that a
  // repaint or the paint after the column widths were fitted does not read it again; a whole
  // content is always read from the server.
  virtual std::string Read(std::uint64_t id, std::size_t limit) const = 0;
  // The bytes that the reader holds for what it keeps.
  virtual std::size_t HeldBytes() const { return 0; }
  static constexpr std::size_t kKeptBytes = 256;
};

// The largest blob content that is read whole; a larger one raises a clear error instead of
// exhausting the process's address space. The default is a quarter of the address space
// (1 GiB in a 32-bit process), capped at 16 GiB.
extern std::uint64_t MaxBlobBytes;

class Column {
 public:
  explicit Column(StoreKind kind, bool nullable);

  StoreKind Kind() const { return kind_; }
  bool Nullable() const { return nullable_; }
  std::size_t Width() const { return width_; }

  // --- Filling (one value per row, in row order) ---
  // `row` is the number of the row being added (the count of values so far).
  void AppendNull(std::uint32_t row) {
    SetNull(row);
    if (kind_ == StoreKind::Bytes) {
      PushEnd(row);
    } else if (width_) {
      std::memset(data_.Extend(width_), 0, width_);
    }
  }
  void AppendNotNull(std::uint32_t row) {
    if (nullable_ && (row & 63) == 0) *reinterpret_cast<std::uint64_t*>(nulls_.Extend(8)) = 0;
  }
  template <std::size_t W>
  void AppendFixed(std::uint32_t row, const char* value) {
    AppendNotNull(row);
    std::memcpy(data_.Extend(W), value, W);
  }
  void AppendBytes(std::uint32_t row, const char* p, std::size_t n) {
    AppendNotNull(row);
    data_.Append(p, n);
    PushEnd(row);
  }
  // For values that arrive in pieces (blob segments): the bytes go to ValueBuffer(), then
  // EndValue closes the row's value.
  ByteBuffer& ValueBuffer() { return data_; }
  void EndValue(std::uint32_t row) {
    AppendNotNull(row);
    PushEnd(row);
  }
  void Shrink();

  // --- Reading ---
  bool IsNull(std::uint32_t row) const {
    return nullable_ &&
           (reinterpret_cast<const std::uint64_t*>(nulls_.Data())[row >> 6] >> (row & 63)) & 1;
  }
  template <typename T>
  T Fixed(std::uint32_t row) const {
    T v;
    std::memcpy(&v, data_.Data() + static_cast<std::size_t>(row) * sizeof(T), sizeof(T));
    return v;
  }
  std::string_view Bytes(std::uint32_t row) const {
    const std::uint64_t end = End(row);
    const std::uint64_t begin = row ? End(row - 1) : 0;
    return {data_.Data() + begin, static_cast<std::size_t>(end - begin)};
  }

  std::size_t MemoryUsage() const;

 private:
  void SetNull(std::uint32_t row) {
    AppendNotNull(row);
    if (nullable_)
      reinterpret_cast<std::uint64_t*>(nulls_.Data())[row >> 6] |= std::uint64_t{1} << (row & 63);
  }
  void PushEnd(std::uint32_t row) {
    const std::uint64_t end = data_.Size();
    // The end offsets are kept in 32 bits; the rare rows at which the byte count passes
    // another 4 GiB are listed in wraps_.
    while ((end >> 32) > wraps_.size()) wraps_.push_back(row);
    const auto low = static_cast<std::uint32_t>(end);
    std::memcpy(ends_.Extend(4), &low, 4);
  }
  std::uint64_t End(std::uint32_t row) const {
    std::uint32_t low;
    std::memcpy(&low, ends_.Data() + static_cast<std::size_t>(row) * 4, 4);
    if (wraps_.empty()) return low;
    std::uint64_t high = 0;
    for (std::uint32_t w : wraps_)
      if (w <= row) ++high;
    return (high << 32) | low;
  }

  StoreKind kind_;
  bool nullable_;
  std::size_t width_;
  ByteBuffer data_;
  ByteBuffer ends_;
  ByteBuffer nulls_;
  std::vector<std::uint32_t> wraps_;
};

// All rows of a result.
class RowStore {
 public:
  std::vector<Column> columns;
  std::uint32_t rowCount = 0;
  // Reads the contents of the BlobId columns; null when the result has none.
  std::shared_ptr<const TBlobReader> blobs;

  void Shrink();
  // Bytes allocated for the values (buffers, offsets, null bitmaps), with the starts of blob
  // contents that the reader keeps.
  std::size_t MemoryUsage() const;
};

}  // namespace data
