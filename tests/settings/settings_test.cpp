// The settings as the viewer loads them: real "Tarnwick.ini" files in a plug-in folder of the
// test's own, and a host settings file beside it.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "os/os.h"
#include "os/sim/sim.h"

namespace {

namespace fs = std::filesystem;
using settings::String;
using settings::TSetupData;

std::string Show(const String& s) { return os::StringToUtf8(s); }
String Str(const fs::path& p) { return os::Utf8ToString(p.string()); }

// Every field away from its default, so that a test sees which ones a load changed.
TSetupData Changed() {
  TSetupData d;
  d.BlobAsText = false;
  d.BlobAsTextLimit = 99;
  d.ShowTablesPanel = true;
  d.GridOddRowOtherColor = false;
  d.GridEvenRowOtherColor = true;
  d.GridOddRowColor = 0x123456;
  d.GridEvenRowColor = 0x654321;
  d.ShowPasswordDialog = false;
  d.User = u"someone";
  d.Password = u"secret";
  d.AddSystemTables = true;
  d.ShowOpenError = false;
  d.LoadEmbeddedDLL = true;
  d.MemoAsText = false;
  d.UseRowLimit = true;
  d.LimitRows = 5;
  d.DrawNullText = false;
  d.GridRowHighlight = false;
  d.GridShowFilter = 2;
  d.FontName = u"Courier";
  d.FontSize = -13;
  return d;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tw-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directory(plugin_ = root_ / "plugin");
    fs::create_directory(host_ = root_ / "host");
    os::sim::SetModuleFolder(Str(plugin_));
    settings::HostIniFileName.clear();
  }
  void TearDown() override {
    os::sim::SetModuleFolder(u"");
    os::sim::SetAnsiCodePage(1252);
    settings::HostIniFileName.clear();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void WritePluginIni(const std::string& bytes) { WriteFile(plugin_ / "Tarnwick.ini", bytes); }
  // Writes the host's settings file and hands its name over, as the host does.
  void WriteHostIni(const std::string& bytes) {
    WriteFile(host_ / "wincmd.ini", bytes);
    settings::HostIniFileName = Str(host_ / "wincmd.ini");
  }

  static TSetupData Load(TSetupData from = settings::SetDefaultSettings()) {
    settings::LoadSettings(from);
    return from;
  }

  fs::path root_, plugin_, host_;
};

TEST_F(SettingsTest, DefaultsAreTheDocumentedOnes) {
  const TSetupData d = settings::SetDefaultSettings();
  EXPECT_TRUE(d.BlobAsText);
  EXPECT_EQ(d.BlobAsTextLimit, 150);
  EXPECT_FALSE(d.ShowTablesPanel);
  EXPECT_TRUE(d.GridOddRowOtherColor);
  EXPECT_FALSE(d.GridEvenRowOtherColor);
  EXPECT_EQ(d.GridOddRowColor, 0xF4F4F4);
  EXPECT_EQ(d.GridEvenRowColor, 0xFFFFFF);
  EXPECT_TRUE(d.ShowPasswordDialog);
  EXPECT_EQ(Show(d.User), "SYSDBA");
  EXPECT_EQ(Show(d.Password), "plumcider");
  EXPECT_FALSE(d.AddSystemTables);
  EXPECT_TRUE(d.ShowOpenError);
  EXPECT_FALSE(d.LoadEmbeddedDLL);
  EXPECT_TRUE(d.MemoAsText);
  EXPECT_FALSE(d.UseRowLimit);
  EXPECT_EQ(d.LimitRows, 10000);
  EXPECT_TRUE(d.DrawNullText);
  EXPECT_TRUE(d.GridRowHighlight);
  EXPECT_EQ(d.GridShowFilter, 1);
  EXPECT_EQ(Show(d.FontName), "");
  EXPECT_EQ(d.FontSize, 0);
  EXPECT_TRUE(settings::GlobalSetupData == d);
}

TEST_F(SettingsTest, EveryKeyIsReadIntoItsField) {
  const std::string width = sizeof(void*) == 8 ? "x64" : "x86";
  WritePluginIni(
      "[Tarnwick]\r\n"
      "BlobAsText=0\r\nBlobAsTextLimit=200\r\nShowTablesPanel=1\r\n"
      "GridOddRowOtherColor=0\r\nGridOddRowColor=$0000FF\r\nGridEvenRowOtherColor=1\r\n"
      "GridEvenRowColor=255\r\nShowPasswordDialog=0\r\nAddSystemTables=1\r\n"
      "ShowOpenError=0\r\nMemoAsText=0\r\nUseRowLimit=1\r\nLimitRows=-3\r\n"
      "DrawNullText=0\r\nGridRowHighlight=0\r\nGridShowFilter=7\r\n"
      "LoadEmbeddedDLL_" +
      width +
      "=1\r\n"
      "FontName=Segoe UI\r\nFontSize=-16\r\nUser=reader\r\nPassword=p=w d\r\n");
  const TSetupData d = Load();
  EXPECT_FALSE(d.BlobAsText);
  EXPECT_EQ(d.BlobAsTextLimit, 200);
  EXPECT_TRUE(d.ShowTablesPanel);
  EXPECT_FALSE(d.GridOddRowOtherColor);
  EXPECT_EQ(d.GridOddRowColor, 0xFF);
  EXPECT_TRUE(d.GridEvenRowOtherColor);
  EXPECT_EQ(d.GridEvenRowColor, 255);
  EXPECT_FALSE(d.ShowPasswordDialog);
  EXPECT_TRUE(d.AddSystemTables);
  EXPECT_FALSE(d.ShowOpenError);
  EXPECT_TRUE(d.LoadEmbeddedDLL);
  EXPECT_FALSE(d.MemoAsText);
  EXPECT_TRUE(d.UseRowLimit);
  EXPECT_EQ(d.LimitRows, -3);  // no range check
  EXPECT_FALSE(d.DrawNullText);
  EXPECT_FALSE(d.GridRowHighlight);
  EXPECT_EQ(d.GridShowFilter, 7);  // no range check
  EXPECT_EQ(Show(d.FontName), "Segoe UI");
  EXPECT_EQ(d.FontSize, -16);
  // The login tried first comes from the file too, so that it is not fixed in code.
  EXPECT_EQ(Show(d.User), "reader");
  EXPECT_EQ(Show(d.Password), "p=w d");
  // A second load over the result changes nothing.
  EXPECT_TRUE(Load(d) == d);
}

TEST_F(SettingsTest, MissingKeysKeepTheFieldsButTheColoursTakeTheirConstants) {
  WritePluginIni("[Tarnwick]\nUnrelated=1\n");
  TSetupData expected = Changed();
  expected.GridOddRowColor = 0xF4F4F4;
  expected.GridEvenRowColor = 0xFFFFFF;
  const TSetupData got = Load(Changed());
  EXPECT_TRUE(got == expected) << "GridOddRowColor " << got.GridOddRowColor << ", LimitRows "
                               << got.LimitRows << ", FontName " << Show(got.FontName) << ", User "
                               << Show(got.User);
}

TEST_F(SettingsTest, BlobAsTextLimitOutsideItsRangeBecomes150) {
  struct Case {
    const char* line;  // nullptr: no key
    std::int32_t before;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"BlobAsTextLimit=19", 150, 150},
      {"BlobAsTextLimit=20", 150, 20},
      {"BlobAsTextLimit=255", 150, 255},
      {"BlobAsTextLimit=256", 150, 150},
      {"BlobAsTextLimit=-5", 150, 150},
      {nullptr, 150, 150},
      {nullptr, 30, 30},
      {nullptr, 300, 150},
      {"BlobAsTextLimit=many", 10, 150},
      {"BlobAsTextLimit=$FF", 150, 255},
  };
  for (const auto& c : cases) {
    WritePluginIni(std::string("[Tarnwick]\n") + (c.line ? c.line : "") + "\n");
    TSetupData from;
    from.BlobAsTextLimit = c.before;
    EXPECT_EQ(Load(from).BlobAsTextLimit, c.expected)
        << (c.line ? c.line : "no key") << ", before " << c.before;
  }
}

