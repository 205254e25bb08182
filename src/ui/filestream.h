// A file that the program writes (the exports): created anew by its full name, written in
// order, closed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/os.h"
#include "ui/sysutils.h"

namespace ui {

UI_DECLARE_EXCEPTION(EWriteError, EStreamError);

class TFileStream {
 public:
  // Creates the file: an existing file of that name is replaced, and no other program can open
  // it while it is being written. Raises EFCreateError "Cannot create file "%s". %s" (the name,
  // the system's reason) when the system refuses; nothing is created then.
  explicit TFileStream(const String& fileName);
  // Closes the file when Close has not: on the way out of an error, whose report counts more
  // than a second one from closing.
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  const String& FileName() const { return fileName_; }
  // Writes the bytes at the end; raises EWriteError "Cannot write file "%s". %s" when the system
  // refuses them. Unbuffered: the writers keep buffers of their own.
  void Write(const void* data, std::size_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  // Bytes written so far.
  std::uint64_t Size() const { return size_; }
  // Closes the file; raises EWriteError when the system reports that the bytes were not kept.
  void Close();

 private:
  [[noreturn]] void RaiseWriteError(const String& reason) const;
  String fileName_;
  os::FileHandle file_ = os::kNoFile;
  std::uint64_t size_ = 0;
};

}  // namespace ui
