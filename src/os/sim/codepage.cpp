// The simulated locale. The ANSI code page: 1252 unless a test chooses another
// (sim::SetAnsiCodePage); the user's interface language: English (United States) unless a test
// chooses another (sim::SetUserDefaultUILanguage).
// Conversions go through glibc's iconv with the Windows code page of that number, so they
// give what Windows gives for the same bytes; a byte that the code page leaves undefined
// becomes U+FFFD, a character that it cannot hold becomes "?".
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "os/sim/sim.h"
#include "os/text.h"

namespace os {
namespace {

unsigned g_codePage = 1252;
std::uint16_t g_uiLanguage = 0x0409;

std::string CodeSetName(unsigned cp) {
  return cp == 65001 ? std::string("UTF-8") : "CP" + std::to_string(cp);
}

}  // namespace

unsigned AnsiCodePage() { return g_codePage; }

std::uint16_t UserDefaultUILanguage() { return g_uiLanguage; }

String AnsiToString(std::string_view ansi) {
  if (g_codePage == 65001) return Utf8ToString(ansi);
  iconv_t cd = iconv_open("UTF-16LE", CodeSetName(g_codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8ToString(ansi);
  String out;
  for (char byte : ansi) {
    char16_t unit[2] = {0, 0};
    char* in = &byte;
    std::size_t inLeft = 1;
    char* outp = reinterpret_cast<char*>(unit);
    std::size_t outLeft = sizeof unit;
    if (iconv(cd, &in, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) ||
        outLeft == sizeof unit) {
      out.push_back(u'\xFFFD');
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else {
      out.append(unit, (sizeof unit - outLeft) / 2);
    }
  }
  iconv_close(cd);
  return out;
}

std::string StringToAnsi(const String& text) {
  if (g_codePage == 65001) return StringToUtf8(text);
  iconv_t cd = iconv_open(CodeSetName(g_codePage).c_str(), "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return StringToUtf8(text);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t units =
        (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
    char16_t unit[2] = {text[i], units == 2 ? text[i + 1] : u'\0'};
    char* in = reinterpret_cast<char*>(unit);
    std::size_t inLeft = units * 2;
    char buf[8];
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    if (iconv(cd, &in, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) {
      out.push_back('?');
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else {
      out.append(buf, sizeof buf - outLeft);
    }
    i += units - 1;
  }
  iconv_close(cd);
  return out;
}

String SystemUtf8ToString(std::string_view utf8) { return Utf8ToString(utf8); }

namespace sim {
void SetAnsiCodePage(unsigned codePage) { g_codePage = codePage; }
void SetUserDefaultUILanguage(std::uint16_t langId) { g_uiLanguage = langId; }
}  // namespace sim

}  // namespace os
