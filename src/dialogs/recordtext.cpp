#include "dialogs/recordtext.h"

#include <cstdint>

namespace dialogs {

namespace {

constexpr bool In(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

}  // namespace

bool LooksLikeUtf8(std::string_view bytes) {
  bool high = false;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < n) {
    const unsigned char b = at(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    high = true;
    // The second byte's range and the sequence's length for each accepted lead byte.
    unsigned char lo2 = 0x80, hi2 = 0xBF;
    std::size_t len;
    if (In(b, 0xC2, 0xDF)) {
      len = 2;
    } else if (b == 0xE0) {
      len = 3, lo2 = 0xA0;
    } else if (In(b, 0xE1, 0xEF)) {
      len = 3;
    } else if (b == 0xF0) {
      len = 4, lo2 = 0x90;
    } else if (In(b, 0xF1, 0xF3)) {
      len = 4;
    } else if (b == 0xF4) {
      len = 4, hi2 = 0x8F;
    } else {
      return false;  // 80-C1, F5-FF
    }
    if (n - i < len) return false;
    if (!In(at(i + 1), lo2, hi2)) return false;
    for (std::size_t k = 2; k < len; ++k)
      if (!In(at(i + k), 0x80, 0xBF)) return false;
    i += len;
  }
  return high;
}

String RepairUtf8(const String& text) {
  const std::string bytes = os::StringToAnsi(text);
  if (!LooksLikeUtf8(bytes)) return text;
  // A text with characters that the code page cannot hold did not come from its bytes: the
  // conversion made them "?", and decoding what is left would lose them.
  if (os::AnsiToString(bytes) != text) return text;
  return os::SystemUtf8ToString(bytes);
}

String NormalizeLineBreaks(std::u16string_view text) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      out += u"\r\n";
      ++i;
    } else if (c == u'\r' || c == u'\n') {
      out += u"\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool IsRichText(std::u16string_view text) {
  if (text.size() < 6) return false;
  const std::u16string_view head = text.substr(0, 5);
  return head == u"{\\rtf" || head == u"{urtf";
}

RecordValueKind TextValueKind(std::u16string_view text) {
  if (IsRichText(text)) return rvkRichText;
  if (text.size() > 100 || text.find(u"\r\n") != std::u16string_view::npos) return rvkMemo;
  return rvkEdit;
}

}  // namespace dialogs
