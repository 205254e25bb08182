// The filter cell syntax.
//
//   cell       := group { (OR | "||" | ",") group }
//   group      := condition { (AND | "&&") condition }
//   condition  := value                         the column's default operator
//               | operator value
//               | [NOT] IN "(" value { "," value } ")"
//               | NULL | NOT NULL | IS NULL | IS NOT NULL
//   operator   := "=" | "==" | "<>" | "!=" | "<" | "<=" | ">" | ">=" | "~" | LIKE | "!~" | NOT LIKE
//   value      := 'quoted' ('' for a quote inside) | bare text
//
// Words are read without regard to case. A bare value runs to the next "," or ")" (in a list),
// "&&", "||", or a blank followed by the word AND or OR; blanks around it are dropped. After
// "=" or "<>" a bare NULL asks for null or not null.
//
// A value alone takes the column's default operator: on text a bare value is a like comparison
// on the whole value (no wildcard added, case ignored) and a quoted value is equality (the value
// exactly, no wildcards); on the other kinds equality. An empty value alone ('') asks for an
// empty cell: null, or for text also the empty text, which the grid shows alike.
//
// The value filter: a cell that (blanks around it apart) starts and ends with a quote is one
// value, everything between the first and the last quote taken as it stands, quotes inside
// included and not undoubled: 'O'Neil' is O'Neil, 'a''b' is a''b, '''' is two quotes. That is
// how the viewer writes the value of the current cell, and with equality it keeps exactly the
// rows of that value, whatever quotes, "%" or "*" it holds. To join quoted values, start with
// an operator (= 'a' or = 'b') or use a list (in ('a', 'b')).
//
// In a like pattern "%" and "*" match any run of characters (also none) and "%%" is one "%".
#include "grid/filtersyntax.h"

#include "data/filterexpr.h"
#include "grid/language.h"
#include "ui/sysutils.h"

namespace grid {
namespace {

using data::TColumnInfo;
using data::TFieldValue;
using data::TValueKind;

using os::IsBlank;
bool IsWordChar(char16_t c) { return os::IsAsciiAlnum(c) || c == u'_' || c >= 0x80; }

class CellParser {
 public:
  CellParser(std::u16string_view text, const TColumnInfo& column, const TDisplayValueReader& reader)
      : s_(text), column_(column), reader_(reader) {}

  TColumnFilter Parse() {
    TColumnFilter filter;
    filter.Kind = column_.Kind;
    std::u16string_view t = s_;
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    if (t.empty()) return filter;
    if (t.size() >= 2 && t.front() == u'\'' && t.back() == u'\'') {
      filter.AnyOf.push_back({Default(t.substr(1, t.size() - 2), true)});
      return filter;
    }
    for (;;) {
      std::vector<TFilterCondition> group{ParseCondition()};
      for (;;) {
        SkipBlanks();
        if (AtWord(u"AND")) {
          i_ += 3;
        } else if (At(u"&&")) {
          i_ += 2;
        } else {
          break;
        }
        group.push_back(ParseCondition());
      }
      filter.AnyOf.push_back(std::move(group));
      SkipBlanks();
      if (i_ >= s_.size()) break;
      if (AtWord(u"OR")) {
        i_ += 2;
      } else if (At(u"||")) {
        i_ += 2;
      } else if (At(u",")) {
        i_ += 1;
      } else {
        Fail(EhLibFormat(TEhLibText::FilterEndExpected, {String(s_.substr(i_))}));
      }
    }
    return filter;
  }

 private:
  struct Value {
    String text;
    bool quoted = false;
  };

  [[noreturn]] void Fail(const String& what) const {
    throw ui::EConvertError(EhLibFormat(TEhLibText::FilterInvalid, {column_.Name, what}));
  }

  void SkipBlanks() {
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
  }
  bool At(std::u16string_view token) const { return s_.substr(i_, token.size()) == token; }
  // The word at i_ (any case), not followed by a letter or digit.
  bool AtWord(std::u16string_view word, std::size_t at = std::u16string_view::npos) const {
    if (at == std::u16string_view::npos) at = i_;
    if (s_.size() - std::min(at, s_.size()) < word.size()) return false;
    if (os::AsciiUpper(String(s_.substr(at, word.size()))) != word) return false;
    return at + word.size() >= s_.size() || !IsWordChar(s_[at + word.size()]);
  }

