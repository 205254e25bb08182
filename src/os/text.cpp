/*
 * Converts between UTF-8 and UTF-16 with the header's inline decoders, putting U+FFFD in place of
 * anything ill-formed rather than failing. BytesToString takes UTF-8 only when the whole input
 * validates and otherwise hands it to the ANSI conversion. LetterUpper maps small to capital
 * letters by fixed offsets and by pairs of neighbouring codes, and the trims return views into the
 * caller's text.
 */
#include "os/text.h"

namespace os {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Takes cp up to 0x10FFFF; for example U+1F600 gives 0xF600, so D83D then DE00.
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
  // An upper bound, because each byte yields at most one unit and a 4-byte sequence yields two.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    const std::size_t n = DecodeUtf8At(utf8, i, cp);
    if (n == 0) {
      AppendUtf16(out, kReplacement);
      // One bad byte advances one byte, so "\xC3A" gives U+FFFD then 'A'.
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
  // A lower bound, because every unit yields at least one byte.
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
    // DecodeUtf16At returns an unpaired surrogate as itself, and UTF-8 cannot encode it.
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
  // Empty bytes count as well-formed and give an empty string.
  return IsWellFormedUtf8(bytes) ? Utf8ToString(bytes) : AnsiToString(bytes);
}

char16_t LetterUpper(char16_t c) {
  auto pairs = [c](char16_t first, char16_t last, bool upperEven) {
    // For c=0x101 in pairs(0x100, 0x12F, true), odd makes the test true, giving 0x100; for c=0x100
    // it is false.
    return c >= first && c <= last && ((c % 2 == 0) != upperEven);
  };
  if (c < 0x80) return AsciiUpper(c);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);  // à .. þ
  if (c == 0xFF) return 0x178;                                           // ÿ
  if (c == 0x131) return u'I';                                           // dotless i
  if (c == 0x17F) return u'S';                                           // long s
  // Latin Extended-A: capital and small side by side; the capital first, on an even code from
  // 0x100 to 0x137 and from 0x14A to 0x177, on an odd one from 0x139 to 0x148 and 0x179 on.
  if (pairs(0x100, 0x12F, true) || pairs(0x132, 0x137, true) || pairs(0x139, 0x148, false) ||
      pairs(0x14A, 0x177, true) || pairs(0x179, 0x17E, false))
    return char16_t(c - 1);
  // Checked first, since the Greek range offset would give 0x3A2.
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (c >= 0x3B1 && c <= 0x3CB) return char16_t(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 0x20);  // а .. я
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 0x50);  // ѐ .. џ
  if (pairs(0x460, 0x481, true) || pairs(0x48A, 0x4BF, true) || pairs(0x4C1, 0x4CE, false) ||
      pairs(0x4D0, 0x52F, true))
    return char16_t(c - 1);
  // Pairs with 0x4C0, outside the side-by-side ranges.
  if (c == 0x4CF) return 0x4C0;
  return c;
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

// Also trims tabs and other codes below space.
std::u16string_view TrimControls(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

}  // namespace os
