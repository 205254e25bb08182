#include <gtest/gtest.h>

#include "os/sim/sim.h"
#include "os/text.h"

namespace {

TEST(Text, Utf8RoundTripsAllPlanes) {
  const os::String text = u"a\u00e9\u20ac\U0001F600z";
  EXPECT_EQ(os::Utf8ToString(os::StringToUtf8(text)), text);
  EXPECT_EQ(os::StringToUtf8(u"\u00e9"), "\xC3\xA9");
}

TEST(Text, IllFormedUtf8IsRecognisedAndReplaced) {
  struct Case { const char* bytes; bool wellFormed; };
  const Case cases[] = {
      {"plain", true},          {"\xC3\xA9", true},      {"\xC3", false},
      {"\xC0\xAF", false},      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
      {"caf\xE9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(os::IsWellFormedUtf8(c.bytes), c.wellFormed) << c.bytes;
  EXPECT_EQ(os::Utf8ToString("a\xC3"), u"a\uFFFD");
}

TEST(Text, BytesFallBackToTheAnsiCodePage) {
  os::sim::SetAnsiCodePage(1252);
  EXPECT_EQ(os::BytesToString("caf\xE9"), u"caf\u00e9");
  EXPECT_EQ(os::BytesToString("caf\xC3\xA9"), u"caf\u00e9");
  os::sim::SetAnsiCodePage(1251);
  EXPECT_EQ(os::AnsiToString("\xC0"), u"\u0410");
  EXPECT_EQ(os::StringToAnsi(u"\u0410\u00e9"), "\xC0?");
  os::sim::SetAnsiCodePage(1252);
  EXPECT_EQ(os::StringToAnsi(u"\u20ac"), "\x80");
}

}  // namespace
