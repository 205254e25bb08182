/*
 * Writes a zip package front to back through one raw-deflate stream that is reset between entries.
 * BeginEntry records where the entry starts and writes a local header with zero checksum and
 * sizes; Write feeds the bytes to crc32 and the compressor; EndEntry finishes the compressed data
 * and writes a data descriptor with the counted values; Finish writes the central directory from
 * the recorded entries, then the end record. All output collects in out_ and reaches the file once
 * about 64 KB wait, so a position in the file is its size plus what still waits in out_.
 */
#include "grid/zipwriter.h"

#include <zlib.h>

#include <algorithm>

namespace grid {
namespace {

// Both the threshold at which out_ goes to the file and the room given to deflate per call.
constexpr std::size_t kFlushAt = 1 << 16;
constexpr std::uint32_t kLocalHeader = 0x04034b50, kDataDescriptor = 0x08074b50,
                        kCentralHeader = 0x02014b50, kEndRecord = 0x06054b50;
constexpr std::uint16_t kVersion = 20;            // 2.0: deflate
constexpr std::uint16_t kFlagDescriptor = 1 << 3;  // checksum and sizes follow the data
constexpr std::uint16_t kFlagUtf8 = 1 << 11;       // names in UTF-8
constexpr std::uint16_t kDeflate = 8;
// 1 January 1980, 00:00: the earliest time a zip entry can carry. The parts are made now, but
// the program keeps no wall clock, and a fixed stamp makes equal workbooks equal files.
constexpr std::uint16_t kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;

// Low byte first: 0x0201 becomes the bytes 01 02.
void Le16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Only the low 32 bits are written, which is why offsets and sizes pass CheckOffset first.
void Le32(std::string& s, std::uint64_t v) {
  Le16(s, static_cast<std::uint32_t>(v & 0xFFFF));
  Le16(s, static_cast<std::uint32_t>((v >> 16) & 0xFFFF));
}

}  // namespace

struct TZipWriter::Stream {
  z_stream z{};
  bool ready = false;
  ~Stream() {
    if (ready) deflateEnd(&z);
  }
};

TZipWriter::TZipWriter(ui::TFileStream& file, int level) : file_(file), z_(new Stream) {
  // Raw deflate (negative window bits): the zip headers stand in for zlib's own.
  if (deflateInit2(&z_->z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw ui::EOutOfResources(u"Not enough memory for the compressor");
  z_->ready = true;
  out_.reserve(kFlushAt * 2);
}

TZipWriter::~TZipWriter() = default;

void TZipWriter::Put(const void* data, std::size_t size) {
  out_.append(static_cast<const char*>(data), size);
  if (out_.size() >= kFlushAt) Flush();
}

void TZipWriter::Flush() {
  file_.Write(out_);
  out_.clear();
}

void TZipWriter::CheckOffset(std::uint64_t offset) const {
  if (offset > 0xFFFFFFFFu)
    throw ui::EWriteError(u"Cannot write file \"" + file_.FileName() +
                          u"\". The workbook is larger than the 4 GB a zip file can hold");
}

void TZipWriter::BeginEntry(std::string_view name) {
  if (open_) EndEntry();
  Entry e;
  e.name = std::string(name);
  // Bytes already in the file plus those still buffered: 70000 written and 100 waiting give 70100.
  e.offset = file_.Size() + out_.size();
  CheckOffset(e.offset);
  std::string h;
  Le32(h, kLocalHeader);
  Le16(h, kVersion);
  Le16(h, kFlagDescriptor | kFlagUtf8);
  Le16(h, kDeflate);
  Le16(h, kDosTime);
  Le16(h, kDosDate);
  Le32(h, 0);  // checksum and sizes: in the data descriptor
  Le32(h, 0);
  Le32(h, 0);
  Le16(h, static_cast<std::uint32_t>(e.name.size()));
  Le16(h, 0);
  h += e.name;
  Put(h.data(), h.size());
  entries_.push_back(std::move(e));
  open_ = true;
}

void TZipWriter::Deflate(const char* data, std::size_t size, bool finish) {
  z_stream& z = z_->z;
  // zlib counts in 32 bits: long inputs go in slices.
  do {
    // At most 2^30 bytes per slice so that avail_in fits zlib's 32-bit count; 3 GB go in three
    // slices.
    const std::size_t slice = size > (1u << 30) ? (1u << 30) : size;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(slice);
    data += slice;
    size -= slice;
    // Z_FINISH only with the last slice of a finishing call; EndEntry passes no input, so one
    // slice runs with Z_FINISH.
    const int flush = finish && size == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      const std::size_t before = out_.size();
      // Grows out_ by 64 KB for deflate to fill, then shrinks it to what was written; a full
      // buffer means more output may be pending, so the inner loop repeats, and under Z_FINISH
      // until the stream end is reported.
      out_.resize(before + kFlushAt);
      z.next_out = reinterpret_cast<Bytef*>(out_.data() + before);
      z.avail_out = static_cast<uInt>(kFlushAt);
      rc = deflate(&z, flush);
      out_.resize(before + kFlushAt - z.avail_out);
      // The compressed size of the entry, written later in its descriptor and directory record.
      entries_.back().compressed += kFlushAt - z.avail_out;
      if (out_.size() >= kFlushAt) Flush();
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  } while (size > 0);
}

void TZipWriter::Write(std::string_view bytes) {
  // Bytes given before the first BeginEntry or after an entry ended are dropped.
  if (!open_ || bytes.empty()) return;
  Entry& e = entries_.back();
  // crc32 also counts in 32 bits.
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1u << 30);
    e.crc = static_cast<std::uint32_t>(
        crc32(e.crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n)));
    at += n;
  }
  e.size += bytes.size();
  Deflate(bytes.data(), bytes.size(), false);
}

