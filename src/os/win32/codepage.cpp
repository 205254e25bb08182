// The ANSI code page of the system (the one of the host's 8-bit entry points), converted by
// Windows itself: a byte the code page leaves undefined and a character it cannot hold come
// out as Windows makes them (U+FFFD or a best-fit character one way, "?" the other).
#include <climits>

#include "os/win32/winapi.h"

namespace os {

unsigned AnsiCodePage() { return ::GetACP(); }

std::uint16_t UserDefaultUILanguage() { return ::GetUserDefaultUILanguage(); }

// The Windows functions take int lengths; text longer than that is converted in chunks. A
// chunk never ends inside a character: for the double-byte code pages the cut goes back to a
// lead-byte boundary, for UTF-16 it never splits a surrogate pair.
namespace {

constexpr std::size_t kChunk = INT_MAX / 4;

std::size_t AnsiChunkLength(std::string_view ansi) {
  if (ansi.size() <= kChunk) return ansi.size();
  std::size_t n = 0;
  while (n < kChunk) n += ::IsDBCSLeadByte(static_cast<BYTE>(ansi[n])) ? 2 : 1;
  return n > ansi.size() ? ansi.size() : n;
}

std::size_t WideChunkLength(std::u16string_view text) {
  if (text.size() <= kChunk) return text.size();
  std::size_t n = kChunk;
  if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return n;
}

}  // namespace

String AnsiToString(std::string_view ansi) {
  String out;
  while (!ansi.empty()) {
    const std::size_t n = AnsiChunkLength(ansi);
    const int len = static_cast<int>(n);
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), len, nullptr, 0);
    if (wide <= 0) break;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(wide));
    ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), len, win32::W(out.data() + at), wide);
    ansi.remove_prefix(n);
  }
  return out;
}

std::string StringToAnsi(const String& text) {
  std::string out;
  std::u16string_view rest(text);
  while (!rest.empty()) {
    const std::size_t n = WideChunkLength(rest);
    const int len = static_cast<int>(n);
    const WCHAR* wide = win32::W(rest.data());
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide, len, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) break;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(bytes));
    ::WideCharToMultiByte(CP_ACP, 0, wide, len, out.data() + at, bytes, nullptr, nullptr);
    rest.remove_prefix(n);
  }
  return out;
}

String SystemUtf8ToString(std::string_view utf8) {
  String out;
  while (!utf8.empty()) {
    // A chunk ends before a lead byte, so that no character is cut in two.
    std::size_t n = utf8.size() <= kChunk ? utf8.size() : kChunk;
    while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    if (n == 0) n = utf8.size() <= kChunk ? utf8.size() : kChunk;
    const int len = static_cast<int>(n);
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, nullptr, 0);
    if (wide <= 0) break;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(wide));
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, win32::W(out.data() + at), wide);
    utf8.remove_prefix(n);
  }
  return out;
}

}  // namespace os
