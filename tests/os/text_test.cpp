/*
 * Checks the os text helpers: conversion between UTF-8 and UTF-16 strings, recognising and
 * replacing ill-formed UTF-8, byte decoding that falls back to the ANSI code page set through
 * os::sim, and the capitals LetterUpper gives.
 */
#include <gtest/gtest.h>

#include "os/sim/sim.h"
#include "os/text.h"

namespace {

TEST(Text, Utf8RoundTripsAllPlanes) {
  const os::String text = u"a\u00e9\u20ac\U0001F600z";
  // The last non-ASCII character needs a surrogate pair in the UTF-16 string, so the round trip
  // covers that path as well as the shorter sequences.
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
  // An incomplete sequence at the end becomes a single U+FFFD, and the text before it is kept.
  EXPECT_EQ(os::Utf8ToString("a\xC3"), u"a\uFFFD");
}

TEST(Text, BytesFallBackToTheAnsiCodePage) {
  os::sim::SetAnsiCodePage(1252);
  // Bytes that are not well-formed UTF-8 are decoded through the code page, but the next case
  // shows that well-formed UTF-8 is still read as UTF-8.
  EXPECT_EQ(os::BytesToString("caf\xE9"), u"caf\u00e9");
  EXPECT_EQ(os::BytesToString("caf\xC3\xA9"), u"caf\u00e9");
  os::sim::SetAnsiCodePage(1251);
  EXPECT_EQ(os::AnsiToString("\xC0"), u"\u0410");
  // A character the code page cannot hold is written as '?'.
  EXPECT_EQ(os::StringToAnsi(u"\u0410\u00e9"), "\xC0?");
  os::sim::SetAnsiCodePage(1252);
  EXPECT_EQ(os::StringToAnsi(u"\u20ac"), "\x80");
}

// The capitals that access letters are matched by: the letters of English, Czech, German and
// Russian, their neighbours, and what has no capital.
TEST(Text, LettersOfTheInterfacesAlphabetsHaveTheirCapitals) {
  const std::u16string small = u"az\u00e1\u00e9\u00ed\u00f3\u00fa\u00fd\u010d\u010f\u011b\u0148"
                               u"\u0159\u0161\u0165\u016f\u017e\u00e4\u00f6\u00fc\u00ff\u0142\u013a"
                               u"\u0430\u044f\u0451\u0447\u0449\u045f\u0491\u03b1\u03c2\u03c9";
  const std::u16string capital = u"AZ\u00c1\u00c9\u00cd\u00d3\u00da\u00dd\u010c\u010e\u011a\u0147"
                                 u"\u0158\u0160\u0164\u016e\u017d\u00c4\u00d6\u00dc\u0178\u0141\u0139"
                                 u"\u0410\u042f\u0401\u0427\u0429\u040f\u0490\u0391\u03a3\u03a9";
  // The loop indexes both strings with the same i, so unequal lengths must stop the test here.
  ASSERT_EQ(small.size(), capital.size());
  for (std::size_t i = 0; i < small.size(); ++i) {
    EXPECT_EQ(static_cast<int>(os::LetterUpper(small[i])), static_cast<int>(capital[i])) << i;
    EXPECT_EQ(static_cast<int>(os::LetterUpper(capital[i])), static_cast<int>(capital[i])) << i;
  }
  for (char16_t same : std::u16string(u"5&_ \u00df\u00f7\u0138\u0149\u20ac\u4e2d"))
    EXPECT_EQ(static_cast<int>(os::LetterUpper(same)), static_cast<int>(same));
}

}  // namespace
