// The XLSX writer's cell text: any text, written as a cell's content, is well-formed XML
// character data, and a small reader that undoes XML's references and the package's "_xHHHH_"
// escape where LibreOffice undoes it gets the text back: UTF-16 text with its lone surrogates
// made U+FFFD, UTF-8 text with its ill-formed bytes made U+FFFD.
#include "fuzz_support.h"
#include "grid/xlsxwriter.h"

TW_FUZZ_SEEDS({
    "plain text",
    "<a href=\"x\">&amp;</a>",
    "tab\tcr\rlf\n",
    "\x01\x02\x1F control",
    "_x0041_ _x00_ _X0041_ _x004g_ __x0041__",
    "\xEF\xBF\xBE\xEF\xBF\xBF",
    "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80",
    "\xFF\xFE\xC0\x80\xED\xA0\x80",
})

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// XML 1.0's Char production.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Reads character data as a cell's <v> holds it; false when it is not well-formed XML content.
bool ReadCellText(std::string_view xml, std::u32string& out) {
  std::u32string text;
  for (std::size_t i = 0; i < xml.size();) {
    char32_t c;
    const std::size_t n = os::DecodeUtf8At(xml, i, c);
    if (n == 0 || !IsXmlChar(c) || c == '<') return false;
    if (c == '\r') return false;  // a reader would make it LF: the writer must use a reference
    if (c == '&') {
      const std::size_t semi = xml.find(';', i);
      if (semi == std::string_view::npos) return false;
      const std::string_view ref = xml.substr(i + 1, semi - i - 1);
      if (ref == "amp") c = '&';
      else if (ref == "lt") c = '<';
      else if (ref == "gt") c = '>';
      else if (ref == "quot") c = '"';
      else if (ref == "apos") c = '\'';
      else if (ref.size() > 1 && ref[0] == '#') {
        char32_t v = 0;
        for (char d : ref.substr(1)) {
          if (d < '0' || d > '9' || v > 0x10FFFF) return false;
          v = v * 10 + static_cast<char32_t>(d - '0');
        }
        if (!IsXmlChar(v)) return false;
        c = v;
      } else {
        return false;
      }
      i = semi + 1;
    } else {
      i += n;
    }
    text.push_back(c);
  }
  // The package's escape: "_x" four hexadecimal digits "_" is the character of that code, for
  // the codes that LibreOffice undoes (the C0 controls, "_", the surrogates, U+FFFE and U+FFFF);
  // any other escape stays text, as it does there.
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
        IsHex(static_cast<char>(text[i + 2])) && IsHex(static_cast<char>(text[i + 3])) &&
        IsHex(static_cast<char>(text[i + 4])) && IsHex(static_cast<char>(text[i + 5])) &&
        text[i + 2] < 0x80 && text[i + 3] < 0x80 && text[i + 4] < 0x80 && text[i + 5] < 0x80) {
      const std::string hex(text.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                            text.begin() + static_cast<std::ptrdiff_t>(i) + 6);
      const auto code = static_cast<char32_t>(std::stoul(hex, nullptr, 16));
      if (code < 0x20 || code == 0x5F || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE) {
        out.push_back(code);
        i += 6;
      } else {
        out.push_back(text[i]);
      }
    } else {
      out.push_back(text[i]);
    }
  }
  return true;
}

std::u32string Expected16(std::u16string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out.push_back(c);
  }
  return out;
}

std::u32string Expected8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    const std::size_t n = os::DecodeUtf8At(s, i, c);
    out.push_back(n ? c : 0xFFFD);
    i += n ? n : 1;
  }
  return out;
}

void Check(const std::string& xml, const std::u32string& expected) {
  std::u32string read;
  if (!ReadCellText(xml, read)) {
    std::fprintf(stderr, "written: \"%s\"\n", xml.c_str());
    twfuzz::Finding("the cell text is not well-formed XML content");
  }
  if (read != expected) {
    std::fprintf(stderr, "written: \"%s\"\n", xml.c_str());
    twfuzz::Finding("the cell text reads back otherwise");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = twfuzz::Bytes(data, size);
  std::string xml;
  grid::AppendEscapedUtf8(xml, bytes);
  Check(xml, Expected8(bytes));

  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  xml.clear();
  grid::AppendEscaped(xml, text);
  Check(xml, Expected16(text));
  return 0;
}
