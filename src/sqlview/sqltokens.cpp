// The Firebird SQL tokenizer: one line at a time, a carried state for /* comments */.
#include "sqlview/sqltokens.h"

#include <algorithm>
#include <array>

namespace sqlview {

namespace {

// Reserved words and the keywords of SQL and PSQL that a reader expects to stand out, upper
// case, sorted for the binary search.
constexpr std::u16string_view kKeywords[] = {
    u"ACTION", u"ACTIVE", u"ADD", u"ADMIN", u"AFTER", u"ALL", u"ALTER", u"AND", u"ANY", u"AS",
    u"ASC", u"ASCENDING", u"AT", u"AUTO", u"AUTONOMOUS", u"AVG", u"BEFORE", u"BEGIN", u"BETWEEN",
    u"BIGINT", u"BIT_LENGTH", u"BLOB", u"BLOCK", u"BOOLEAN", u"BOTH", u"BREAK", u"BY", u"CASCADE",
    u"CASE", u"CAST", u"CHAR", u"CHARACTER", u"CHARACTER_LENGTH", u"CHAR_LENGTH", u"CHECK",
    u"CLOSE", u"COALESCE", u"COLLATE", u"COLUMN", u"COMMIT", u"COMMITTED", u"COMPUTED",
    u"CONDITIONAL", u"CONNECT", u"CONSTRAINT", u"CONTAINING", u"CONTINUE", u"COUNT", u"CREATE",
    u"CROSS", u"CSTRING", u"CURRENT", u"CURRENT_CONNECTION", u"CURRENT_DATE", u"CURRENT_ROLE",
    u"CURRENT_TIME", u"CURRENT_TIMESTAMP", u"CURRENT_TRANSACTION", u"CURRENT_USER", u"CURSOR",
    u"DATABASE", u"DATE", u"DAY", u"DEC", u"DECIMAL", u"DECLARE", u"DECODE", u"DECREMENT",
    u"DEFAULT", u"DELETE", u"DELETING", u"DESC", u"DESCENDING", u"DETERMINISTIC", u"DISCONNECT",
    u"DISTINCT", u"DO", u"DOMAIN", u"DOUBLE", u"DROP", u"ELSE", u"END", u"ENTRY", u"ESCAPE",
    u"EXCEPTION", u"EXECUTE", u"EXISTS", u"EXIT", u"EXTERNAL", u"EXTRACT", u"FALSE", u"FETCH",
    u"FILTER", u"FIRST", u"FLOAT", u"FOR", u"FOREIGN", u"FROM", u"FULL", u"FUNCTION", u"GDSCODE",
    u"GENERATOR", u"GEN_ID", u"GLOBAL", u"GRANT", u"GROUP", u"HAVING", u"HOUR", u"IF", u"IIF",
    u"IN", u"INACTIVE", u"INCREMENT", u"INDEX", u"INNER", u"INSENSITIVE", u"INSERT", u"INSERTING",
    u"INT", u"INTEGER", u"INTO", u"IS", u"ISOLATION", u"JOIN", u"KEY", u"LAST", u"LEADING",
    u"LEAVE", u"LEFT", u"LENGTH", u"LEVEL", u"LIKE", u"LIST", u"LOCK", u"LONG", u"LOWER",
    u"MATCHED", u"MATCHING", u"MAX", u"MAXVALUE", u"MERGE", u"MIN", u"MINUTE", u"MONTH", u"NAMES",
    u"NATIONAL", u"NATURAL", u"NCHAR", u"NEW", u"NEXT", u"NO", u"NOT", u"NULL", u"NULLIF",
    u"NULLS", u"NUMERIC", u"OCTET_LENGTH", u"OF", u"OFFSET", u"OLD", u"ON", u"ONLY", u"OPEN",
    u"OPTION", u"OR", u"ORDER", u"OUTER", u"OUTPUT_TYPE", u"OVER", u"PARAMETER", u"PASSWORD",
    u"PLAN", u"POSITION", u"POST_EVENT", u"PRECISION", u"PRIMARY", u"PRIVILEGES", u"PROCEDURE",
    u"PROTECTED", u"READ", u"REAL", u"RECORD_VERSION", u"RECREATE", u"RECURSIVE", u"REFERENCES",
    u"RELEASE", u"RESTART", u"RETURN", u"RETURNING", u"RETURNING_VALUES", u"RETURNS", u"REVOKE",
    u"RIGHT", u"ROLE", u"ROLLBACK", u"ROWS", u"ROW_COUNT", u"SAVEPOINT", u"SCHEMA", u"SECOND",
    u"SEGMENT", u"SELECT", u"SENSITIVE", u"SEQUENCE", u"SET", u"SHADOW", u"SIMILAR", u"SIZE",
    u"SKIP", u"SMALLINT", u"SNAPSHOT", u"SOME", u"SQLCODE", u"SQLSTATE", u"START", u"STATEMENT",
    u"STATISTICS", u"SUBSTRING", u"SUB_TYPE", u"SUM", u"SUSPEND", u"TABLE", u"TEMPORARY", u"THEN",
    u"TIME", u"TIMESTAMP", u"TO", u"TRAILING", u"TRANSACTION", u"TRIGGER", u"TRIM", u"TRUE",
    u"TYPE", u"UNCOMMITTED", u"UNION", u"UNIQUE", u"UNKNOWN", u"UPDATE", u"UPDATING", u"UPPER",
    u"USER", u"USING", u"VALUE", u"VALUES", u"VARCHAR", u"VARIABLE", u"VARYING", u"VIEW", u"WAIT",
    u"WEEKDAY", u"WHEN", u"WHERE", u"WHILE", u"WITH", u"WORK", u"WRITE", u"YEAR", u"YEARDAY",
};

// Only the 0x literals in Number use it, and either letter case counts.
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
// Letters of other scripts count as name characters, as the server reads a name in UTF-8.
bool IsNameStart(char16_t c) { return IsAsciiLetter(c) || c == u'_' || c >= 0x80; }
// A digit or '$' may continue a name but not begin one, so '$x' reads as a Symbol then an
// Identifier, and '1abc' as a Number then an Identifier.
bool IsNamePart(char16_t c) { return IsNameStart(c) || IsDigit(c) || c == u'$'; }

// Cuts one line into tokens in a single left-to-right pass. Every branch of Run moves pos_ forward
// by at least one unit, so the tokens cover the line without gaps and the loop always ends. Each
// Lexer serves one call of Run, which moves its tokens out.
class Lexer {
 public:
  // The caller's state is held by reference and is rewritten in place whenever a block comment
  // opens or closes.
  Lexer(std::u16string_view line, LineState& state) : s_(line), state_(state) {}

