// The connect: the client library from the plug-in's subfolder and the DLL search folder around
// the connect, long file names, the login tried first and the open-error box.
#include "e2e_fixture.h"
#include "support/fbserver.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOneTable = {"create table T (ID integer)",
                                            "insert into T values (1)"};

class ClientLibrary : public ViewerTest {
 protected:
  std::string Subfolder() const { return module_->File("EmbeddedDLL_x64"); }
  // A real copy of the client library under the given name in the subfolder.
  std::string PutLibrary(const std::string& name) {
    fs::create_directories(Subfolder());
    const std::string target = Subfolder() + "/" + name;
    fs::copy_file(fs::canonical("/usr/lib/x86_64-linux-gnu/libfbclient.so.2"), target,
                  fs::copy_options::overwrite_existing);
    return target;
  }
};

TEST_F(ClientLibrary, SubfolderLibraryIsChosenAndTheSearchFolderReset) {
  ASSERT_EQ(sizeof(void*), 8u) << "the 64-bit build looks in EmbeddedDLL_x64";
  auto& db = Database(kOneTable);
  db.Disconnect();
  struct Case {
    std::vector<std::string> files;
    std::string chosen;
  };
  const Case cases[] = {
      {{"gds32.dll", "fbembed.dll"}, "gds32.dll"},
      {{"fbembed.dll"}, "fbembed.dll"},
      {{"gds32.dll"}, "gds32.dll"},
  };
  Settings("LoadEmbeddedDLL_x64=1\n");
  for (const Case& c : cases) {
    fs::remove_all(Subfolder());
    for (const auto& file : c.files) PutLibrary(file);
    os::SetDllDirectory(u"/a/folder/the/host/set");
    const os::Handle v = Load(Host(), db);
    ASSERT_NE(v, 0u) << c.chosen;
    TfmMain* f = Form(v);
    EXPECT_EQ(U8(f->ZConnection1->LibraryLocation()), Subfolder() + "/" + c.chosen);
    EXPECT_EQ(U8(f->ZConnection1->HostName()), "");
    EXPECT_EQ(U8(os::sim::DllDirectory()), "") << "reset after the connect";
    EXPECT_EQ(Status(*f), "Table: 1/1,  Records: 1/1,  Fields: 1/1");
    Close(v);
  }
}

// While the connect runs the search folder is the subfolder; a connect that fails resets it
// all the same.
TEST_F(ClientLibrary, SearchFolderIsSetAroundTheConnectOnly) {
  PutLibrary("gds32.dll");
  Settings("LoadEmbeddedDLL_x64=1\n");
  const std::string bad = module_->File("bad.fdb");
  WriteFile(bad, "not a database");
  std::vector<std::string> during;
  std::vector<std::string> library;
  data::LoginDialogProc = [&](const String&, String&, String&) {
    during.push_back(U8(os::sim::DllDirectory()));
    if (TfmMain* f = FormUnderConstruction()) library.push_back(U8(f->ZConnection1->LibraryLocation()));
    return true;  // try once more: it fails again
  };
  EXPECT_EQ(Load(Host(), W(bad)), 0u);
  EXPECT_EQ(during, std::vector<std::string>{Subfolder()});
  EXPECT_EQ(library, std::vector<std::string>{Subfolder() + "/gds32.dll"});
  EXPECT_EQ(U8(os::sim::DllDirectory()), "");
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u) << "the second connect's error";
  EXPECT_EQ(U8(os::sim::MessageBoxes()[0].caption), "Tarnwick");
}

// Neither file: the default client library and the form's host name, so the connect goes to a
// server on this machine.
TEST_F(ClientLibrary, NeitherFileKeepsTheDefaultLibraryAndLocalhost) {
  fs::create_directories(Subfolder());
  WriteFile(Subfolder() + "/readme.txt", "no library here");
  Settings("LoadEmbeddedDLL_x64=1\n");
  auto& db = Database(kOneTable);
  std::vector<std::string> seen;
  data::LoginDialogProc = [&](const String&, String&, String&) {
    if (TfmMain* f = FormUnderConstruction())
      seen.push_back("[" + U8(f->ZConnection1->LibraryLocation()) + "] [" +
                     U8(f->ZConnection1->HostName()) + "] [" + U8(os::sim::DllDirectory()) + "]");
    return false;
  };
  const os::Handle v = Load(Host(), db);
  if (v != 0) {
    // A database server runs on this machine and let the default login in.
    viewers_.push_back(v);
    EXPECT_EQ(U8(Form(v)->ZConnection1->HostName()), "localhost");
    EXPECT_EQ(U8(Form(v)->ZConnection1->LibraryLocation()), "");
  } else {
    EXPECT_EQ(seen, std::vector<std::string>{"[] [localhost] []"});
  }
  EXPECT_EQ(U8(os::sim::DllDirectory()), "");
}

