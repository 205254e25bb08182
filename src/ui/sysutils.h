// The class library's base: the one text type and the exception classes. Every error inside the
// system is a C++ exception derived from `Exception`, which carries the run-time class name that
// the error box shows and the message. A guard for "the ordinary kind" catches
// `const Exception&`; anything else passes on.
#pragma once

#include <exception>
#include <string>

#include "os/text.h"

namespace ui {

using String = os::String;

class Exception : public std::exception {
 public:
  explicit Exception(String message) : message_(std::move(message)) {}
  ~Exception() override = default;

  // The run-time class name ("EConvertError" ...), as the error display shows it.
  virtual String ClassName() const { return u"Exception"; }
  const String& Message() const { return message_; }
  void SetMessage(String message) { message_ = std::move(message); }
  const char* what() const noexcept override;

 private:
  String message_;
  mutable std::string what_;
};

#define UI_DECLARE_EXCEPTION(Name, Base)                        \
  class Name : public Base {                                    \
   public:                                                      \
    using Base::Base;                                           \
    String ClassName() const override { return u## #Name; }     \
  }

UI_DECLARE_EXCEPTION(EAbort, Exception);
UI_DECLARE_EXCEPTION(EConvertError, Exception);
UI_DECLARE_EXCEPTION(EDatabaseError, Exception);
UI_DECLARE_EXCEPTION(EStreamError, Exception);
UI_DECLARE_EXCEPTION(EFCreateError, EStreamError);
UI_DECLARE_EXCEPTION(EFOpenError, EStreamError);
UI_DECLARE_EXCEPTION(EInvalidOperation, Exception);
UI_DECLARE_EXCEPTION(EListError, Exception);
UI_DECLARE_EXCEPTION(EOutOfResources, Exception);

// A failed internal consistency check. Its message has the form "%s (%s, line %d)": the
// assertion's text, the source file and the line.
class EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
  EAssertionFailed(const String& text, const String& file, int line);
  String ClassName() const override { return u"EAssertionFailed"; }
};

// Raises EAssertionFailed with the caller's file and line when `condition` is false.
#define UI_ASSERT(condition, text) \
  do {                             \
    if (!(condition)) ::ui::RaiseAssertion((text), __FILE__, __LINE__); \
  } while (0)
[[noreturn]] void RaiseAssertion(const String& text, const char* file, int line);

// Runs `body`, then `cleanup`, also when `body` raises (the exception then goes on). The
// clean-up may raise too, so it does not run in a destructor.
template <class Body, class Cleanup>
void TryFinally(Body&& body, Cleanup&& cleanup) {
  try {
    body();
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

}  // namespace ui