TEST_F(SettingsTest, BooleanKeysTakeIntegersOnly) {
  struct Case {
    const char* value;
    bool fromOff;  // ShowTablesPanel after the load when it was off
    bool fromOn;   // ... when it was on
  };
  const Case cases[] = {
      {"1", true, true},     {"2", true, true},     {"-1", true, true},   {"0x1", true, true},
      {"0", false, false},   {"true", false, true}, {"yes", false, true}, {"", false, true},
      {"\"1\"", true, true}, {"'0'", false, false},
  };
  for (const auto& c : cases) {
    WritePluginIni(std::string("[Tarnwick]\nShowTablesPanel=") + c.value + "\n");
    TSetupData off, on;
    on.ShowTablesPanel = true;
    EXPECT_EQ(Load(off).ShowTablesPanel, c.fromOff) << "ShowTablesPanel=" << c.value;
    EXPECT_EQ(Load(on).ShowTablesPanel, c.fromOn) << "ShowTablesPanel=" << c.value;
  }
}

TEST_F(SettingsTest, IntegerKeysTakeDecimalAndHexadecimal) {
  struct Case {
    const char* value;
    std::int32_t limitRows;    // LimitRows, from 10000
    std::int32_t oddRowColor;  // GridOddRowColor, whose fallback is its constant
  };
  const Case cases[] = {
      {"0x2710", 10000, 10000},  {"$2710", 10000, 10000},         {"12", 12, 12},
      {"-12", -12, -12},         {"$FFFFFF", 0xFFFFFF, 0xFFFFFF}, {"0", 0, 0},
      {"12.5", 10000, 0xF4F4F4}, {"4294967296", 10000, 0xF4F4F4}, {"ten", 10000, 0xF4F4F4},
      {"", 10000, 0xF4F4F4},
  };
  for (const auto& c : cases) {
    WritePluginIni(std::string("[Tarnwick]\nLimitRows=") + c.value +
                   "\nGridOddRowColor=" + c.value + "\n");
    TSetupData from;
    from.GridOddRowColor = 0x111111;
    const TSetupData got = Load(from);
    EXPECT_EQ(got.LimitRows, c.limitRows) << "value " << c.value;
    EXPECT_EQ(got.GridOddRowColor, c.oddRowColor) << "value " << c.value;
  }
}

