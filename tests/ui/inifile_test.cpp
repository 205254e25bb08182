// The INI reader over real files: how values, names, line ends and encodings read, and that
// damaged or huge files neither crash nor get written.
#include "ui/inifile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "os/os.h"
#include "os/sim/sim.h"
#include "os/text.h"

namespace {

namespace fs = std::filesystem;
using ui::String;
using ui::TIniFile;

std::string Show(const String& s) { return os::StringToUtf8(s); }

// The bytes of a literal, NUL characters included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tw-inifile-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    os::sim::SetAnsiCodePage(1252);
  }

  // Writes the bytes as they stand and returns the file's name.
  String Write(const std::string& bytes, const char* name = "test.ini") {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return os::Utf8ToString(path.string());
  }

  fs::path dir_;
};

TEST_F(IniFileTest, ValuesReadTheWayWindowsReadsThem) {
  const TIniFile ini(
      Write("Stray=before any section\n"
            "; comment=not a key\n"
            "[Other]\n"
            "Only=other\n"
            "[  Main  ]\n"
            "Plain=value\n"
            "  Spaced   =   padded value   \n"
            "MixedCase=mixed\n"
            "Double=\"quoted value\"\n"
            "Single=' single '\n"
            "Mismatched=\"open'\n"
            "Lone=\"\n"
            "EmptyQuotes=\"\"\n"
            "Inner=a \"b\" c\n"
            "Equals=a=b=c\n"
            "Trailing=text ; not a comment\n"
            "Empty=\n"
            "NoEquals\n"
            "Dup=first\n"
            "Dup=second\n"
            ";Commented=yes\n"
            "\tTabbed\t=\ttab\t\n"
            "[Main]\n"
            "Later=in a second section of the same name\n"));
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"Main", u"Plain", u"value"},
      {u"main", u"PLAIN", u"value"},
      {u"MAIN", u"mixedcase", u"mixed"},
      {u" Main ", u" Plain ", u"value"},
      {u"Main", u"Spaced", u"padded value"},
      {u"Main", u"Double", u"quoted value"},
      {u"Main", u"Single", u" single "},
      {u"Main", u"Mismatched", u"\"open'"},
      {u"Main", u"Lone", u"\""},
      {u"Main", u"EmptyQuotes", u""},
      {u"Main", u"Inner", u"a \"b\" c"},
      {u"Main", u"Equals", u"a=b=c"},
      {u"Main", u"Trailing", u"text ; not a comment"},
      {u"Main", u"Empty", u""},
      {u"Main", u"Dup", u"first"},
      {u"Main", u"Tabbed", u"tab"},
      {u"Main", u"NoEquals", u"<def>"},
      {u"Main", u"Commented", u"<def>"},
      {u"Main", u";Commented", u"<def>"},
      {u"Main", u"Stray", u"<def>"},
      {u"Main", u"Only", u"<def>"},
      {u"Other", u"Only", u"other"},
      {u"Main", u"Later", u"<def>"},  // only the first section of a name counts
      {u"Missing", u"Plain", u"<def>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(ini.ReadString(c.section, c.key, u"<def>")), Show(c.expected))
        << "[" << Show(c.section) << "] " << Show(c.key);
  }
}

