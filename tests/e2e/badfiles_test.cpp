// Bad input through the exported functions, as the host hands it over: database files that are
// no database, damaged ones, one of another on-disk version, one that a server holds, client
// libraries that cannot serve, and settings files full of rubbish. Every case ends in the
// host's hands with no crash, no window left over, the message the user is owed (or none), and
// the same host window opens a good file next; a viewer that was handed the bad file by
// ListLoadNextW reports the failure and takes a good file again.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "e2e_fixture.h"
#include "support/exportread.h"
#include "support/filebytes.h"
#include "support/fbserver.h"
#include "ui/inifile.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using testsupport::Get16;
using testsupport::RandomBytes;

// What the user saw of one load.
struct Outcome {
  bool opened = false;
  std::vector<std::string> boxes;  // "caption|text"
};

class BadFiles : public ViewerTest {
 protected:
  // A real database (one table, rows enough for data pages of their own), closed, and its bytes.
  void MakeGood() {
    good_ = &Database({"create table T (ID integer, NAME varchar(200))",
                       "execute block as declare i integer = 0; begin while (i < 300) do begin "
                       "insert into T values (:i, lpad('', 200, 'x')); i = i + 1; end end"});
    good_->Disconnect();
    goodBytes_ = twtest::ReadFileBytes(good_->PathUtf8());
    ASSERT_GT(goodBytes_.size(), 4096u);
    pageSize_ = Get16(goodBytes_, 16);  // the header page: page size, then on-disk version
    ASSERT_TRUE(pageSize_ == 4096 || pageSize_ == 8192 || pageSize_ == 16384) << pageSize_;
    ASSERT_EQ(goodBytes_.size() % pageSize_, 0u);
  }

  // The load of `file` into a new host window, checked for what every failed load must leave.
  Outcome LoadInNewHost(const String& file, const std::string& what) {
    os::sim::Reset();
    const os::Handle host = Host();
    const int forms = ui::Screen->FormCount();
    const int components = ui::Application->ComponentCount();
    Outcome out;
    const os::Handle v = Load(host, file);
    out.opened = v != 0;
    out.boxes = BoxTexts();
    if (!out.opened) {
      EXPECT_TRUE(os::sim::Children(host).empty()) << what << ": a window left in the host";
      EXPECT_EQ(ui::Screen->FormCount(), forms) << what;
      EXPECT_EQ(ui::Application->ComponentCount(), components) << what;
    }
    EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default) << what;
    // The same host window opens the good file next.
    os::sim::Reset();
    const os::Handle next = Load(host, good_->Path());
    EXPECT_NE(next, 0u) << what << ": the good file after it";
    if (next) {
      EXPECT_EQ(Status(*Form(next)), "Table: 1/1,  Records: 300/300,  Fields: 2/2") << what;
      Close(next);
    }
    return out;
  }

  // A viewer of the good file is handed `file` with ListLoadNextW, then the good file again.
  void LoadNextInto(const String& file, const std::string& what) {
    const os::Handle host = Host();
    const os::Handle v = Load(host, good_->Path());
    ASSERT_NE(v, 0u) << what;
    os::sim::Reset();
    EXPECT_EQ(LoadNext(host, v, file), plugin::LISTPLUGIN_ERROR) << what;
    EXPECT_TRUE(os::IsWindow(v)) << what;
    EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default) << what;
    EXPECT_EQ(LoadNext(host, v, good_->Path()), plugin::LISTPLUGIN_OK) << what;
    EXPECT_EQ(Status(*Form(v)), "Table: 1/1,  Records: 300/300,  Fields: 2/2") << what;
    Close(v);
  }

  twtest::TempDatabase* good_ = nullptr;
  std::string goodBytes_;
  std::size_t pageSize_ = 0;
};

