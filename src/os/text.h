// Text conversions, all in one place. Inside the system every text is UTF-16 (`String`);
// UTF-8 is the database's and the files' encoding, the ANSI code page that of the host's
// 8-bit entry points. The UTF-8 conversions are portable (text.cpp); the ANSI ones belong to
// the platform (os/win32 asks Windows, os/sim keeps a code page a test can choose).
#pragma once

#include <string>
#include <string_view>

namespace os {

using String = std::u16string;

// Well-formed UTF-8 to UTF-16; ill-formed sequences become U+FFFD.
String Utf8ToString(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string StringToUtf8(const String& text);
// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);

// The system's ANSI code page (1252 on a Western Windows; os/sim: 1252 unless a test sets another).
unsigned AnsiCodePage();
String AnsiToString(std::string_view ansi);
std::string StringToAnsi(const String& text);

// Bytes as they come from a column without a declared character set: UTF-8 when they are
// well-formed UTF-8, else read through the ANSI code page. Never fails.
String BytesToString(std::string_view bytes);

// ASCII-only case folding, for names (sections, keys, extensions) that the system compares
// without regard to case.
String AsciiLower(String text);
String AsciiUpper(String text);

}  // namespace os
