// A small check harness for the programs that run under Wine (no test framework there): each
// check prints what it got when it fails, and the program ends with "N passed, N failed".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

namespace twcheck {

// Shared by every check: Report counts into them and Finish prints them; inline gives one copy
// across all translation units.
inline int g_passed = 0;
inline int g_failed = 0;

// Long texts are shown by their start and their length.
constexpr std::size_t kShowMax = 120;

// Bytes outside printable ASCII, and the double quote, become \xNN; only the first 120 chars are
// shown, so a 130-char text ends in ... (130 chars).
inline std::string Show(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s.substr(0, kShowMax)) {
    if (c >= 0x20 && c < 0x7F && c != '"') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += "\"";
  if (s.size() > kShowMax) out += "... (" + std::to_string(s.size()) + " chars)";
  return out;
}
inline std::string Show(const char* s) { return s ? Show(std::string(s)) : "(null)"; }
inline std::string Show(const std::u16string& s) {
  std::string out = "u\"";
  for (char16_t c : s.substr(0, kShowMax)) {
    if (c >= 0x20 && c < 0x7F && c != u'"') {
      out += static_cast<char>(c);
    } else {
      char hex[10];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  out += "\"";
  if (s.size() > kShowMax) out += "... (" + std::to_string(s.size()) + " chars)";
  return out;
}
inline std::string Show(const char16_t* s) { return s ? Show(std::u16string(s)) : "(null)"; }
inline std::string Show(bool b) { return b ? "true" : "false"; }
inline std::string Show(std::nullptr_t) { return "nullptr"; }
// Fallback: pointers print as an address, enums and signed numbers widen to long long, the rest to
// unsigned long long.
template <typename T>
std::string Show(const T& v) {
  if constexpr (std::is_pointer_v<T>) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", reinterpret_cast<const void*>(v));
    return buf;
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<long long>(v));
  } else if constexpr (std::is_signed_v<T>) {
    return std::to_string(static_cast<long long>(v));
  } else {
    return std::to_string(static_cast<unsigned long long>(v));
  }
}

// Counts the result and prints only failures, flushing at once so the line is out even if the
// process dies next; returns ok for the caller.
inline bool Report(bool ok, int line, const char* what, const std::string& got) {
  if (ok) {
    ++g_passed;
  } else {
    ++g_failed;
    std::printf("FAILED line %d: %s\n    got: %s\n", line, what, got.c_str());
    std::fflush(stdout);
  }
  return ok;
}

template <typename A, typename B>
bool Equal(int line, const char* what, const A& a, const B& b) {
  return Report(a == b, line, what, Show(a) + "  expected: " + Show(b));
}

inline int Finish() {
  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  std::fflush(stdout);
  // Exit code 1 when any check failed.
  return g_failed == 0 ? 0 : 1;
}

}  // namespace twcheck

// CHECK has no value to show, so a failure reads got: false beside the condition's source text.
#define CHECK(cond) ::twcheck::Report(static_cast<bool>(cond), __LINE__, #cond, "false")
#define CHECK_MSG(cond, got) ::twcheck::Report(static_cast<bool>(cond), __LINE__, #cond, (got))
// CHECK_EQ shows both sides, e.g. got: 3  expected: 4.
#define CHECK_EQ(a, b) ::twcheck::Equal(__LINE__, #a " == " #b, (a), (b))
