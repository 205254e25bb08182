/*
 * Wraps a system file handle. The constructor creates the file or throws. Write appends the bytes
 * and counts them. Close clears the handle before it reports a failure. The destructor closes the
 * file silently when Close has not run.
 */
#include "ui/filestream.h"

namespace ui {

TFileStream::TFileStream(const String& fileName) : fileName_(fileName) {
  String reason;
  file_ = os::CreateFileForWriting(fileName, reason);
  if (file_ == os::kNoFile)
    throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + reason);
}

TFileStream::~TFileStream() {
  if (file_ != os::kNoFile) {
    String ignored;
    os::CloseFile(file_, ignored);
  }
}

void TFileStream::RaiseWriteError(const String& reason) const {
  throw EWriteError(u"Cannot write file \"" + fileName_ + u"\". " + reason);
}

void TFileStream::Write(const void* data, std::size_t size) {
  if (file_ == os::kNoFile) RaiseWriteError(u"The file is closed");
  String reason;
  if (!os::WriteFileBytes(file_, data, size, reason)) RaiseWriteError(reason);
  size_ += size;
}

void TFileStream::Close() {
  if (file_ == os::kNoFile) return;
  const os::FileHandle file = file_;
  // Clearing file_ before the check means a failed close raises only once, and the destructor does
  // not close the handle again.
  file_ = os::kNoFile;
  String reason;
  if (!os::CloseFile(file, reason)) RaiseWriteError(reason);
}

}  // namespace ui
