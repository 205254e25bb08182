// The exported functions that need no database: the detect string and the hand-over of the
// host's settings file.
#include <cstring>

#include "e2e_fixture.h"

namespace e2e {
namespace {

// ListGetDetectString writes at most size-1 characters and then a NUL. The full string is 32
// characters: size 33 holds all of it, size 32 drops the final quote, size 10 keeps the first 9
// characters, and size 1 gives only the NUL.
TEST(DetectString, IsCutToTheBufferSizeAndAlwaysEnded) {
  struct Case {
    int size;
    std::string expected;
  };
  const Case cases[] = {
      {100, "EXT=\"FDB\" | EXT=\"GDB\" | EXT=\"IB\""},
      {33, "EXT=\"FDB\" | EXT=\"GDB\" | EXT=\"IB\""},
      {32, "EXT=\"FDB\" | EXT=\"GDB\" | EXT=\"IB"},
      {10, "EXT=\"FDB\""},
      {1, ""},
  };
  for (const Case& c : cases) {
    char buffer[128];
    // The '#' fill shows which bytes were written.
    std::memset(buffer, '#', sizeof buffer);
    ListGetDetectString(buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.expected) << "size " << c.size;
    // Nothing after the terminating NUL is touched.
    EXPECT_EQ(buffer[c.expected.size() + 1], '#') << "size " << c.size;
  }
  // A size of zero or below writes nothing at all, not even a NUL.
  char untouched[4] = {'#', '#', '#', '#'};
  ListGetDetectString(untouched, 0);
  ListGetDetectString(untouched, -5);
  EXPECT_EQ(std::string(untouched, 4), "####");
  ListGetDetectString(nullptr, 10);  // no crash
}

// Fixture that passes ListSetDefaultParams a record filled the way the host would fill it.
class DefaultParams : public ViewerTest {
 protected:
  // ListSetDefaultParams with the field filled from `name` (at most 260 bytes, NUL after when
  // shorter).
  static void SetDefaultParams(const std::string& name) {
    // The braces zero the whole record, and those zeros are the NUL after a shorter name. A name
    // of kMaxPath bytes or more fills the field with no NUL at all.
    plugin::ListDefaultParamStruct dps{};
    dps.size = sizeof dps;
    std::memcpy(dps.DefaultIniName, name.data(), std::min<std::size_t>(name.size(), plugin::kMaxPath));
    ListSetDefaultParams(&dps);
  }
};

// A blank or whitespace-only name keeps the earlier host file name but still reads the settings
// again, which is why LimitRows follows the rewritten file from 77 to 88.
TEST_F(DefaultParams, BlankNameKeepsTheHostFileAndStillReadsAgain) {
  const std::string host = module_->File("host.ini");
  WriteFile(host, "[Tarnwick]\nLimitRows=77\n");
  SetDefaultParams(host);
  EXPECT_EQ(U8(settings::HostIniFileName), host);
  EXPECT_EQ(settings::GlobalSetupData.LimitRows, 77);

  WriteFile(host, "[Tarnwick]\nLimitRows=88\n");
  for (const std::string blank : {"", "   ", " \t\r\n "}) {
    SetDefaultParams(blank);
    EXPECT_EQ(U8(settings::HostIniFileName), host) << "[" << blank << "]";
  }
  EXPECT_EQ(settings::GlobalSetupData.LimitRows, 88);
}

TEST_F(DefaultParams, NameIsKeptUntrimmedAndReadFromTheAnsiCodePage) {
  SetDefaultParams(" C:\\Total Commander\\wincmd.ini");
  EXPECT_EQ(U8(settings::HostIniFileName), " C:\\Total Commander\\wincmd.ini");
  SetDefaultParams("C:\\Programme\\Caf\xE9\\wincmd.ini");  // é in code page 1252
  EXPECT_EQ(U8(settings::HostIniFileName), "C:\\Programme\\Caf\xC3\xA9\\wincmd.ini");
}

TEST_F(DefaultParams, FieldWithoutNulIsReadTo260BytesAndNoFurther) {
  // The 'Z' bytes after the record would show up in the name if it were read past the 260 bytes of
  // 'a'.
  struct {
    plugin::ListDefaultParamStruct dps;
    char after[16];
  } memory;
  std::memset(&memory, 'Z', sizeof memory);
  std::memset(memory.dps.DefaultIniName, 'a', plugin::kMaxPath);
  ListSetDefaultParams(&memory.dps);
  EXPECT_EQ(U8(settings::HostIniFileName), std::string(260, 'a'));
}

TEST_F(DefaultParams, ReadingAgainGoesOnTopOfTheValuesThere) {
  WriteFile(module_->File("Tarnwick.ini"), "[Tarnwick]\nUseRowLimit=1\n");
  // The file sets only UseRowLimit, so LimitRows keeping 5 shows that values missing from the file
  // are not reset.
  settings::GlobalSetupData.LimitRows = 5;  // as an earlier read may have left it
  SetDefaultParams("");
  EXPECT_TRUE(settings::GlobalSetupData.UseRowLimit);
  EXPECT_EQ(settings::GlobalSetupData.LimitRows, 5);
}

TEST_F(DefaultParams, PluginFileWinsOverTheHostFile) {
  const std::string host = module_->File("host.ini");
  WriteFile(host, "[Tarnwick]\nLimitRows=11\nFontSize=9\n");
  SetDefaultParams(host);
  EXPECT_EQ(settings::GlobalSetupData.LimitRows, 11);
  EXPECT_EQ(settings::GlobalSetupData.FontSize, 9);

  // The reset brings FontSize back to 0, so a 9 after the next read could only come from the host
  // file.
  settings::GlobalSetupData = settings::SetDefaultSettings();
  WriteFile(module_->File("Tarnwick.ini"), "[Tarnwick]\nLimitRows=22\n");
  // Once Tarnwick.ini exists beside the module, a blank name reads it in place of the host file.
  SetDefaultParams("");
  EXPECT_EQ(settings::GlobalSetupData.LimitRows, 22);
  EXPECT_EQ(settings::GlobalSetupData.FontSize, 0) << "the host's file is not read any more";
}

TEST_F(DefaultParams, NullRecordAndUnreadableFileChangeNothing) {
  // The whole record is compared, so neither a null record nor a name in a missing folder may
  // change any setting.
  const settings::TSetupData before = settings::GlobalSetupData;
  ListSetDefaultParams(nullptr);
  SetDefaultParams(module_->File("no-such-folder/host.ini"));
  EXPECT_TRUE(settings::GlobalSetupData == before);
}

}  // namespace
}  // namespace e2e
