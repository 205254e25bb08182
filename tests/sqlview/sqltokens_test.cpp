// The SQL tokenizer on its own: what each kind of token looks like, and the one state that
// crosses a line break (an open block comment).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/text.h"
#include "sqlview/sqltokens.h"

namespace {

using sqlview::LineState;
using sqlview::TokenKind;

// The switch has no default, so "?" covers a value outside the listed enumerators.
const char* KindName(TokenKind k) {
  switch (k) {
    case TokenKind::Space: return "sp";
    case TokenKind::Identifier: return "id";
    case TokenKind::Key: return "key";
    case TokenKind::QuotedIdentifier: return "qid";
    case TokenKind::String: return "str";
    case TokenKind::Number: return "num";
    case TokenKind::Comment: return "cmt";
    case TokenKind::Variable: return "var";
    case TokenKind::Symbol: return "sym";
  }
  return "?";
}

// "kind:text" per token, blanks left out, so a case reads like the line it describes.
std::string Describe(const std::u16string& line, LineState& state) {
  std::string out;
  int covered = 0;
  for (const auto& t : sqlview::TokenizeLine(line, state)) {
    // Space tokens are checked for coverage here, before they are skipped below, so a gap anywhere
    // in the line fails.
    EXPECT_EQ(t.start, covered) << "tokens must cover the line without gaps";
    covered = t.start + t.length;
    if (t.kind == TokenKind::Space) continue;
    if (!out.empty()) out += ' ';
    out += KindName(t.kind);
    out += ':';
    out += os::StringToUtf8(line.substr(t.start, t.length));
  }
  // The last token must reach the line's end. For "" there are no tokens, and covered stays 0.
  EXPECT_EQ(covered, static_cast<int>(line.size()));
  return out;
}

TEST(SqlTokens, EachKindOfToken) {
  struct Case {
    const char* line;
    const char* tokens;
  } cases[] = {
      {"select * from T", "key:select sym:* key:from id:T"},
      {"SeLeCt Name", "key:SeLeCt id:Name"},
      {"new.ID = gen_id(G, 1);", "key:new sym:. id:ID sym:= key:gen_id sym:( id:G sym:, num:1 sym:) sym:;"},
      {"'it''s' || 'x'", "str:'it''s' sym:| sym:| str:'x'"},
      {"'unclosed to the end", "str:'unclosed to the end"},
      {"\"My Table\".\"A\"\"B\"", "qid:\"My Table\" sym:. qid:\"A\"\"B\""},
      {"1 1.5 .5 1e10 2E-3 0x1F", "num:1 num:1.5 num:.5 num:1e10 num:2E-3 num:0x1F"},
      {"x -- a comment 'not a string'", "id:x cmt:-- a comment 'not a string'"},
      {"a /* b */ c", "id:a cmt:/* b */ id:c"},
      {"where ID = :ID_PARAM", "key:where id:ID sym:= var::ID_PARAM"},
      {"RDB$TRIGGER_NAME", "id:RDB$TRIGGER_NAME"},
      {"\tbegin\t end", "key:begin key:end"},
      {"varchar(20) character set utf8", "key:varchar sym:( num:20 sym:) key:character key:set id:utf8"},
      {"ÄNDERUNG = 1", "id:ÄNDERUNG sym:= num:1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case starts from Normal and must end there: a string left unclosed to the end does not
    // carry over, only a block comment does.
    LineState state = LineState::Normal;
    EXPECT_EQ(Describe(os::Utf8ToString(c.line), state), c.tokens);
    EXPECT_EQ(state, LineState::Normal);
  }
}

TEST(SqlTokens, ABlockCommentCarriesOverLines) {
  LineState state = LineState::Normal;
  // The comment runs to the end of the line and leaves the state InComment for the next line.
  EXPECT_EQ(Describe(u"x = 1; /* starts here", state), "id:x sym:= num:1 sym:; cmt:/* starts here");
  EXPECT_EQ(state, LineState::InComment);
  // While in a comment, the whole line is one comment token, quotes and "--" included.
  EXPECT_EQ(Describe(u"  select 'inside' -- still", state), "cmt:  select 'inside' -- still");
  EXPECT_EQ(state, LineState::InComment);
  // An empty line leaves the open comment open.
  EXPECT_EQ(Describe(u"", state), "");
  EXPECT_EQ(state, LineState::InComment);
  EXPECT_EQ(Describe(u"ends */ end", state), "cmt:ends */ key:end");
  EXPECT_EQ(state, LineState::Normal);
  // "*/" right at the start, and a comment that opens and closes on one line after it.
  state = LineState::InComment;
  EXPECT_EQ(Describe(u"*/ /**/ a", state), "cmt:*/ cmt:/**/ id:a");
  EXPECT_EQ(state, LineState::Normal);
}

TEST(SqlTokens, KeywordsAreWholeWordsOfAsciiLetters) {
  // Case does not matter, and underscores belong to the word.
  for (const char16_t* yes : {u"SELECT", u"select", u"Suspend", u"CHAR_LENGTH", u"rows"})
    EXPECT_TRUE(sqlview::IsSqlKeyword(yes)) << os::StringToUtf8(yes);
  // Prefixes, longer words, '$', trailing digits and fullwidth letters are refused.
  for (const char16_t* no : {u"", u"selects", u"sel", u"T", u"RDB$RELATIONS", u"SELECT1", u"ＳＥＬＥＣＴ"})
    EXPECT_FALSE(sqlview::IsSqlKeyword(no)) << os::StringToUtf8(no);
}

}  // namespace