  TFilterCondition ParseCondition() {
    SkipBlanks();
    if (i_ >= s_.size()) Fail(EhLibText(TEhLibText::FilterConditionAtEnd));
    if (AtWord(u"IS")) {
      i_ += 2;
      SkipBlanks();
      bool negate = false;
      if (AtWord(u"NOT")) negate = true, i_ += 3, SkipBlanks();
      if (!AtWord(u"NULL")) Fail(EhLibText(TEhLibText::FilterNullAfterIs));
      i_ += 4;
      return {negate ? TFilterOperator::foIsNotNull : TFilterOperator::foIsNull, {}};
    }
    if (AtWord(u"NULL")) {
      i_ += 4;
      return {TFilterOperator::foIsNull, {}};
    }
    bool negate = false;
    if (AtWord(u"NOT")) {
      i_ += 3;
      SkipBlanks();
      if (AtWord(u"NULL")) {
        i_ += 4;
        return {TFilterOperator::foIsNotNull, {}};
      }
      if (!AtWord(u"LIKE") && !AtList()) Fail(EhLibText(TEhLibText::FilterAfterNot));
      negate = true;
    }
    if (AtList()) return ParseList(negate);
    if (AtWord(u"LIKE")) {
      i_ += 4;
      return Operator(negate ? TFilterOperator::foNotLike : TFilterOperator::foLike,
                      negate ? u"NOT LIKE" : u"LIKE");
    }
    static const struct {
      const char16_t* token;
      TFilterOperator op;
    } kOperators[] = {
        {u"<>", TFilterOperator::foNotEqual}, {u"!=", TFilterOperator::foNotEqual},
        {u"<=", TFilterOperator::foLessEqual}, {u">=", TFilterOperator::foGreaterEqual},
        {u"==", TFilterOperator::foEqual},     {u"!~", TFilterOperator::foNotLike},
        {u"=", TFilterOperator::foEqual},      {u"<", TFilterOperator::foLess},
        {u">", TFilterOperator::foGreater},    {u"~", TFilterOperator::foLike},
    };
    for (const auto& o : kOperators) {
      const std::u16string_view token = o.token;
      if (At(token)) {
        i_ += token.size();
        return Operator(o.op, String(token));
      }
    }
    const Value v = ParseValue(false);
    if (v.text.empty() && !v.quoted) Fail(EhLibText(TEhLibText::FilterValueExpected));
    return Default(v.text, v.quoted);
  }

  // IN followed by "(".
  bool AtList() const {
    if (!AtWord(u"IN")) return false;
    std::size_t k = i_ + 2;
    while (k < s_.size() && IsBlank(s_[k])) ++k;
    return k < s_.size() && s_[k] == u'(';
  }

  TFilterCondition Operator(TFilterOperator op, const String& token) {
    const Value v = ParseValue(false);
    if (v.text.empty() && !v.quoted) Fail(EhLibFormat(TEhLibText::FilterValueAfter, {token}));
    if (!v.quoted && AtNullWord(v.text)) {
      if (op == TFilterOperator::foEqual) return {TFilterOperator::foIsNull, {}};
      if (op == TFilterOperator::foNotEqual) return {TFilterOperator::foIsNotNull, {}};
    }
    if (op == TFilterOperator::foLike || op == TFilterOperator::foNotLike) {
      if (column_.Kind != TValueKind::vkText)
        Fail(EhLibFormat(TEhLibText::FilterTextOnly, {token, column_.Name}));
      TFieldValue pattern;
      pattern.Text = v.text;
      return {op, {pattern}};
    }
    return {op, {Convert(v.text)}};
  }

  static bool AtNullWord(const String& text) { return os::AsciiUpper(text) == u"NULL"; }

  TFilterCondition ParseList(bool negate) {
    i_ += 2;  // IN
    SkipBlanks();
    ++i_;  // (
    TFilterCondition c{negate ? TFilterOperator::foNotIn : TFilterOperator::foIn, {}};
    for (;;) {
      const Value v = ParseValue(true);
      if (v.text.empty() && !v.quoted) Fail(EhLibText(TEhLibText::FilterValueInList));
      c.Operands.push_back(Convert(v.text));
      SkipBlanks();
      if (At(u",")) {
        ++i_;
        continue;
      }
      if (At(u")")) {
        ++i_;
        break;
      }
      Fail(EhLibText(TEhLibText::FilterListSeparator));
    }
    return c;
  }

