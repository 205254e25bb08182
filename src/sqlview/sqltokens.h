// The Firebird SQL tokenizer behind the SQL text view's colouring. It knows nothing of windows
// or drawing: it cuts one line at a time into tokens and carries the one state that crosses a
// line break, an open /* comment */ (a string or a quoted name never continues on the next
// line in what the view shows: an unclosed one simply runs to the end of its line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sqlview {

enum class TokenKind {
  Space,            // blanks and tabs
  Identifier,       // a name that is not a reserved word
  Key,              // a reserved word or keyword of Firebird SQL and PSQL, data types included
  QuotedIdentifier, // "a name in double quotes"
  String,           // 'text', an apostrophe inside written twice
  Number,           // 12, 1.5, .5, 1e10, 0x1F
  Comment,          // -- to the end of the line, or /* ... */
  Variable,         // :name, a PSQL variable or parameter in a statement
  Symbol,           // operators and punctuation
};

struct Token {
  TokenKind kind = TokenKind::Space;
  int start = 0;   // index of the first UTF-16 unit in the line
  int length = 0;  // in UTF-16 units
  friend bool operator==(const Token&, const Token&) = default;
};

// What the previous line left open for the next one.
enum class LineState { Normal, InComment };

// Cuts `line` into tokens that cover it whole, in order. `state` is the state at the start of
// the line and becomes the state at its end.
std::vector<Token> TokenizeLine(std::u16string_view line, LineState& state);

// True for a reserved word or keyword of Firebird's SQL dialect 3 (without regard to the case of
// its ASCII letters).
bool IsSqlKeyword(std::u16string_view word);

}  // namespace sqlview
