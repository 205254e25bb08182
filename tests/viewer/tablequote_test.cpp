// Which servers and databases get their table names in double quotes.
#include <gtest/gtest.h>

#include "viewer/mainform.h"

namespace {

TEST(TableQuote, ByServerVersionAndDialect) {
  struct Case {
    std::u16string version;
    int dialect;
    std::u16string quote;
  };
  // Dialect 1 expects no quote even at 3.0; in dialect 3, 2.1 and below expect none, but 2.10, a
  // trailing space and an empty version expect one.
  const Case cases[] = {
      {u"1.0", 3, u""},      {u"1.5", 3, u""},   {u"2.0", 3, u""},       {u"2.1", 3, u""},
      {u"2.5", 3, u"\""},    {u"3.0", 3, u"\""}, {u"4.0", 3, u"\""},     {u"2.10", 3, u"\""},
      {u"2.1 ", 3, u"\""},   {u"", 3, u"\""},    {u"6.0", 3, u"\""},     {u"3.0", 1, u""},
      {u"2.5", 1, u""},      {u"2.1", 1, u""},   {u"3.0", 2, u"\""},
  };
  // The streamed version and dialect name the failing case.
  for (const Case& c : cases)
    EXPECT_EQ(viewer::TableQuoteCharFor(c.version, c.dialect), c.quote)
        << os::StringToUtf8(c.version) << " dialect " << c.dialect;
}

}  // namespace
