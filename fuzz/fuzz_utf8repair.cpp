// The record view's UTF-8 repair and line breaks: any text comes back either unchanged or as
// the UTF-8 decoding of its ANSI bytes, and its line breaks come back as CR LF pairs only,
// every other character kept in its order.
#include "fuzz_support.h"
#include "os/sim/sim.h"
#include "dialogs/recordtext.h"

TW_FUZZ_SEEDS({
    "plain",
    "Gr\xC3\x83\xC2\xBC\xC3\x83\xC5\xB8" "e",  // UTF-8 of "Grüße" read as ANSI, then as UTF-8
    "\xC3\xA9t\xC3\xA9",
    "line 1\r\nline 2\nline 3\rend\n\r",
    "\xC3\x83\xC6\x92\xC3\x82",
    "\xFF\xFE\x00\xD8\x41\x00",
})

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = twfuzz::Text(data, size);
  const std::string_view bytes = twfuzz::Bytes(data, size);
  const bool looks = dialogs::LooksLikeUtf8(bytes);
  bool high = false;
  for (char c : bytes) high |= static_cast<unsigned char>(c) >= 0x80;
  if (looks && !high) twfuzz::Finding("plain ASCII taken for UTF-8");

  const os::String repaired = dialogs::RepairUtf8(text);
  if (repaired != text) {
    const std::string ansi = os::StringToAnsi(text);
    if (os::AnsiToString(ansi) != text || !dialogs::LooksLikeUtf8(ansi))
      twfuzz::Finding("a text changed that is no UTF-8 read as ANSI");
  }

  const os::String lines = dialogs::NormalizeLineBreaks(text);
  os::String kept, keptLines;
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n') kept.push_back(c);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == u'\r') {
      if (i + 1 >= lines.size() || lines[i + 1] != u'\n') twfuzz::Finding("a CR without its LF");
      ++i;
    } else if (lines[i] == u'\n') {
      twfuzz::Finding("an LF without its CR");
    } else {
      keptLines.push_back(lines[i]);
    }
  }
  if (kept != keptLines) twfuzz::Finding("characters other than line breaks changed");
  return 0;
}