// The login dialog comes after the first connect fails; it is answered with OK and the same
// values, so that the second connect's error reaches the open-error box as a user sees it.
TEST_F(BadFiles, DatabaseFiles) {
  MakeGood();
  // A page of T's rows: a data page (type 5) whose relation (after the page header and the
  // page's sequence number) is T's.
  std::size_t dataPage = 0;
  {
    const auto ids = Names(good_->Connection(),
                           "select rdb$relation_id as name from rdb$relations where "
                           "rdb$relation_name = 'T'");
    good_->Disconnect();
    ASSERT_EQ(ids.size(), 1u);
    const auto relation = static_cast<std::uint16_t>(std::stoul(ids[0]));
    for (std::size_t p = 1; p * pageSize_ < goodBytes_.size() && !dataPage; ++p)
      if (goodBytes_[p * pageSize_] == 5 && Get16(goodBytes_, p * pageSize_ + 20) == relation)
        dataPage = p;
    ASSERT_GT(dataPage, 0u) << "no data page of T found";
  }
  const twtest::TempFolder folder;
  auto file = [&](const std::string& name, const std::string& bytes) {
    return folder.WriteFile(name, bytes);
  };
  auto patched = [&](std::size_t at, const std::string& bytes) {
    std::string b = goodBytes_;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  const std::uint16_t ods = Get16(goodBytes_, 18);
  std::string otherOds;
  otherOds.push_back(static_cast<char>((ods & 0x8000 ? 0x800B : 11) & 0xFF));
  otherOds.push_back(static_cast<char>((ods & 0x8000 ? 0x800B : 11) >> 8));
  fs::create_directory(folder.File("x.fdb"));

  struct Case {
    std::string what;
    std::string path;
    std::string box;  // what the open-error box says (a part of it); "" for no box
    bool opens = false;
  };
  const Case cases[] = {
      {"zero bytes", file("zero.fdb", ""), "File size is less than expected"},
      {"random bytes", file("random.fdb", RandomBytes(64 * 1024, 1)), "is not a valid database"},
      {"a text file named .fdb", file("text.fdb", "CREATE TABLE T (ID INTEGER);\r\n"),
       "File size is less than expected"},
      {"a folder named x.fdb", folder.File("x.fdb"), "Is a directory"},
      {"truncated to half", file("half.fdb", goodBytes_.substr(0, goodBytes_.size() / 2)),
       "File size is less than expected"},
      {"truncated to one page", file("page.fdb", goodBytes_.substr(0, pageSize_)),
       "File size is less than expected"},
      {"header page overwritten",
       file("header.fdb", patched(0, RandomBytes(pageSize_, 2))), "is not a valid database"},
      // The connect works; the first table cannot be read: no message, the load fails.
      {"a data page of the table overwritten",
       file("data.fdb", patched(dataPage * pageSize_, RandomBytes(pageSize_, 3))), ""},
      {"another on-disk structure version", file("ods.fdb", patched(18, otherOds)),
       "unsupported on-disk structure"},
  };
  for (const Case& c : cases) {
    RecordLogins(true);
    const Outcome o = LoadInNewHost(W(c.path), c.what);
    std::printf("[ case ] %-40s opened=%d boxes=%zu %s\n", c.what.c_str(), o.opened,
                o.boxes.size(), o.boxes.empty() ? "" : o.boxes[0].c_str());
    EXPECT_EQ(o.opened, c.opens) << c.what;
    if (c.box.empty()) {
      EXPECT_TRUE(o.boxes.empty()) << c.what << ": " << o.boxes[0];
    } else {
      ASSERT_EQ(o.boxes.size(), 1u) << c.what;
      EXPECT_EQ(o.boxes[0].rfind("Tarnwick|", 0), 0u) << c.what << ": " << o.boxes[0];
      EXPECT_NE(o.boxes[0].find(c.box), std::string::npos) << c.what << ": " << o.boxes[0];
    }
    RecordLogins(false);
    LoadNextInto(W(c.path), c.what);
  }
}

// A database that a running server holds open: the embedded engine of the viewer cannot open
// the file beside it.
TEST_F(BadFiles, DatabaseHeldByAServer) {
  MakeGood();
  testsupport::FirebirdServer* server = nullptr;
  try {
    server = &testsupport::FirebirdServer::Shared();
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no test server: " << e.what();
  }
  const std::string path =
      server->CreateDatabase("held.fdb", {"create table T (ID integer)", "insert into T values (1)"});
  data::TZConnection holder(nullptr);
  holder.SetDatabase(W(server->ConnectionString(path)));
  holder.SetUser(W(server->User()));
  holder.SetPassword(W(server->Password()));
  holder.Connect();
  RecordLogins(true);
  const Outcome o = LoadInNewHost(W(path), "held by a server");
  std::printf("[ case ] %-40s opened=%d boxes=%zu %s\n", "held by a server", o.opened,
              o.boxes.size(), o.boxes.empty() ? "" : o.boxes[0].c_str());
  EXPECT_FALSE(o.opened);
  ASSERT_EQ(o.boxes.size(), 1u);
  EXPECT_EQ(o.boxes[0].rfind("Tarnwick|", 0), 0u) << o.boxes[0];
  RecordLogins(false);
  LoadNextInto(W(path), "held by a server");
  holder.Disconnect();
}

// A file that the user may not read. The test runs the load again in a program of its own under
// an unprivileged user when it runs as root, who may read everything.
TEST_F(BadFiles, UnreadableFile) {
  if (const char* child = std::getenv("TW_UNREADABLE_CASE")) {
    // The program started below: the file and the good database are named by the parent.
    const std::string bad = child, goodPath = std::getenv("TW_UNREADABLE_GOOD");
    RecordLogins(true);
    const os::Handle host = Host();
    EXPECT_EQ(Load(host, W(bad)), 0u);
    ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Tarnwick|", 0), 0u) << BoxTexts()[0];
    EXPECT_NE(BoxTexts()[0].find("Permission denied"), std::string::npos) << BoxTexts()[0];
    EXPECT_TRUE(os::sim::Children(host).empty());
    os::sim::Reset();
    RecordLogins(false);
    const os::Handle v = Load(host, W(goodPath));
    ASSERT_NE(v, 0u) << "the good file after it";
    EXPECT_EQ(LoadNext(host, v, W(bad)), plugin::LISTPLUGIN_ERROR);
    EXPECT_EQ(LoadNext(host, v, W(goodPath)), plugin::LISTPLUGIN_OK);
    EXPECT_EQ(Status(*Form(v)), "Table: 1/1,  Records: 1/1,  Fields: 1/1");
    return;
  }
  if (geteuid() != 0) {
    auto& db = Database({"create table T (ID integer)", "insert into T values (1)"});
    db.Disconnect();
    const std::string bad = module_->File("unreadable.fdb");
    fs::copy_file(db.PathUtf8(), bad);
    ASSERT_EQ(chmod(bad.c_str(), 0), 0);
    RecordLogins(true);
    const os::Handle host = Host();
    EXPECT_EQ(Load(host, W(bad)), 0u);
    ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("Permission denied"), std::string::npos) << BoxTexts()[0];
    RecordLogins(false);
    EXPECT_NE(Load(host, db.Path()), 0u);
    return;
  }
  // As root: a folder that the unprivileged user owns holds everything the program needs, its
  // own temporary folders and the engine's lock files included.
  constexpr uid_t kNobody = 65534;
  char base[] = "/tmp/tarnwick-unreadable-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const std::string root = base;
  struct Cleanup {
    std::string path;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } cleanup{root};
  auto& db = Database({"create table T (ID integer)", "insert into T values (1)"});
  db.Disconnect();
  const std::string goodPath = root + "/good.fdb", bad = root + "/unreadable.fdb";
  fs::copy_file(db.PathUtf8(), goodPath);
  fs::copy_file(db.PathUtf8(), bad);
  fs::create_directory(root + "/tmp");
  fs::create_directory(root + "/lock");
  for (const std::string& p : {root, goodPath, root + "/tmp", root + "/lock"})
    ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0) << p;
  ASSERT_EQ(chmod(bad.c_str(), 0600), 0);  // root's own, for root alone
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(90);
    const std::string filter = "--gtest_filter=BadFiles.UnreadableFile";
    const std::string envCase = "TW_UNREADABLE_CASE=" + bad;
    const std::string envGood = "TW_UNREADABLE_GOOD=" + goodPath;
    const std::string envTmp = "TMPDIR=" + root + "/tmp";
    const std::string envLock = "FIREBIRD_LOCK=" + root + "/lock";
    const std::string envHome = "HOME=" + root;
    char* argv[] = {const_cast<char*>("test_e2e"), const_cast<char*>(filter.c_str()), nullptr};
    char* envp[] = {const_cast<char*>(envCase.c_str()), const_cast<char*>(envGood.c_str()),
                    const_cast<char*>(envTmp.c_str()),  const_cast<char*>(envLock.c_str()),
                    const_cast<char*>(envHome.c_str()), const_cast<char*>("PATH=/usr/bin:/bin"),
                    nullptr};
    execve("/proc/self/exe", argv, envp);
    _exit(91);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (90: no user change, 91: "
                                       "no program)";
}

