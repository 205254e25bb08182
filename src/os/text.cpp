#include "os/text.h"

namespace os {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(String& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

}  // namespace

String Utf8ToString(std::string_view utf8) {
  String out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    const std::size_t n = DecodeUtf8At(utf8, i, cp);
    if (n == 0) {
      AppendUtf16(out, kReplacement);
      ++i;
    } else {
      AppendUtf16(out, cp);
      i += n;
    }
  }
  return out;
}

std::string StringToUtf8(const String& text) {
  std::string out;
  out.reserve(text.size());
  AppendStringAsUtf8(text, out);
  return out;
}

void AppendStringAsUtf8(std::u16string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < 0x80) {
      out.push_back(static_cast<char>(text[i++]));
      continue;
    }
    char32_t cp;
    i += DecodeUtf16At(text, i, cp);
    AppendUtf8(IsSurrogate(cp) ? kReplacement : cp, out);
  }
}

bool IsWellFormedUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp;
    const std::size_t n = DecodeUtf8At(bytes, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

String BytesToString(std::string_view bytes) {
  return IsWellFormedUtf8(bytes) ? Utf8ToString(bytes) : AnsiToString(bytes);
}

String AsciiLower(String text) {
  for (auto& c : text) c = AsciiLower(c);
  return text;
}

String AsciiUpper(String text) {
  for (auto& c : text) c = AsciiUpper(c);
  return text;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string_view TrimControls(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

}  // namespace os