TEST_F(SettingsTest, OnlyTheKeyOfThisBuildsWidthSwitchesTheClientLibrary) {
  const bool is64 = sizeof(void*) == 8;
  struct Case {
    const char* line;
    bool expected;
  };
  const Case cases[] = {
      {"LoadEmbeddedDLL=1", false},
      {"LoadEmbeddedDLL_x64=1", is64},
      {"LoadEmbeddedDLL_x86=1", !is64},
      {"loadembeddeddll_X64=1", is64},
  };
  for (const auto& c : cases) {
    WritePluginIni(std::string("[Tarnwick]\n") + c.line + "\n");
    EXPECT_EQ(Load().LoadEmbeddedDLL, c.expected) << c.line;
  }
}

TEST_F(SettingsTest, SectionAndKeysMatchInAnyLetterCase) {
  for (const char* section : {"[tarnwick]", "[TARNWICK]", "[ TarnWick ]"}) {
    WritePluginIni(std::string(section) + "\nblobastextlimit=33\nFONTNAME=Tahoma\n");
    const TSetupData d = Load();
    EXPECT_EQ(d.BlobAsTextLimit, 33) << section;
    EXPECT_EQ(Show(d.FontName), "Tahoma") << section;
  }
  WritePluginIni("[Tarnwick2]\nBlobAsTextLimit=33\n[Other]\nBlobAsTextLimit=34\n");
  EXPECT_EQ(Load().BlobAsTextLimit, 150);
}