TEST_F(ClientLibrary, SwitchOffUsesTheDefaultLibraryLocally) {
  PutLibrary("gds32.dll");  // there, but not asked for
  auto& db = Database(kOneTable);
  os::SetDllDirectory(u"/a/folder/the/host/set");
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(U8(Form(v)->ZConnection1->LibraryLocation()), "");
  EXPECT_EQ(U8(Form(v)->ZConnection1->HostName()), "");
  EXPECT_EQ(U8(os::sim::DllDirectory()), "") << "a folder the host had set is reset as well";
}

TEST(LongPathPrefix, Cases) {
  const std::string folder255 = "C:\\" + std::string(246, 'd') + "\\a.fdb";
  ASSERT_EQ(folder255.size(), 255u);
  const std::string local256 = "C:\\" + std::string(247, 'd') + "\\a.fdb";
  ASSERT_EQ(local256.size(), 256u);
  const std::string unc300 = "\\\\server\\share\\" + std::string(281, 'u') + ".fdb";
  ASSERT_EQ(unc300.size(), 300u);
  const std::string doubled = "C:\\" + std::string(150, 'x') + "\\\\" + std::string(150, 'y');
  struct Case {
    std::string what, in, out;
  };
  const Case cases[] = {
      {"short", "C:\\db\\a.fdb", "C:\\db\\a.fdb"},
      {"empty", "", ""},
      {"255 characters", folder255, folder255},
      {"256 characters", local256, "\\\\?\\" + local256},
      {"network name", unc300, "\\\\?\\UNC\\" + unc300.substr(2)},
      {"prefixed already", "\\\\?\\" + local256, "\\\\?\\" + local256},
      {"prefix inside", "C:\\" + std::string(300, 'p') + "\\\\?\\x", "C:\\" + std::string(300, 'p') + "\\\\?\\x"},
      {"network prefix already", "\\\\?\\UNC\\" + unc300.substr(2), "\\\\?\\UNC\\" + unc300.substr(2)},
      {"doubled backslash inside", doubled, "\\\\?\\" + doubled},
      {"lower-case drive letter", "d:\\" + std::string(300, 'w'), "\\\\?\\d:\\" + std::string(300, 'w')},
      // Names that are not Windows names mean something else with the prefix in front.
      {"Linux path", "/" + std::string(300, 'l'), "/" + std::string(300, 'l')},
      {"relative name", std::string(300, 'r') + "\\a.fdb", std::string(300, 'r') + "\\a.fdb"},
      {"drive without a backslash", "C:" + std::string(300, 'c'), "C:" + std::string(300, 'c')},
      {"forward slashes", "C:/" + std::string(300, 'f'), "C:/" + std::string(300, 'f')},
      {"server connection string", "db.example:/srv/" + std::string(300, 's'),
       "db.example:/srv/" + std::string(300, 's')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(viewer::AddLongPathPrefix(W(c.in))), c.out) << c.what;
}

// The name is what the connection, and so the login dialog, receives; a long Unix name opens.
TEST_F(ViewerTest, LongFileNamesOpen) {
  // A real database under a name of exactly 255 characters opens as it is.
  auto& db = Database(kOneTable);
  db.Disconnect();
  std::string folder = module_->Path() + "/";
  const std::size_t fill = 255 - folder.size() - std::string("/x.fdb").size();
  folder += std::string(fill, 'n');
  fs::create_directories(folder);
  const std::string name255 = folder + "/x.fdb";
  ASSERT_EQ(name255.size(), 255u);
  fs::copy_file(db.PathUtf8(), name255);
  const os::Handle v = Load(Host(), W(name255));
  ASSERT_NE(v, 0u);
  EXPECT_EQ(U8(TfmMainProbe::OpenedDatabase(*Form(v))), name255);
  Close(v);

  // A Unix name of 256 characters and more opens as it is too.
  for (const std::size_t length : {256u, 300u}) {
    const std::string name = folder + "/" + std::string(length - folder.size() - 5, 'x') + ".fdb";
    ASSERT_EQ(name.size(), length);
    fs::copy_file(db.PathUtf8(), name);
    auto& logins = RecordLogins(false);
    const os::Handle viewer = Load(Host(), W(name));
    ASSERT_NE(viewer, 0u) << length << " characters";
    EXPECT_TRUE(logins.empty());
    EXPECT_EQ(U8(TfmMainProbe::OpenedDatabase(*Form(viewer))), name);
    EXPECT_EQ(Status(*Form(viewer)), "Table: 1/1,  Records: 1/1,  Fields: 1/1");
    Close(viewer);
  }
}

// The login tried first is the one of the settings; the login dialog is handed the same.
class Login : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    try {
      server_ = &testsupport::FirebirdServer::Shared();
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no test server: " << e.what();
    }
    server_->ClearFailedLogins();
  }
  // A database on the test server, named as the client library reaches it.
  String ServerDatabase(const std::string& name) {
    const std::string path = server_->CreateDatabase(
        name, {"create table T (ID integer)", "insert into T values (1)"});
    return W(server_->ConnectionString(path));
  }
  testsupport::FirebirdServer* server_ = nullptr;
};

