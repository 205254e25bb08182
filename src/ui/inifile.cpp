#include "ui/inifile.h"

#include "os/os.h"

namespace ui {
namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The integer syntax of the class library's string-to-integer conversion: leading spaces, an
// optional sign, then decimal digits or hexadecimal digits after "$" / "0x" / "0X". Decimal
// must lie in the 32-bit signed range; hexadecimal may use all 32 bits ("$FFFFFFFF" is -1),
// as colour values are often written that way.
bool TryParseInt32(const String& text, std::int32_t& result) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  bool hex = false;
  if (i < text.size() && text[i] == u'$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' &&
             (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;
  std::uint64_t value = 0;
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < text.size(); ++i) {
    const int digit =
        hex ? HexDigit(text[i]) : (text[i] >= u'0' && text[i] <= u'9' ? text[i] - u'0' : -1);
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > limit) return false;
  }
  auto bits = static_cast<std::uint32_t>(value);
  if (negative) bits = 0u - bits;
  result = static_cast<std::int32_t>(bits);
  return true;
}

}  // namespace

// The class library reads into a buffer of 2048 characters, so a value comes back cut at 2047,
// as Windows cuts it.
String TCustomIniFile::ReadString(const String& section, const String& ident,
                                  const String& def) const {
  String value = ReadValue(section, ident, def);
  if (value.size() > MaxValueLength) value.resize(MaxValueLength);
  return value;
}

String TIniFile::ReadValue(const String& section, const String& ident, const String& def) const {
  return os::GetPrivateProfileString(section, ident, def, fileName_);
}

std::int32_t TCustomIniFile::ReadInteger(const String& section, const String& ident,
                                   std::int32_t def) const {
  std::int32_t value;
  return TryParseInt32(ReadString(section, ident, String()), value) ? value : def;
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

}  // namespace ui