  std::vector<Token> Run() {
    const int n = static_cast<int>(s_.size());
    if (state_ == LineState::InComment) BlockComment(0, 0);
    while (pos_ < n) {
      const int start = pos_;
      const char16_t c = s_[pos_];
      // Past the end the look-ahead is 0, so a lone '-', '/' or ':' at the end of the line falls
      // through to a one-unit Symbol.
      const char16_t next = pos_ + 1 < n ? s_[pos_ + 1] : 0;
      if (c == u' ' || c == u'\t') {
        while (pos_ < n && (s_[pos_] == u' ' || s_[pos_] == u'\t')) ++pos_;
        Emit(TokenKind::Space, start);
      } else if (c == u'-' && next == u'-') {
        // A -- comment takes the rest of the line and leaves the state as it was, so it never
        // carries over to the next line.
        pos_ = n;
        Emit(TokenKind::Comment, start);
      } else if (c == u'/' && next == u'*') {
        BlockComment(start, 2);
      } else if (c == u'\'') {
        Delimited(u'\'', TokenKind::String, start);
      } else if (c == u'"') {
        Delimited(u'"', TokenKind::QuotedIdentifier, start);
      } else if (IsDigit(c) || (c == u'.' && IsDigit(next))) {
        Number(start);
      } else if (IsNameStart(c)) {
        while (pos_ < n && IsNamePart(s_[pos_])) ++pos_;
        const auto word = s_.substr(start, pos_ - start);
        // The whole run of name characters is looked up, so 'SELECT_1' stays an Identifier.
        Emit(IsSqlKeyword(word) ? TokenKind::Key : TokenKind::Identifier, start);
      } else if (c == u':' && IsNameStart(next)) {
        pos_ += 1;
        while (pos_ < n && IsNamePart(s_[pos_])) ++pos_;
        Emit(TokenKind::Variable, start);
      } else {
        // Everything else is a one-unit Symbol, including each character of '<=' or '||'.
        ++pos_;
        Emit(TokenKind::Symbol, start);
      }
    }
    return std::move(tokens_);
  }