TEST_F(Login, SettingsLoginOpensWithoutTheDialog) {
  const String file = ServerDatabase("settings-login.fdb");
  Settings(std::string("User=SYSDBA\nPassword=") + testsupport::FirebirdServer::kPassword + "\n");
  auto& logins = RecordLogins(false);
  const os::Handle v = Load(Host(), file);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(logins.empty());
  EXPECT_EQ(Status(*Form(v)), "Table: 1/1,  Records: 1/1,  Fields: 1/1");
}

TEST_F(Login, RefusedLoginGoesToTheDialogPresetWithTheSameValues) {
  const String file = ServerDatabase("default-login.fdb");
  for (const std::string ini : {"", "User=reader\nPassword=secret\n"}) {
    Settings(ini);
    auto& logins = RecordLogins(false);
    EXPECT_EQ(Load(Host(), file), 0u);
    ASSERT_EQ(logins.size(), 1u) << ini;
    EXPECT_EQ(logins[0].database, U8(file));
    EXPECT_EQ(logins[0].user, ini.empty() ? "SYSDBA" : "reader");
    EXPECT_EQ(logins[0].password, ini.empty() ? "plumcider" : "secret");
    EXPECT_TRUE(os::sim::MessageBoxes().empty()) << "a cancelled dialog shows nothing";
    server_->ClearFailedLogins();
  }
  // The dialog's answer logs in.
  Settings("");
  RecordLogins(true, [](String& user, String& password) {
    user = u"SYSDBA";
    password = W(testsupport::FirebirdServer::kPassword);
  });
  const os::Handle v = Load(Host(), file);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(U8(Form(v)->ZConnection1->Password()), "plumcider")
      << "the dialog's answer serves that connect only";
}

TEST_F(Login, SecondConnectErrorShowsTheOpenErrorBox) {
  const String file = ServerDatabase("wrong-login.fdb");
  for (const bool show : {true, false}) {
    Settings(show ? "" : "ShowOpenError=0\n");
    os::sim::Reset();
    RecordLogins(true);  // OK with the refused values
    EXPECT_EQ(Load(Host(), file), 0u);
    if (show) {
      ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
      const auto box = os::sim::MessageBoxes()[0];
      EXPECT_EQ(U8(box.caption), "Tarnwick");
      EXPECT_NE(U8(box.text).find("user name and password are not defined"), std::string::npos)
          << U8(box.text);
      EXPECT_EQ(box.flags, os::mbOk | os::mbIconError);
    } else {
      EXPECT_TRUE(os::sim::MessageBoxes().empty()) << BoxTexts()[0];
    }
    EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);
    server_->ClearFailedLogins();
  }
}

}  // namespace
}  // namespace e2e
