// The local sort: the SortedFields text, the order of each kind, nulls, several keys, and
// stability; the text order itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "data/localsort.h"
#include "data/textorder.h"
#include "data/rowtable.h"
#include "ui/sysutils.h"

namespace {

using data::TValueKind;
using namespace testrows;

std::string Fields(const std::vector<data::TSortField>& fields) {
  std::string out;
  for (const auto& f : fields)
    out += "[" + os::StringToUtf8(f.FieldName) + (f.Descending ? " desc]" : " asc]");
  return out;
}

TEST(LocalSort, SortedFieldsTextIsSplitIntoNamesAndDirections) {
  struct Case {
    const char16_t* text;
    const char* fields;
  };
  const Case cases[] = {
      {u"NAME ASC; ID DESC; ", "[NAME asc][ID desc]"},
      {u"", ""},
      {u"  ", ""},
      {u"ID DESC; ", "[ID desc]"},
      {u"FIRST NAME DESC; LAST  NAME ASC; ", "[FIRST NAME desc][LAST  NAME asc]"},
      {u"X ASC ASC; ", "[X ASC asc]"},   // the name is all before the final direction
      {u"X DESC ASC; ", "[X DESC asc]"},
      {u"A;B ASC; ", "[A;B asc]"},       // a ";" not after a direction belongs to the name
      {u"A; B DESC; ", "[A; B desc]"},
      {u"name desc", "[name desc]"},     // the last entry may lack its "; "
      {u"NAME", "[NAME asc]"},           // and its direction
      {u"NAME ASC;ID DESC;", "[NAME asc][ID desc]"},
      {u"DESC ASC; ", "[DESC asc]"},
      {u"NAME ASC; ; ID ASC", "[NAME asc][ID asc]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fields(data::ParseSortedFields(c.text)), c.fields) << os::StringToUtf8(c.text);
  }
}

TEST(LocalSort, BadSortTextsAndFieldsRaise) {
  const data::TColumnList columns = {{u"NAME", TValueKind::vkText},
                                     {u"PIC", TValueKind::vkOther}};
  struct Case {
    const char16_t* text;
    const char* message;
  };
  const Case cases[] = {
      {u" ASC; ", "an entry has no field name"},
      {u"DESC", "an entry has no field name"},
      {u"NOPE ASC; ", "Field 'NOPE' not found"},
      {u"PIC DESC; ", "Field 'PIC' cannot be sorted"},
  };
  for (const Case& c : cases) {
    try {
      data::BindSortFields(data::ParseSortedFields(c.text), columns);
      ADD_FAILURE() << os::StringToUtf8(c.text) << ": no error";
    } catch (const ui::Exception& e) {
      EXPECT_EQ(os::StringToUtf8(e.ClassName()), "EDatabaseError") << e.what();
      EXPECT_NE(os::StringToUtf8(e.Message()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(data::BindSortFields(data::ParseSortedFields(u"name desc; "), columns).at(0).Column, 0);
}

std::vector<int> Sorted(const RowTable& t, const std::u16string& sortedFields,
                        std::vector<int> rows) {
  const auto keys = data::BindSortFields(data::ParseSortedFields(sortedFields), t.columns);
  data::SortRows(rows, keys, t.columns, t);
  return rows;
}
std::vector<int> Sorted(const RowTable& t, const std::u16string& sortedFields) {
  return Sorted(t, sortedFields, t.All());
}

TEST(LocalSort, EachKindHasItsOrderWithNullsFirstAscendingAndLastDescending) {
  RowTable t({{u"I", TValueKind::vkInteger},
              {u"F", TValueKind::vkFloat},
              {u"D", TValueKind::vkDate},
              {u"B", TValueKind::vkBoolean},
              {u"S", TValueKind::vkDateTime},
              {u"N", TValueKind::vkDecimal, 2}});
  t.Add({Int(5), Float(2.5), Date(2020, 1, 1), Bool(true), Stamp(2020, 1, 1, 0, 0, 1), Int(-1)});
  t.Add({Int(INT64_MIN), Float(-INFINITY), Date(1600, 1, 1), Bool(false),
         Stamp(2020, 1, 1, 0, 0, 0, 1), Int(100)});
  t.Add({Null(), Null(), Null(), Null(), Null(), Null()});
  t.Add({Int(INT64_MAX), Float(NAN), Date(9999, 12, 31), Bool(true), Stamp(1858, 11, 17, 0, 0, 0),
         Int(0)});
  t.Add({Int(-1), Float(-0.0), Date(1858, 11, 16), Bool(false), Stamp(1858, 11, 16, 23, 0, 0),
         Int(INT64_MIN)});
  t.Add({Int(0), Float(0.0), Date(1858, 11, 17), Null(), Null(), Int(99)});
  struct Case {
    const char16_t* sort;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {u"I ASC; ", {2, 1, 4, 5, 0, 3}},
      {u"I DESC; ", {3, 0, 5, 4, 1, 2}},
      // -0 equals 0 (input order kept); NaN after +infinity.
      {u"F ASC; ", {2, 1, 4, 5, 0, 3}},
      {u"F DESC; ", {3, 0, 4, 5, 1, 2}},
      {u"D ASC; ", {2, 1, 4, 5, 0, 3}},
      {u"B ASC; ", {2, 5, 1, 4, 0, 3}},
      {u"B DESC; ", {0, 3, 1, 4, 2, 5}},
      {u"S ASC; ", {2, 5, 4, 3, 1, 0}},
      {u"N ASC; ", {2, 4, 0, 3, 5, 1}},
      {u"N DESC; ", {1, 5, 3, 0, 4, 2}},
      {u"B ASC; I DESC; ", {5, 2, 4, 1, 3, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Join(Sorted(t, c.sort)), Join(c.rows)) << os::StringToUtf8(c.sort);
}

TEST(LocalSort, TextDescendingThenIntegerAscendingIsStable) {
  RowTable t({{u"NAME", TValueKind::vkText}, {u"ID", TValueKind::vkInteger},
              {u"TAG", TValueKind::vkInteger}});
  // Equal (NAME, ID) pairs carry TAG so that the kept input order shows.
  t.Add({Text("b"), Int(2), Int(0)});
  t.Add({Text("B"), Int(1), Int(1)});
  t.Add({Text("a"), Int(9), Int(2)});
  t.Add({Null(), Int(1), Int(3)});
  t.Add({Text("b"), Int(1), Int(4)});
  t.Add({Text("b"), Int(1), Int(5)});
  t.Add({Text(""), Int(1), Int(6)});
  t.Add({Text("b"), Null(), Int(7)});
  EXPECT_EQ(Join(Sorted(t, u"NAME DESC; ID ASC; ")), "{7 4 5 0 1 2 6 3}");
  // The same with the rows handed in a different order: equal rows keep that order.
  EXPECT_EQ(Join(Sorted(t, u"NAME DESC; ID ASC; ", {5, 4, 3, 2, 1, 0, 6, 7})), "{7 5 4 0 1 2 6 3}");
  EXPECT_EQ(Join(Sorted(t, u"NAME ASC; ")), "{3 6 2 1 0 4 5 7}");
  EXPECT_EQ(Join(Sorted(t, u"")), "{0 1 2 3 4 5 6 7}");
  std::vector<int> subset = {6, 0, 2};
  EXPECT_EQ(Join(Sorted(t, u"NAME ASC; ", subset)), "{6 2 0}");
}

TEST(LocalSort, TextOrderIsCaseInsensitiveThenByCodePoint) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"a", "B", -1},
      {"B", "a", 1},
      {"A", "a", -1},          // equal but for case: code points decide
      {"a", "a", 0},
      {"", "a", -1},
      {"ab", "abc", -1},
      {"Z", "\xC3\xA4", -1},   // z < ä
      {"\xC3\x84", "\xC3\xA4", -1},  // Ä < ä, both after z
      {"\xC3\xA4x", "\xC3\x84y", -1},
      {"\xE2\x84\xAA", "k", 1},   // KELVIN SIGN folds to k, then code points
      {"\xE2\x84\xAA" "b", "ka", 1},
      {"\xD0\x96", "\xD0\xB6\xD0\xB0", -1},  // Cyrillic Ж < жа
      {"a\xFF", "a\xF0\x9F\x98\x80", 1},     // an ill-formed byte sorts after every code point
      {"a\xFF", "a\xFE", 1},
  };
  for (const Case& c : cases) {
    const int got = data::CompareText(c.a, c.b);
    const int sign = (got > 0) - (got < 0);
    EXPECT_EQ(sign, c.sign) << "'" << c.a << "' vs '" << c.b << "': " << got;
    const int back = data::CompareText(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << "'" << c.b << "' vs '" << c.a << "'";
  }
  EXPECT_LT(data::CompareText(std::string_view("a", 1), std::string_view("a\0", 2)), 0);
}

// The sort orders text seven bytes of its folded form at a time and compares texts only when
// they are equal but for case or share a long head; this compares it with a plain stable sort
// by CompareText, on texts made to share long prefixes (also past the kept head), differ in
// case beyond ASCII and hold ill-formed bytes and zero bytes, with a second key and nulls in
// both.
TEST(LocalSort, SortAgreesWithAPlainSortByTheTextOrder) {
  const std::vector<std::string> pieces = {"a", "A", "b", "\xC3\xA9", "\xC3\x89", "\xE2\x84\xAA",
                                           "k", "\xFF", std::string(1, '\0'), "customer ",
                                           "\xF0\x9F\x98\x80", "\xC3", "\x80",
                                           std::string(100, 'x'), std::string(60, 'X')};
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    RowTable t({{u"T", TValueKind::vkText}, {u"I", TValueKind::vkInteger}});
    const int count = round % 3 == 0 ? 100 : 2000;  // small ranges merge, large ones use radix
    for (int r = 0; r < count; ++r) {
      std::string s;
      const int n = random() % 7;
      for (int k = 0; k < n; ++k) s += pieces[random() % pieces.size()];
      t.Add({random() % 17 == 0 ? Null() : Text(s),
             random() % 5 == 0 ? Null() : Int(static_cast<int>(random() % 3) - 1)});
    }
    for (const bool textDescending : {false, true}) {
      for (const bool intDescending : {false, true}) {
        // Compares one key: nulls first ascending, last descending.
        auto compare = [&](int p, int q, int col, bool descending) {
          const V& a = t.rows[p][col];
          const V& b = t.rows[q][col];
          int c;
          if (a.null || b.null) {
            c = a.null == b.null ? 0 : (a.null ? -1 : 1);
          } else if (col == 0) {
            c = data::CompareText(a.s, b.s);
          } else {
            c = a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
          }
          return descending ? -c : c;
        };
        std::vector<int> expected = t.All();
        std::stable_sort(expected.begin(), expected.end(), [&](int p, int q) {
          const int c = compare(p, q, 0, textDescending);
          return c != 0 ? c < 0 : compare(p, q, 1, intDescending) < 0;
        });
        const std::u16string sort = std::u16string(textDescending ? u"T DESC; " : u"T ASC; ") +
                                    (intDescending ? u"I DESC; " : u"I ASC; ");
        ASSERT_EQ(Join(Sorted(t, sort)), Join(expected))
            << "round " << round << ": " << os::StringToUtf8(sort);
      }
    }
  }
}

TEST(LocalSort, LongEqualTextsSortWithoutDeepWork) {
  // Two memo values of a megabyte that differ at the end, and equal ones: the sort stays flat.
  const std::string head(1 << 20, 'm');
  RowTable t({{u"MEMO", TValueKind::vkText}, {u"I", TValueKind::vkInteger}});
  t.Add({Text(head + "b"), Int(1)});
  t.Add({Text(head + "A"), Int(2)});
  t.Add({Text(head + "a"), Int(3)});
  t.Add({Text(head + "a"), Int(0)});
  t.Add({Text(head), Int(4)});
  EXPECT_EQ(Join(Sorted(t, u"MEMO ASC; I ASC; ")), "{4 1 3 2 0}");
  EXPECT_EQ(Join(Sorted(t, u"MEMO DESC; I DESC; ")), "{0 2 3 1 4}");
}

TEST(LocalSort, FoldCaseCoversTheMainAlphabets) {
  struct Case {
    char32_t c, folded;
  };
  const Case cases[] = {
      {U'A', U'a'},           {U'z', U'z'},           {U'\u00C0', U'\u00E0'},
      {U'\u00DF', U'\u00DF'},  // sharp s stays: folding keeps the length
      {U'\u1E9E', U'\u00DF'}, {U'\u0100', U'\u0101'}, {U'\u0101', U'\u0101'},
      {U'\u0391', U'\u03B1'}, {U'\u03C2', U'\u03C3'},  // final sigma folds to sigma
      {U'\u0416', U'\u0436'}, {U'\u0401', U'\u0451'}, {U'\u212A', U'k'},
      {U'\u0130', U'\u0130'}, {U'\U00010400', U'\U00010428'}, {U'\u4E2D', U'\u4E2D'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<std::uint32_t>(data::FoldCase(c.c)), static_cast<std::uint32_t>(c.folded))
        << "U+" << std::hex << static_cast<std::uint32_t>(c.c);
}

}  // namespace