TEST_F(IniFileTest, LineEndsAndEncodings) {
  // A file with a byte-order mark reads in that encoding; one without reads in the ANSI code
  // page, as Windows reads it, also when its bytes happen to be UTF-8.
  const char* const cafe = "\xC3\xA9\xE2\x82\xAC";                                 // "é€"
  const char* const cafeAsAnsi = "\xC3\x83\xC2\xA9\xC3\xA2\xE2\x80\x9A\xC2\xAC";  // "Ã©â‚¬"
  struct Case {
    const char* what;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"CR LF", "[S]\r\nK=\xE9\x80\r\n", cafe},
      {"LF", "[S]\nK=\xE9\x80\n", cafe},
      {"CR", "[S]\rK=\xE9\x80\r", cafe},
      {"no final line end", "[S]\nK=\xE9\x80", cafe},
      {"UTF-8 with BOM", "\xEF\xBB\xBF[S]\nK=\xC3\xA9\xE2\x82\xAC\n", cafe},
      {"UTF-8 with BOM, CR LF", "\xEF\xBB\xBF[S]\r\nK=\xC3\xA9\xE2\x82\xAC\r\n", cafe},
      {"UTF-8 without BOM", "[S]\nK=\xC3\xA9\xE2\x82\xAC\n", cafeAsAnsi},
      {"UTF-8 without BOM, CR LF", "[S]\r\nK=\xC3\xA9\xE2\x82\xAC\r\n", cafeAsAnsi},
      {"ANSI 1252", "[S]\nK=\xE9\x80\n", cafe},
      {"UTF-16LE with BOM", Utf16(u"[S]\r\nK=\u00e9\u20ac\r\n", false), cafe},
      {"UTF-16BE with BOM", Utf16(u"[S]\nK=\u00e9\u20ac", true), cafe},
  };
  for (const auto& c : cases) {
    const TIniFile ini(Write(c.bytes));
    EXPECT_EQ(Show(ini.ReadString(u"S", u"K", u"<def>")), c.expected) << c.what;
  }
  // Names are read the same way: a section written in UTF-8 without a mark is found only under
  // its ANSI reading.
  const TIniFile names(Write("[Caf\xC3\xA9]\nK=1\n"));
  EXPECT_EQ(names.ReadInteger(u"Caf\u00e9", u"K", 0), 0);
  EXPECT_EQ(names.ReadInteger(u"Caf\u00c3\u00a9", u"K", 0), 1);
  // The ANSI code page is the system's.
  os::sim::SetAnsiCodePage(1251);
  EXPECT_EQ(Show(TIniFile(Write("[S]\nK=\xC0\n")).ReadString(u"S", u"K", u"")), "\xD0\x90");
  EXPECT_EQ(Show(TIniFile(Write("[S]\nK=\xC3\xA9\n")).ReadString(u"S", u"K", u"")),
            "\xD0\x93\xC2\xA9");  // "Г©"
}

TEST_F(IniFileTest, MissingFileGivesTheDefaultAndStaysMissing) {
  const fs::path missing = dir_ / "none.ini";
  const TIniFile ini(os::Utf8ToString(missing.string()));
  EXPECT_EQ(Show(ini.ReadString(u"S", u"K", u"fallback")), "fallback");
  // Windows drops the default's trailing blanks, not its leading ones.
  EXPECT_EQ(Show(ini.ReadString(u"S", u"K", u"  fallback  ")), "  fallback");
  EXPECT_EQ(ini.ReadInteger(u"S", u"K", 42), 42);
  EXPECT_TRUE(ini.ReadBool(u"S", u"K", true));
  EXPECT_FALSE(fs::exists(missing)) << "reading must never create the file";
  // A folder where the file is expected reads as a missing file.
  fs::create_directory(dir_ / "folder.ini");
  const TIniFile folder(os::Utf8ToString((dir_ / "folder.ini").string()));
  EXPECT_EQ(Show(folder.ReadString(u"S", u"K", u"fallback")), "fallback");
}

TEST_F(IniFileTest, ReadingNeverWritesTheFile) {
  const std::string bytes = "[S]\r\nK=1\r\n";
  const String name = Write(bytes);
  const auto before = fs::last_write_time(dir_ / "test.ini");
  const TIniFile ini(name);
  ini.ReadString(u"S", u"K", u"");
  ini.ReadString(u"S", u"Absent", u"default");
  ini.ReadInteger(u"New", u"Key", 5);
  std::ifstream in(dir_ / "test.ini", std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, bytes);
  EXPECT_EQ(fs::last_write_time(dir_ / "test.ini"), before);
}

TEST_F(IniFileTest, LongValuesAreCutAtTheBufferOfTheClassLibrary) {
  const std::string longValue(5000, 'v');
  const TIniFile ini(Write("[S]\nLong=" + longValue + "\nQuoted=\"" + longValue +
                           "\"\nExact=" + std::string(2047, 'e') + "\nAfter=ok\n"));
  const String got = ini.ReadString(u"S", u"Long", u"");
  EXPECT_EQ(got.size(), 2047u);
  EXPECT_EQ(got, String(2047, u'v'));
  EXPECT_EQ(ini.ReadString(u"S", u"Quoted", u""), String(2047, u'v'));
  EXPECT_EQ(ini.ReadString(u"S", u"Exact", u"").size(), 2047u);
  EXPECT_EQ(ini.ReadString(u"S", u"Missing", String(3000, u'd')).size(), 2047u);
  EXPECT_EQ(Show(ini.ReadString(u"S", u"After", u"")), "ok");
}