 private:
  void Emit(TokenKind kind, int start) {
    tokens_.push_back(Token{kind, start, pos_ - start});
  }

  // A /* comment */ from `start`, its opening `skip` units long; it may end on a later line.
  void BlockComment(int start, int skip) {
    const auto end = s_.find(u"*/", static_cast<std::size_t>(start + skip));
    if (end == std::u16string_view::npos) {
      pos_ = static_cast<int>(s_.size());
      state_ = LineState::InComment;
    } else {
      pos_ = static_cast<int>(end) + 2;
      state_ = LineState::Normal;
    }
    // An empty line inside a comment leaves pos_ at 0, so no token is emitted and the state stays
    // InComment.
    if (pos_ > start) Emit(TokenKind::Comment, start);
  }

  // A text between `quote`s, where a doubled quote stands for one; an unclosed one runs to the
  // end of the line.
  void Delimited(char16_t quote, TokenKind kind, int start) {
    const int n = static_cast<int>(s_.size());
    ++pos_;
    while (pos_ < n) {
      if (s_[pos_] == quote) {
        // A doubled quote is part of the text, so 'it''s' is one String of 7 units.
        if (pos_ + 1 < n && s_[pos_ + 1] == quote) {
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      ++pos_;
    }
    Emit(kind, start);
  }

  void Number(int start) {
    const int n = static_cast<int>(s_.size());
    // A 0x prefix is taken only when a hex digit follows it, so '0x' alone gives Number '0' then
    // Identifier 'x'.
    if (s_[pos_] == u'0' && pos_ + 1 < n && (s_[pos_ + 1] == u'x' || s_[pos_ + 1] == u'X') &&
        pos_ + 2 < n && IsHexDigit(s_[pos_ + 2])) {
      pos_ += 2;
      while (pos_ < n && IsHexDigit(s_[pos_])) ++pos_;
    } else {
      while (pos_ < n && IsDigit(s_[pos_])) ++pos_;
      if (pos_ < n && s_[pos_] == u'.') {
        ++pos_;
        while (pos_ < n && IsDigit(s_[pos_])) ++pos_;
      }
      if (pos_ < n && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
        // The exponent is read through a look-ahead p and kept only if a digit follows. '1e+5' is
        // one Number, while '1e+' gives Number '1', Identifier 'e' and Symbol '+'.
        int p = pos_ + 1;
        if (p < n && (s_[p] == u'+' || s_[p] == u'-')) ++p;
        if (p < n && IsDigit(s_[p])) {
          pos_ = p;
          while (pos_ < n && IsDigit(s_[pos_])) ++pos_;
        }
      }
    }
    Emit(TokenKind::Number, start);
  }

  std::u16string_view s_;
  LineState& state_;
  int pos_ = 0;
  std::vector<Token> tokens_;
};

}  // namespace

bool IsSqlKeyword(std::u16string_view word) {
  // The empty word and words over 32 units are rejected before the upper-case copy is made; no
  // entry of kKeywords is that long.
  if (word.empty() || word.size() > 32) return false;
  std::u16string upper(word);
  for (char16_t& c : upper) {
    // Only ASCII letters are folded. Any unit at or above 0x80 makes the word no keyword, since no
    // entry holds such a unit.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    else if (c >= 0x80) return false;
  }
  // binary_search needs kKeywords sorted by UTF-16 unit value, where '_' (0x5F) sorts after every
  // capital letter, so 'CHARACTER_LENGTH' comes before 'CHAR_LENGTH'. An entry out of that order
  // would silently never match.
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords), std::u16string_view(upper));
}

std::vector<Token> TokenizeLine(std::u16string_view line, LineState& state) {
  // A fresh Lexer is made for each line, and only `state` links consecutive calls. Lines must
  // therefore be fed in order, starting from a known state.
  return Lexer(line, state).Run();
}

}  // namespace sqlview