void TZipWriter::EndEntry() {
  Deflate(nullptr, 0, true);
  // The same stream, with its settings, starts fresh for the next entry instead of being set up
  // again.
  deflateReset(&z_->z);
  open_ = false;
  const Entry& e = entries_.back();
  // The descriptor's size fields hold 32 bits, so the offset limit applies to the sizes too.
  CheckOffset(e.size);
  CheckOffset(e.compressed);
  std::string d;
  Le32(d, kDataDescriptor);
  Le32(d, e.crc);
  Le32(d, e.compressed);
  Le32(d, e.size);
  Put(d.data(), d.size());
}

void TZipWriter::Finish() {
  if (open_) EndEntry();
  // The directory begins right after the last data descriptor.
  const std::uint64_t start = file_.Size() + out_.size();
  CheckOffset(start);
  std::string c;
  for (const Entry& e : entries_) {
    Le32(c, kCentralHeader);
    Le16(c, kVersion);  // made by: MS-DOS attributes, version 2.0
    Le16(c, kVersion);
    Le16(c, kFlagDescriptor | kFlagUtf8);
    Le16(c, kDeflate);
    Le16(c, kDosTime);
    Le16(c, kDosDate);
    Le32(c, e.crc);
    Le32(c, e.compressed);
    Le32(c, e.size);
    Le16(c, static_cast<std::uint32_t>(e.name.size()));
    Le16(c, 0);  // extra field
    Le16(c, 0);  // comment
    Le16(c, 0);  // disk
    Le16(c, 0);  // internal attributes
    Le32(c, 0);  // external attributes
    Le32(c, e.offset);
    c += e.name;
  }
  const std::size_t dirSize = c.size();
  CheckOffset(start + dirSize);
  Le32(c, kEndRecord);
  Le16(c, 0);  // this disk
  Le16(c, 0);  // the directory's disk
  Le16(c, static_cast<std::uint32_t>(entries_.size()));
  Le16(c, static_cast<std::uint32_t>(entries_.size()));
  Le32(c, dirSize);
  Le32(c, start);
  Le16(c, 0);  // comment
  Put(c.data(), c.size());
  // Writes whatever Put left below the threshold.
  Flush();
}

}  // namespace grid