TEST_F(IniFileTest, HugeLinesAndBinaryGarbageDoNotStopTheReading) {
  // A line of 8 MB, before and inside the section.
  const std::string huge(8 * 1024 * 1024, 'x');
  const TIniFile big(Write(huge + "\n[S]\nK=" + huge + "\n" + huge + "\nN=7"));
  EXPECT_EQ(big.ReadString(u"S", u"K", u"").size(), 2047u);
  EXPECT_EQ(big.ReadInteger(u"S", u"N", 0), 7);
  EXPECT_EQ(big.ReadInteger(u"S", u"K", -1), -1);

  // Random bytes (NUL and line ends among them) in front of a good section.
  std::mt19937 random(12345);
  std::string garbage(64 * 1024, '\0');
  for (auto& b : garbage) b = static_cast<char>(random() & 0xFF);
  const TIniFile damaged(Write(garbage + "\n[Good]\nN=12\nT=t\xE9xt\n", "garbage.ini"));
  EXPECT_EQ(damaged.ReadInteger(u"Good", u"N", 0), 12);
  EXPECT_EQ(Show(damaged.ReadString(u"Good", u"T", u"")), "t\xC3\xA9xt");
  EXPECT_EQ(damaged.ReadInteger(u"Tarnwick", u"N", 3), 3);

  // A NUL inside a value ends it, as it ends the text that Windows hands back.
  const TIniFile nul(Write(Bytes("[S]\nK=ab\0cd\nQ=\"ab\"\0x\n"), "nul.ini"));
  EXPECT_EQ(Show(nul.ReadString(u"S", u"K", u"")), "ab");
  EXPECT_EQ(Show(nul.ReadString(u"S", u"Q", u"")), "ab");

  // Only a byte-order mark, and an odd number of UTF-16 bytes.
  EXPECT_EQ(TIniFile(Write("\xFF\xFE", "bom.ini")).ReadInteger(u"S", u"K", 9), 9);
  EXPECT_EQ(TIniFile(Write(Utf16(u"[S]\nK=5", false) + "\n", "odd.ini")).ReadInteger(u"S", u"K", 9),
            5);
}

TEST_F(IniFileTest, IntegersAsTheClassLibraryConvertsThem) {
  struct Case {
    const char* value;
    std::int32_t expected;  // kDefault when the value is no integer
  };
  constexpr std::int32_t kDefault = -777;
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"0010", 10},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", kDefault},
      {"-2147483649", kDefault},
      {"99999999999999999999", kDefault},
      {"$2710", 10000},
      {"0x2710", 10000},
      {"0X2710", 10000},
      {"$f4f4F4", 0xF4F4F4},
      {"-$10", -16},
      {"-0x10", -16},
      {"+0x10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$100000000", kDefault},
      {"$", kDefault},
      {"0x", kDefault},
      {"$G", kDefault},
      {"x10", kDefault},
      {"12abc", kDefault},
      {"1 2", kDefault},
      {"1.5", kDefault},
      {"true", kDefault},
      {"-", kDefault},
      {"", kDefault},
      {"\" 7\"", 7},  // leading blanks inside quotes, as the class library allows
      {"\"7 \"", kDefault},
  };
  for (const auto& c : cases) {
    const TIniFile ini(Write(std::string("[S]\nK=") + c.value + "\n"));
    EXPECT_EQ(ini.ReadInteger(u"S", u"K", kDefault), c.expected) << "value " << c.value;
  }
}

TEST_F(IniFileTest, BooleansAreIntegers) {
  struct Case {
    const char* value;
    bool fromFalse;  // the result with false as default
    bool fromTrue;   // the result with true as default
  };
  const Case cases[] = {
      {"1", true, true},    {"2", true, true},      {"-1", true, true},    {"0x1", true, true},
      {"$0", false, false}, {"0", false, false},    {"true", false, true}, {"yes", false, true},
      {"", false, true},    {"false", false, true},
  };
  for (const auto& c : cases) {
    const TIniFile ini(Write(std::string("[S]\nB=") + c.value + "\n"));
    EXPECT_EQ(ini.ReadBool(u"S", u"B", false), c.fromFalse) << "value " << c.value;
    EXPECT_EQ(ini.ReadBool(u"S", u"B", true), c.fromTrue) << "value " << c.value;
  }
}

}  // namespace
