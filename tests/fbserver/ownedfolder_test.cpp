// The tests' temporary folders: named after the process that made them, removed by it, and
// swept by a later process only once their owner has ended, never while it runs.
#include "support/ownedfolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/tempdb.h"

namespace {

namespace fs = std::filesystem;

// The tests below run in a temporary folder of their own ($TMPDIR pointed at it).
class OwnedFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    hadTmpdir_ = old != nullptr;
    if (old) oldTmpdir_ = old;
    std::string pattern = (fs::temp_directory_path() / "tw-ownedfolder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("TMPDIR", root_.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmpdir_) setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    else unsetenv("TMPDIR");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The pid of a process that has ended.
  static pid_t EndedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
  }

  std::string root_;
  bool hadTmpdir_ = false;
  std::string oldTmpdir_;
};

TEST_F(OwnedFolders, OnlyFoldersOfEndedProcessesAreOrphaned) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string self = std::to_string(getpid());
  struct Case {
    std::string name;
    bool folder;
    bool orphaned;
  };
  const Case cases[] = {
      {"tarnwick-test-" + ended + "-a1B2c3", true, true},
      {"tarnwick-test-" + self + "-a1B2c3", true, false},  // this process
      {"tarnwick-test-1-a1B2c3", true, false},             // init: runs, under any user
      {"tarnwick-test-" + ended + "-x", false, false},     // a file, not a folder
      {"tarnwick-test-" + ended, true, false},             // no pid-random form
      {"tarnwick-test-123456789012", true, false},         // an older name: a random number
      {"tarnwick-test-99999999999999999999-x", true, false},
      {"tarnwick-test--x", true, false},
      {"tarnwick-test-" + ended + "x-y", true, false},
      {"other-" + ended + "-a1B2c3", true, false},
  };
  for (const auto& c : cases) {
    if (c.folder) fs::create_directory(root_ + "/" + c.name);
    else std::ofstream(root_ + "/" + c.name) << "x";
  }
  std::vector<std::string> expected;
  for (const auto& c : cases)
    if (c.orphaned) expected.push_back(root_ + "/" + c.name);
  EXPECT_EQ(twtest::OrphanedFolders("tarnwick-test-"), expected);
}

TEST_F(OwnedFolders, MadeUnderThisProcessAndRemovedWithEverythingInIt) {
  const std::string path = twtest::MakeOwnedFolder("tarnwick-test-");
  const std::string start = root_ + "/tarnwick-test-" + std::to_string(getpid()) + "-";
  EXPECT_EQ(path.rfind(start, 0), 0u) << path;
  EXPECT_TRUE(twtest::OrphanedFolders("tarnwick-test-").empty());
  fs::create_directories(path + "/a/b");
  std::ofstream(path + "/a/b/file") << "x";
  fs::create_directory_symlink(root_, path + "/a/link");  // removed, not followed
  twtest::RemoveTree(path);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(root_));
}

// A database's folder goes with the object; one left by a process that ended is removed when
// the next temporary folder is made.
TEST_F(OwnedFolders, TempDatabaseFoldersDoNotOutliveTheirProcess) {
  std::string folder;
  {
    twtest::TempDatabase db;
    db.Exec("create table T (ID integer)");
    folder = db.Folder().Path();
    EXPECT_EQ(folder.rfind(root_ + "/tarnwick-test-" + std::to_string(getpid()) + "-", 0), 0u)
        << folder;
    EXPECT_TRUE(fs::exists(db.PathUtf8()));
  }
  EXPECT_FALSE(fs::exists(folder));

  const std::string left = root_ + "/tarnwick-test-" + std::to_string(EndedProcess()) + "-zZ9";
  fs::create_directory(left);
  std::ofstream(left + "/test.fdb") << "x";
  {
    twtest::TempFolder made;
    EXPECT_TRUE(fs::exists(made.Path()));
  }
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::is_empty(root_));
}

}  // namespace
