#include <gtest/gtest.h>

#include <string>

#include "os/sim/sim.h"
#include "grid/dbctrls.h"
#include "dialogs/recordtext.h"

namespace {

using namespace std::string_literals;
using grid::PictureFormat;

TEST(RecordText, Utf8TestFollowsTheLeadAndContinuationTable) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", false},  // nothing at or above 0x80: not UTF-8, whatever the rest
      {"plain ascii", false},
      {"\xC3\xA9", true},
      {"caf\xC3\xA9!", true},
      {"\xE9", false},          // a lone Latin-1 letter
      {"ab\xC2", false},        // cut short at the very end
      {"\xC1\xBF", false},      // overlong two-byte lead
      {"\xC2\x80", true},       // first and last of the two-byte range
      {"\xDF\xBF", true},
      {"\xC3\x41", false},      // continuation missing
      {"\xE0\x80\x80", false},  // overlong three-byte form
      {"\xE0\x9F\xBF", false},
      {"\xE0\xA0\x80", true},
      {"\xE1\x80\x80", true},
      {"\xE1\x80\x41", false},  // third byte not a continuation
      {"\xE1\x80", false},      // cut short
      {"\xED\xA0\x80", true},   // the surrogate range passes; the decoding decides
      {"\xEF\xBF\xBF", true},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xF0\x90\x80\x80", true},
      {"\xF3\xBF\xBF\xBF", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},              // a continuation byte cannot lead
      {"\xFF", false},
      {"\xF0\x90\x80", false},      // four-byte sequence cut short
      {"a\xC3\xA9z\xE2\x82\xAC", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::LooksLikeUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
  }
}

TEST(RecordText, RepairDecodesUtf8SeenThroughTheAnsiCodePage) {
  os::sim::SetAnsiCodePage(1252);
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"\u00C3\u00A9", u"\u00E9"},              // C3 A9 shown as two ANSI letters: é
      {u"\u00E9", u"\u00E9"},                    // E9 alone fails the test: stays é
      {u"caf\u00C3\u00A9 \u00E2\u201A\u00AC", u"caf\u00E9 \u20AC"},  // é and the euro sign
      {u"plain", u"plain"},
      {u"", u""},
      {u"\u00C3\u00A9\u00C2", u"\u00C3\u00A9\u00C2"},  // C2 at the very end fails it all
      {u"\u00E0\u20AC\u20AC", u"\u00E0\u20AC\u20AC"},  // E0 80 80
      {u"\u00F4\u0090\u20AC\u20AC", u"\u00F4\u0090\u20AC\u20AC"},  // F4 90 80 80
      // A character the code page cannot hold turns into "?" there, which is ASCII: the text
      // stays as it came, not the "?" of the conversion.
      {u"\u0416\u00C3\u00A9", u"\u0416\u00C3\u00A9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::RepairUtf8(c.in), c.out) << testing::PrintToString(os::StringToUtf8(c.in));
  }
  // Under another code page the same bytes are other letters, and the repair follows them.
  os::sim::SetAnsiCodePage(1251);
  EXPECT_EQ(dialogs::RepairUtf8(os::AnsiToString("\xD0\x96")), u"\u0416");
  EXPECT_EQ(dialogs::RepairUtf8(u"\u0416"), u"\u0416");  // Ж is C6 in 1251, alone: not UTF-8
  os::sim::SetAnsiCodePage(1252);
}

TEST(RecordText, LineBreaksBecomeCrLf) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"", u""},
      {u"one line", u"one line"},
      {u"a\nb", u"a\r\nb"},
      {u"a\rb", u"a\r\nb"},
      {u"a\r\nb", u"a\r\nb"},
      {u"a\n\rb", u"a\r\n\r\nb"},  // LF then CR: two breaks
      {u"\r\r\n\n", u"\r\n\r\n\r\n"},
      {u"end\r", u"end\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::NormalizeLineBreaks(c.in), c.out)
        << testing::PrintToString(os::StringToUtf8(c.in));
  }
}

TEST(RecordText, KindByRichTextLengthAndLineBreak) {
  struct Case {
    std::u16string text;
    dialogs::RecordValueKind kind;
  } cases[] = {
      {u"", dialogs::rvkEdit},
      {std::u16string(100, u'x'), dialogs::rvkEdit},
      {std::u16string(101, u'x'), dialogs::rvkMemo},
      {u"a\r\nb", dialogs::rvkMemo},
      {u"a\nb", dialogs::rvkEdit},  // the kind is chosen after the breaks are made CR LF
      {u"{\\rtf", dialogs::rvkEdit},  // exactly the five characters
      {u"{\\rtf1", dialogs::rvkRichText},
      {u"{urtf1", dialogs::rvkRichText},
      {u"{\\RTF1", dialogs::rvkEdit},
      {u"{URTF1", dialogs::rvkEdit},
      {u" {\\rtf1", dialogs::rvkEdit},
      {u"{\\rtf1\\ansi " + std::u16string(200, u'x') + u"}", dialogs::rvkRichText},
      {u"{\\rtf1\r\n}", dialogs::rvkRichText},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::TextValueKind(c.text), c.kind)
        << testing::PrintToString(os::StringToUtf8(c.text.substr(0, 20)));
  }
}

TEST(RecordText, PictureFormatsAndTheStoredPictureHeader) {
  struct Format {
    std::string bytes;
    PictureFormat format;
  } formats[] = {
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, PictureFormat::Png},
      {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, PictureFormat::Jpeg},
      {"GIF89a\x01\0\x01\0"s, PictureFormat::Gif},
      {"GIF87a\x01\0\x01\0"s, PictureFormat::Gif},
      {"BM" + std::string(24, '\0'), PictureFormat::Bmp},
      {"BM short", PictureFormat::None},
      {"\x89PNG", PictureFormat::None},
      {"", PictureFormat::None},
      {"plain text", PictureFormat::None},
  };
  for (const auto& f : formats) {
    EXPECT_EQ(grid::PictureFormatOf(f.bytes), f.format) << testing::PrintToString(f.bytes);
  }

  const std::string bmp = "BM" + std::string(24, 'x');
  auto header = [](std::uint32_t length) {
    return "\x01\x00\x00\x01"s + std::string{static_cast<char>(length & 0xFF),
                                             static_cast<char>((length >> 8) & 0xFF),
                                             static_cast<char>((length >> 16) & 0xFF),
                                             static_cast<char>(length >> 24)};
  };
  struct Strip {
    std::string in, out;
  } strips[] = {
      {header(26) + bmp, bmp},                // the header goes
      {header(25) + bmp, header(25) + bmp},   // a length that does not match: kept whole
      {header(27) + bmp, header(27) + bmp},
      {header(0), ""},                        // a header over nothing
      {header(0xFFFFFFFFu) + bmp, header(0xFFFFFFFFu) + bmp},  // negative length
      {"\x02\x00\x00\x01\x1A\0\0\0"s + bmp, "\x02\x00\x00\x01\x1A\0\0\0"s + bmp},
      {"\x01\x00\x00\x01"s, "\x01\x00\x00\x01"s},  // shorter than a header
      {bmp, bmp},
  };
  for (const auto& s : strips) {
    EXPECT_EQ(std::string(grid::StripPictureHeader(s.in)), s.out)
        << testing::PrintToString(s.in.substr(0, 12));
  }
}

}  // namespace
