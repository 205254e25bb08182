/*
 * Builds the exception texts: what() as the UTF-8 class name and message, assertion messages with
 * the file and line.
 */
#include "ui/sysutils.h"

namespace ui {

const char* Exception::what() const noexcept {
  try {
    // Stored in the member so that the returned pointer outlives the call.
    what_ = os::StringToUtf8(ClassName() + u": " + message_);
  } catch (...) {
    return "Exception";
  }
  return what_.c_str();
}

EAssertionFailed::EAssertionFailed(const String& text, const String& file, int line)
    : Exception(text + u" (" + file + u", line " + os::Utf8ToString(std::to_string(line)) +
                u")") {}

void RaiseAssertion(const String& text, const char* file, int line) {
  throw EAssertionFailed(text, os::Utf8ToString(file), line);
}

}  // namespace ui
