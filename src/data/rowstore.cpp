/*
 * Grows, trims, frees and measures the memory behind a result's column buffers. ByteBuffer owns
 * one malloc block: Grow enlarges it by doubling, and Shrink trims it to its size. Column::Shrink
 * and RowStore::Shrink apply that to every buffer of every column once filling is done.
 * MemoryUsage sums capacities, not sizes, so slack left before Shrink is counted.
 */
#include "data/rowstore.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace data {

std::uint64_t MaxBlobBytes =
    sizeof(void*) >= 8 ? std::uint64_t{16} << 30 : std::uint64_t{SIZE_MAX / 4 + 1};

ByteBuffer::~ByteBuffer() { std::free(data_); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  // The self check keeps the buffer from freeing the very block it is about to take over.
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void ByteBuffer::Grow(std::size_t needed) {
  // Doubling keeps appends amortised constant; big blocks are remapped by the allocator
  // rather than copied, and Shrink gives the slack back at the end of a fetch.
  std::size_t capacity = capacity_ ? capacity_ : 256;
  // Starting from 256, the capacity doubles until `needed` fits: an empty buffer asked for 300
  // bytes gets 512.
  while (capacity < needed) {
    // Doubling past half of SIZE_MAX would overflow, so the capacity becomes exactly `needed`
    // instead.
    if (capacity > SIZE_MAX / 2) {
      capacity = needed;
      break;
    }
    capacity *= 2;
  }
  void* p = std::realloc(data_, capacity);
  // A failed realloc leaves the old block in place, and Extend has not yet moved size_, so the
  // buffer stays as it was.
  if (!p) throw std::bad_alloc();
  data_ = static_cast<char*>(p);
  capacity_ = capacity;
}

void ByteBuffer::Shrink() {
  if (capacity_ == size_) return;
  // An empty buffer is freed outright, since what realloc does with zero bytes is left to the
  // implementation.
  if (size_ == 0) {
    Clear();
    return;
  }
  // If the smaller realloc fails, the larger block is kept and the buffer stays usable.
  if (void* p = std::realloc(data_, size_)) {
    data_ = static_cast<char*>(p);
    capacity_ = size_;
  }
}

void ByteBuffer::Clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

namespace {

std::size_t WidthOf(StoreKind kind) {
  switch (kind) {
    case StoreKind::Int16: return 2;
    case StoreKind::Int32: return 4;
    case StoreKind::Int64: return 8;
    case StoreKind::Float32: return 4;
    case StoreKind::Float64: return 8;
    case StoreKind::Date: return 4;
    case StoreKind::Time: return 4;
    case StoreKind::Timestamp: return 8;
    case StoreKind::Boolean: return 1;
    case StoreKind::Bytes: return 0;
    case StoreKind::BlobId: return 8;
    case StoreKind::Empty: return 0;
  }
  return 0;
}

}  // namespace

Column::Column(StoreKind kind, bool nullable)
    : kind_(kind), nullable_(nullable), width_(WidthOf(kind)) {}

void Column::Shrink() {
  data_.Shrink();
  ends_.Shrink();
  nulls_.Shrink();
  wraps_.shrink_to_fit();
}

std::size_t Column::MemoryUsage() const {
  return data_.Capacity() + ends_.Capacity() + nulls_.Capacity() +
         wraps_.capacity() * sizeof(std::uint32_t);
}

void RowStore::Shrink() {
  for (Column& c : columns) c.Shrink();
}

std::size_t RowStore::MemoryUsage() const {
  std::size_t total = columns.capacity() * sizeof(Column);
  for (const Column& c : columns) total += c.MemoryUsage();
  if (blobs) total += blobs->HeldBytes();
  return total;
}

}  // namespace data
