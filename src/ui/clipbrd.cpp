/*
 * Collects clipboard formats between nested Open and Close calls and writes them in one Put, or
 * writes each format at once when no Open is pending. openCount_ counts the nesting, and pending_
 * holds the formats gathered since the outermost Open. Text goes out as zero-ended UTF-16 and ANSI
 * bytes and is read back from the Unicode format first.
 */
#include "ui/clipbrd.h"

namespace ui {

void TClipboard::Open() {
  if (openCount_++ == 0) pending_.clear();
}

// The last Close puts the formats gathered since the first Open, also none (which empties the
// clipboard, as opening and emptying it would).
void TClipboard::Close() {
  if (openCount_ == 0) return;
  if (--openCount_ > 0) return;
  // Moving leaves pending_ valid but unspecified, so the clear makes it empty before Put, which
  // can throw.
  std::vector<os::ClipboardItem> items = std::move(pending_);
  pending_.clear();
  Put(std::move(items));
}

void TClipboard::Clear() {
  if (openCount_ > 0)
    pending_.clear();
  else
    Put({});
}

void TClipboard::SetBuffer(unsigned format, const std::string& bytes) {
  if (openCount_ == 0) {
    Put({os::ClipboardItem{format, bytes}});
    return;
  }
  // A format set twice within one Open/Close keeps its first place and takes the last bytes.
  for (os::ClipboardItem& item : pending_)
    if (item.format == format) {
      item.data = bytes;
      return;
    }
  pending_.push_back(os::ClipboardItem{format, bytes});
}

void TClipboard::SetAsText(const String& text) {
  Open();
  SetBuffer(os::cfUnicodeText, UnicodeTextBytes(text));
  SetBuffer(os::cfText, AnsiTextBytes(text));
  Close();
}

String TClipboard::AsText() const {
  std::string bytes;
  if (os::GetClipboardData(os::cfUnicodeText, bytes)) {
    String text;
    // Pairs bytes low first, so 0x41,0x00 gives u'A', and an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t ch = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
      if (ch == 0) break;
      text.push_back(ch);
    }
    return text;
  }
  if (os::GetClipboardData(os::cfText, bytes))
    return os::AnsiToString(bytes.substr(0, bytes.find('\0')));
  return {};
}

bool TClipboard::HasFormat(unsigned format) const {
  std::string bytes;
  return os::GetClipboardData(format, bytes);
}

void TClipboard::Put(std::vector<os::ClipboardItem> items) {
  if (!os::SetClipboardData(0, items)) throw EClipboardException(u"Cannot open clipboard");
}

TClipboard* Clipboard() {
  // Built on the first call and shared by every later one.
  static TClipboard clipboard;
  return &clipboard;
}

// UTF-16 in the platform's byte order, little-endian on every Windows.
std::string UnicodeTextBytes(const String& text) {
  std::string bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t ch : text) {
    bytes.push_back(static_cast<char>(ch & 0xFF));
    bytes.push_back(static_cast<char>(ch >> 8));
  }
  bytes.append(2, '\0');
  return bytes;
}

std::string AnsiTextBytes(const String& text) {
  std::string bytes = os::StringToAnsi(text);
  bytes.push_back('\0');
  return bytes;
}

}  // namespace ui
