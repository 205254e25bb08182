// Text conversions, all in one place. Inside the system every text is UTF-16 (`String`);
// UTF-8 is the database's and the files' encoding, the ANSI code page that of the host's
// 8-bit entry points. The UTF-8 conversions are portable (text.cpp); the ANSI ones belong to
// the platform (os/win32 asks Windows, os/sim keeps a code page a test can choose).
#pragma once

#include <string>
#include <string_view>

namespace os {

using String = std::u16string;

// One code point of UTF-8 at bytes[i]: its value in `cp` and its length, or 0 when the bytes
// there are ill-formed (overlong, a surrogate, above U+10FFFF, cut short). Inline: the local
// sort and filter run it over millions of values.
inline std::size_t DecodeUtf8At(std::string_view bytes, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t c, min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > bytes.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  cp = c;
  return len;
}

// Reads the code point of UTF-16 text at text[i] (i < text.size()): a surrogate pair gives its
// code point; a surrogate without its partner stands for itself (a caller that cannot keep it
// checks for 0xD800 to 0xDFFF). Returns the number of units read, 1 or 2.
inline std::size_t DecodeUtf16At(std::u16string_view text, std::size_t i, char32_t& cp) {
  const char16_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    cp = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    return 2;
  }
  cp = c;
  return 1;
}

inline bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Appends the UTF-8 of a code point (at most U+10FFFF).
inline void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Well-formed UTF-8 to UTF-16; ill-formed sequences become U+FFFD.
String Utf8ToString(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string StringToUtf8(const String& text);
// The same, appended to `out` (writers that fill a buffer of their own).
void AppendStringAsUtf8(std::u16string_view text, std::string& out);
// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);

// The system's ANSI code page (1252 on a Western Windows; os/sim: 1252 unless a test sets another).
unsigned AnsiCodePage();
String AnsiToString(std::string_view ansi);
std::string StringToAnsi(const String& text);
// UTF-8 bytes decoded by the system's own conversion (on Windows MultiByteToWideChar with
// CP_UTF8 and no flags), for text that is shown the way the system decodes it; os/sim decodes
// as Utf8ToString does.
String SystemUtf8ToString(std::string_view utf8);

// Bytes as they come from a column without a declared character set: UTF-8 when they are
// well-formed UTF-8, else read through the ANSI code page. Never fails.
String BytesToString(std::string_view bytes);

// Single characters, ASCII only: digits, letters and their case, for names, keywords, access
// letters and version numbers, which the system reads without regard to the user's locale.
constexpr bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
constexpr bool IsAsciiAlnum(char16_t c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }
constexpr char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The capital of a letter of the Latin, Greek or Cyrillic alphabets (the letters of the
// languages the interface speaks, and their neighbours); any other character as it is. Access
// letters are matched with it, as Windows matches them without regard to case: Alt+ч reaches
// "&Что искать:".
char16_t LetterUpper(char16_t c);

// ASCII-only case folding, for names (sections, keys, extensions) that the system compares
// without regard to case.
String AsciiLower(String text);
String AsciiUpper(String text);

// A blank between the words of a typed expression: space, tab, CR or LF.
constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
// `text` without the blanks at its ends.
std::u16string_view TrimBlanks(std::u16string_view text);
// `text` without the blanks and control characters (codes up to 32) at its ends.
std::u16string_view TrimControls(std::u16string_view text);

}  // namespace os