// Client libraries that cannot serve: none under the default name, a file that is no library,
// a library of the other width. The open-error box names the library and the system's reason.
TEST_F(BadFiles, ClientLibraries) {
  MakeGood();
  const std::string sub = module_->File("EmbeddedDLL_x64");
  fs::create_directories(sub);
  // A 32-bit library of the machine's, when it has one.
  std::string otherWidth;
  for (const char* dir : {"/usr/lib/i386-linux-gnu", "/lib32", "/usr/lib32"}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || name.find(".so") == std::string::npos) continue;
      const std::string head = twtest::ReadFileBytes(entry.path().string()).substr(0, 5);
      if (head == std::string("\x7F" "ELF\x01", 5)) {
        otherWidth = entry.path().string();
        break;
      }
    }
    if (!otherWidth.empty()) break;
  }
  struct Case {
    std::string what;
    std::string settings;
    std::function<void()> arrange;
    std::string box;
  };
  const Case cases[] = {
      {"missing", "", [] { os::sim::SetDefaultClientLibraryName(u"libfbclient-missing.so.2"); },
       "Cannot load the database client library \"libfbclient-missing.so.2\""},
      {"a file that is no library", "LoadEmbeddedDLL_x64=1\n",
       [&] { WriteFile(sub + "/gds32.dll", "MZ this is no library\r\n"); },
       "Cannot load the database client library \"" + sub + "/gds32.dll\""},
      {"a library of the other width", "LoadEmbeddedDLL_x64=1\n",
       [&] {
         if (!otherWidth.empty()) fs::copy_file(otherWidth, sub + "/gds32.dll",
                                                fs::copy_options::overwrite_existing);
       },
       "Cannot load the database client library \"" + sub + "/gds32.dll\""},
  };
  for (const Case& c : cases) {
    if (c.what == "a library of the other width" && otherWidth.empty()) {
      std::printf("[ skip ] %s: this machine has no 32-bit library to try\n", c.what.c_str());
      continue;
    }
    Settings(c.settings);
    c.arrange();
    RecordLogins(true);
    os::sim::Reset();
    const os::Handle host = Host();
    const int forms = ui::Screen->FormCount();
    EXPECT_EQ(Load(host, good_->Path()), 0u) << c.what;
    EXPECT_TRUE(os::sim::Children(host).empty()) << c.what;
    EXPECT_EQ(ui::Screen->FormCount(), forms) << c.what;
    ASSERT_EQ(os::sim::MessageBoxes().size(), 1u) << c.what;
    std::printf("[ case ] %-40s %s\n", c.what.c_str(), BoxTexts()[0].c_str());
    EXPECT_EQ(BoxTexts()[0].rfind("Tarnwick|" + c.box, 0), 0u) << c.what << ": " << BoxTexts()[0];
    // The library put right, the same host opens the file.
    os::sim::SetDefaultClientLibraryName(u"");
    fs::remove(sub + "/gds32.dll");
    Settings("");
    RecordLogins(false);
    const os::Handle v = Load(host, good_->Path());
    EXPECT_NE(v, 0u) << c.what;
    if (v) Close(v);
  }
  os::sim::SetDefaultClientLibraryName(u"");
}