  Value ParseValue(bool inList) {
    SkipBlanks();
    Value v;
    if (i_ < s_.size() && s_[i_] == u'\'') {
      v.quoted = true;
      ++i_;
      for (;;) {
        if (i_ >= s_.size()) Fail(EhLibText(TEhLibText::FilterOpenQuote));
        if (s_[i_] == u'\'') {
          if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
            v.text += u'\'';
            i_ += 2;
            continue;
          }
          ++i_;
          return v;
        }
        v.text += s_[i_++];
      }
    }
    const std::size_t start = i_;
    std::size_t end = i_;
    while (i_ < s_.size()) {
      const char16_t c = s_[i_];
      if (c == u',' || (inList && c == u')') || At(u"&&") || At(u"||")) break;
      if (IsBlank(c)) {
        std::size_t k = i_;
        while (k < s_.size() && IsBlank(s_[k])) ++k;
        if (!inList && (AtWord(u"AND", k) || AtWord(u"OR", k))) break;
        i_ = k;
        continue;
      }
      ++i_;
      end = i_;
    }
    v.text = String(s_.substr(start, end - start));
    i_ = end;
    return v;
  }

  TFieldValue Convert(const String& text) const {
    TFieldValue v;
    if (reader_ && column_.Kind != TValueKind::vkText && reader_(text, column_, v)) {
      v.Kind = column_.Kind;
      return v;
    }
    return data::ConvertValue(text, column_);
  }

  // A value alone: for text a like on the whole value when it is bare, equality when it is
  // quoted; equality for the other kinds. Empty asks for an empty cell.
  TFilterCondition Default(std::u16string_view text, bool quoted) const {
    if (text.empty()) return {TFilterOperator::foIsEmpty, {}};
    if (column_.Kind == TValueKind::vkText && !quoted) {
      TFieldValue pattern;
      pattern.Text = String(text);
      return {TFilterOperator::foLike, {pattern}};
    }
    return {TFilterOperator::foEqual, {Convert(String(text))}};
  }

  std::u16string_view s_;
  const TColumnInfo& column_;
  const TDisplayValueReader& reader_;
  std::size_t i_ = 0;
};

String ConditionText(const String& name, TValueKind kind, const TFilterCondition& c) {
  auto operand = [&](std::size_t k) { return data::FormatLiteral(c.Operands.at(k)); };
  switch (c.Operator) {
    case TFilterOperator::foEqual: return name + u" = " + operand(0);
    case TFilterOperator::foNotEqual: return name + u" <> " + operand(0);
    case TFilterOperator::foLess: return name + u" < " + operand(0);
    case TFilterOperator::foLessEqual: return name + u" <= " + operand(0);
    case TFilterOperator::foGreater: return name + u" > " + operand(0);
    case TFilterOperator::foGreaterEqual: return name + u" >= " + operand(0);
    case TFilterOperator::foLike:
    case TFilterOperator::foNotLike:
      return name + (c.Operator == TFilterOperator::foLike ? u" LIKE " : u" NOT LIKE ") +
             data::QuoteFilterText(LikePattern(c.Operands.at(0).Text));
    case TFilterOperator::foIn:
    case TFilterOperator::foNotIn: {
      String list;
      for (std::size_t k = 0; k < c.Operands.size(); ++k) list += (k ? u", " : u"") + operand(k);
      return name + (c.Operator == TFilterOperator::foIn ? u" IN (" : u" NOT IN (") + list + u")";
    }
    case TFilterOperator::foIsNull: return name + u" IS NULL";
    case TFilterOperator::foIsNotNull: return name + u" IS NOT NULL";
    case TFilterOperator::foIsEmpty:
      if (kind == TValueKind::vkText) return u"(" + name + u" IS NULL OR " + name + u" = '')";
      return name + u" IS NULL";
  }
  return String();
}

}  // namespace

TColumnFilter ParseFilterCell(std::u16string_view text, const data::TColumnInfo& column,
                              const TDisplayValueReader& readDisplayValue) {
  return CellParser(text, column, readDisplayValue).Parse();
}

String LikePattern(std::u16string_view operand) {
  String out;
  for (std::size_t i = 0; i < operand.size(); ++i) {
    if (operand[i] != u'%') {
      out += operand[i];
    } else if (i + 1 < operand.size() && operand[i + 1] == u'%') {
      out += u"*%";
      ++i;
    } else {
      out += u'*';
    }
  }
  return out;
}

String BuildFilterText(const std::vector<TFieldFilter>& fields) {
  String text;
  for (const TFieldFilter& f : fields) {
    if (f.Filter.Empty()) continue;
    const String name = data::QuoteFieldName(f.FieldName);
    String column;
    for (std::size_t g = 0; g < f.Filter.AnyOf.size(); ++g) {
      String group;
      for (const TFilterCondition& c : f.Filter.AnyOf[g])
        group += (group.empty() ? u"" : u" AND ") + ConditionText(name, f.Filter.Kind, c);
      column += (g ? u" OR " : u"") + group;
    }
    if (f.Filter.AnyOf.size() > 1) column = u"(" + column + u")";
    text += (text.empty() ? u"" : u" AND ") + column;
  }
  return text;
}

}  // namespace grid
