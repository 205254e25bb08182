// A zip container written front to back: each entry is deflated as its bytes come (so a part
// of any size needs no more memory than the compressor's window), its checksum and sizes
// follow it in a data descriptor, and the central directory ends the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/filestream.h"

namespace grid {

class TZipWriter {
 public:
  // Writes to `file`, which outlives the writer. `level`: zlib's compression level (1 fastest).
  explicit TZipWriter(ui::TFileStream& file, int level = 1);
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Starts an entry (ending the one before); `name` is its path inside the container, with
  // "/" between folders.
  void BeginEntry(std::string_view name);
  // Appends bytes to the entry begun last.
  void Write(std::string_view bytes);
  // Ends the last entry and writes the central directory. Nothing may be written after.
  // Raises ui::EWriteError when the container would pass the 4 GB that a zip file without
  // its 64-bit extension can address.
  void Finish();

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
  };
  void EndEntry();
  void Deflate(const char* data, std::size_t size, bool finish);
  void Put(const void* data, std::size_t size);
  void Flush();
  void CheckOffset(std::uint64_t offset) const;

  ui::TFileStream& file_;
  struct Stream;
  std::unique_ptr<Stream> z_;
  std::vector<Entry> entries_;
  bool open_ = false;
  std::string out_;  // bytes on their way to the file
};

}  // namespace grid