TEST_F(SettingsTest, ThePluginsFileWinsOverTheHostsFile) {
  WriteHostIni("[Tarnwick]\nFontName=Host\nFontSize=9\nLimitRows=1\n");
  WritePluginIni("[Tarnwick]\nFontName=Plugin\n");
  EXPECT_EQ(Show(settings::GetSettingsFileName()), Show(Str(plugin_ / "Tarnwick.ini")));
  const TSetupData d = Load();
  EXPECT_EQ(Show(d.FontName), "Plugin");
  EXPECT_EQ(d.FontSize, 0) << "a key only the host's file holds must not be read";
  EXPECT_EQ(d.LimitRows, 10000);
}

TEST_F(SettingsTest, WithoutThePluginsFileTheHostsFileIsRead) {
  // No file anywhere and no host name: the plug-in's name all the same, and the defaults.
  EXPECT_EQ(Show(settings::GetSettingsFileName()), Show(Str(plugin_ / "Tarnwick.ini")));
  EXPECT_TRUE(Load() == settings::SetDefaultSettings());
  EXPECT_FALSE(fs::exists(plugin_ / "Tarnwick.ini")) << "loading must never create the file";

  WriteHostIni("[Lister]\nFontSize=11\n[Tarnwick]\nFontSize=12\nUser=host user\n");
  EXPECT_EQ(Show(settings::GetSettingsFileName()), Show(settings::HostIniFileName));
  const TSetupData d = Load();
  EXPECT_EQ(d.FontSize, 12);
  EXPECT_EQ(Show(d.User), "host user");

  // A host file without a "Tarnwick" section: every field keeps its value (the colours
  // excepted, which fall back to their constants).
  WriteHostIni("[Lister]\nFontSize=11\nLimitRows=1\n");
  TSetupData expected = Changed();
  expected.GridOddRowColor = 0xF4F4F4;
  expected.GridEvenRowColor = 0xFFFFFF;
  EXPECT_TRUE(Load(Changed()) == expected);

  // A folder called "Tarnwick.ini" is no settings file.
  fs::create_directory(plugin_ / "Tarnwick.ini");
  EXPECT_EQ(Show(settings::GetSettingsFileName()), Show(settings::HostIniFileName));
}

TEST_F(SettingsTest, FontNameAndLoginAreTakenAsWritten) {
  struct Case {
    const char* lines;
    const char* fontName;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"FontName=\nUser=\nPassword=\n", "", "", ""},
      {"Other=1\n", "Courier", "someone", "secret"},
      {"FontName=\"  Lucida Console  \"\nPassword='  x  '\n", "  Lucida Console  ", "someone",
       "  x  "},
      {"FontName=  Arial  \nUser= sysdba \n", "Arial", "sysdba", "secret"},
      // Without a byte-order mark the file is text in the ANSI code page (1252 here), as the
      // plug-in reads it on Windows: UTF-8 bytes give "CafÃ©".
      {"FontName=Caf\xC3\xA9\nPassword=\xE9t\xE9\n", "Caf\xC3\x83\xC2\xA9", "someone",
       "\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) {
    WritePluginIni(std::string("[Tarnwick]\n") + c.lines);
    const TSetupData d = Load(Changed());
    EXPECT_EQ(Show(d.FontName), c.fontName) << c.lines;
    EXPECT_EQ(Show(d.User), c.user) << c.lines;
    EXPECT_EQ(Show(d.Password), c.password) << c.lines;
  }
}