// Settings files full of rubbish: the viewer starts with what could be read and the defaults
// for the rest, and opens the file.
TEST_F(BadFiles, SettingsFiles) {
  MakeGood();
  const std::string line8mb(8 * 1024 * 1024, 'x');
  const settings::TSetupData defaults = settings::SetDefaultSettings();
  struct Case {
    std::string what;
    std::string bytes;
    std::function<void(settings::TSetupData&)> expect;  // applied to the defaults
  };
  const Case cases[] = {
      {"binary garbage", RandomBytes(256 * 1024, 4), [](settings::TSetupData&) {}},
      {"binary garbage after the section", "[Tarnwick]\r\n" + RandomBytes(256 * 1024, 5),
       [](settings::TSetupData&) {}},
      {"8 MB lines",
       "[Tarnwick]\r\nFontName=" + line8mb + "\r\nUser=" + line8mb + "\r\n" + line8mb +
           "\r\nShowTablesPanel=1\r\n",
       [](settings::TSetupData& d) {
         d.FontName = String(ui::TIniFile::MaxValueLength, u'x');
         d.User = String(ui::TIniFile::MaxValueLength, u'x');
         d.ShowTablesPanel = true;
       }},
      {"every number out of range",
       "[Tarnwick]\nBlobAsTextLimit=256\nLimitRows=2147483648\nGridShowFilter=-2147483649\n"
       "FontSize=0x100000000\nGridOddRowColor=$FFFFFFFFF\nGridEvenRowColor=99999999999999999999\n"
       "ShowTablesPanel=4294967296\nUseRowLimit=1\n",
       [](settings::TSetupData& d) { d.UseRowLimit = true; }},
      {"numbers in range that make no sense",
       "[Tarnwick]\nLimitRows=-5\nUseRowLimit=1\nGridShowFilter=7\nFontSize=-2147483648\n"
       "BlobAsTextLimit=-2147483648\n",
       [](settings::TSetupData& d) {
         d.LimitRows = -5;
         d.UseRowLimit = true;
         d.GridShowFilter = 7;
         d.FontSize = -2147483647 - 1;
       }},
      {"a byte-order mark in the middle",
       "[Tarnwick]\r\nShowTablesPanel=1\r\n\xEF\xBB\xBF" "AddSystemTables=1\r\nDrawNullText=0\r\n",
       [](settings::TSetupData& d) {
         d.ShowTablesPanel = true;
         d.DrawNullText = false;
       }},
  };
  for (const Case& c : cases) {
    WriteFile(module_->File("Tarnwick.ini"), c.bytes);
    settings::GlobalSetupData = settings::SetDefaultSettings();
    plugin::ListDefaultParamStruct dps{};
    ListSetDefaultParams(&dps);
    settings::TSetupData expected = defaults;
    c.expect(expected);
    EXPECT_TRUE(settings::GlobalSetupData == expected) << c.what;
    os::sim::Reset();
    // A user name the engine refuses brings the login dialog; the user answers it.
    auto& logins = RecordLogins(true, [](String& user, String&) { user = u"SYSDBA"; });
    const os::Handle host = Host();
    const os::Handle v = Load(host, good_->Path());
    EXPECT_NE(v, 0u) << c.what;
    EXPECT_EQ(logins.size(), c.what == "8 MB lines" ? 1u : 0u) << c.what;
    if (!logins.empty()) {
      EXPECT_EQ(logins[0].user.size(), ui::TIniFile::MaxValueLength) << c.what;
    }
    EXPECT_TRUE(os::sim::MessageBoxes().empty()) << c.what << ": " << BoxTexts()[0];
    if (v) {
      std::printf("[ case ] %-40s %s\n", c.what.c_str(), Status(*Form(v)).c_str());
      Close(v);
    }
  }
}

}  // namespace
}  // namespace e2e