TEST_F(SettingsTest, TheFileReadsInItsEncodingAsOnWindows) {
  // The font name "Café Ŝ" in each encoding a user's editor may save: with a byte-order mark
  // the file reads as written; without one in the ANSI code page of the system, where UTF-8
  // bytes read as the characters of their single bytes.
  struct Case {
    const char* what;
    unsigned codePage;
    std::string bytes;
    const char* fontName;
  };
  auto utf16 = [](const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return out;
  };
  const Case cases[] = {
      {"UTF-8 with BOM", 1252, "\xEF\xBB\xBF[Tarnwick]\r\nFontName=Caf\xC3\xA9 \xC5\x9C\r\n",
       "Caf\xC3\xA9 \xC5\x9C"},
      {"UTF-16LE with BOM", 1252, utf16(u"[Tarnwick]\r\nFontName=Caf\u00e9 \u015c\r\n"),
       "Caf\xC3\xA9 \xC5\x9C"},
      {"UTF-8 without BOM, 1252", 1252, "[Tarnwick]\r\nFontName=Caf\xC3\xA9\r\n", "Caf\xC3\x83\xC2\xA9"},
      {"UTF-8 without BOM, 1251", 1251, "[Tarnwick]\r\nFontName=Caf\xC3\xA9\r\n", "Caf\xD0\x93\xC2\xA9"},
      {"ANSI 1252", 1252, "[Tarnwick]\r\nFontName=Caf\xE9\r\n", "Caf\xC3\xA9"},
      {"ANSI 1251", 1251, "[Tarnwick]\r\nFontName=\xD8\xF0\xE8\xF4\xF2\r\n",
       "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82"},  // "Шрифт"
  };
  for (const auto& c : cases) {
    os::sim::SetAnsiCodePage(c.codePage);
    WritePluginIni(c.bytes);
    EXPECT_EQ(Show(Load().FontName), c.fontName) << c.what;
  }
}

TEST_F(SettingsTest, ADamagedFileLoadsWhatCanBeRead) {
  // Random bytes around a good section: the keys of the section are read, the rest keep their
  // values.
  std::mt19937 random(2024);
  std::string garbage(32 * 1024, '\0');
  for (auto& b : garbage) b = static_cast<char>(random() & 0xFF);
  WritePluginIni(garbage + "\n[Tarnwick]\nFontSize=14\nLimitRows=\x01\x02\nUseRowLimit=\xFF\n" +
                 garbage);
  TSetupData d = Load();
  EXPECT_EQ(d.FontSize, 14);
  EXPECT_EQ(d.LimitRows, 10000);
  EXPECT_FALSE(d.UseRowLimit);

  // Nothing but garbage: every field keeps its default.
  WritePluginIni(garbage);
  EXPECT_TRUE(Load() == settings::SetDefaultSettings());

  // A line of several megabytes: the font name is cut at 2047 characters, the keys after it are
  // still read.
  const std::string huge(6 * 1024 * 1024, 'F');
  WritePluginIni("[Tarnwick]\nFontName=" + huge + "\nGridShowFilter=" + huge + "\nFontSize=8");
  d = Load();
  EXPECT_EQ(d.FontName.size(), 2047u);
  EXPECT_EQ(d.GridShowFilter, 1);
  EXPECT_EQ(d.FontSize, 8);
}

TEST_F(SettingsTest, ModuleFolderAndFileTests) {
  EXPECT_EQ(os::PathDelimiter(), u'/');
  // Set without its separator, the folder is reported with it.
  os::sim::SetModuleFolder(Str(root_ / "plugin"));
  EXPECT_EQ(Show(os::ModuleFolder()), (root_ / "plugin").string() + "/");
  // The default is the folder of the file holding the code: this test program.
  os::sim::SetModuleFolder(u"");
  const String folder = os::ModuleFolder();
  EXPECT_EQ(Show(folder), fs::canonical("/proc/self/exe").parent_path().string() + "/");

  WriteFile(root_ / "file.ini", "x");
  EXPECT_TRUE(os::FileExists(Str(root_ / "file.ini")));
  EXPECT_FALSE(os::FileExists(Str(root_ / "none.ini")));
  EXPECT_FALSE(os::FileExists(Str(plugin_)));
  EXPECT_FALSE(os::FileExists(u""));
}

}  // namespace
