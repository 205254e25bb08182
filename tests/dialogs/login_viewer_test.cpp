// The login dialog end to end: the host loads database files through the exported functions,
// the viewer's silent first connect is refused, the dialog comes up preset with the file name
// and the login of the settings, and what the user answers decides what the window shows.
//
// With the settings' embedded-library switch on and no library in the plug-in's subfolder, the
// connection keeps the form's host name "localhost" and goes to a database server: here the
// test fixture's own, which refuses the default login.
#include <filesystem>

#include "dialogs/login_fixture.h"
#include "e2e/e2e_fixture.h"
#include "support/fbserver.h"

namespace logintest {
namespace {

namespace fs = std::filesystem;
using e2e::TfmMain;
using testsupport::FirebirdServer;

const std::string kRefused =
    "Your user name and password are not defined. Ask your database administrator to set up a "
    "Firebird login.";
const std::string kServerRoad = "LoadEmbeddedDLL_x64=1\nUser=sysdba\nPassword=Settings-Pw\n";

class ViewerLogin : public e2e::ViewerTest {
 protected:
  void SetUp() override {
    e2e::ViewerTest::SetUp();
    dialogs::InitializeLoginDialogUnit();
    server_ = &FirebirdServer::Shared();
    server_->ClearFailedLogins();
    // The viewer's connection goes to "localhost" at port 0; the fixture's server listens on a
    // port of its own.
    data::DefaultPort = server_->Port();
  }
  void TearDown() override {
    e2e::ViewerTest::TearDown();
    data::DefaultPort = 0;
    server_->ClearFailedLogins();
  }

  // A database on the fixture's server with one table `table` of one row; a new file each call.
  String ServerDatabase(const std::string& table) {
    static int made = 0;
    const std::string name = "viewer" + std::to_string(++made) + ".fdb";
    return W(server_->CreateDatabase(
        name, {"create table " + table + " (ID integer)", "insert into " + table + " values (1)"}));
  }

  // The default port already leads to the fixture; a window may also be given the port itself.
  void RouteToServer(TfmMain& f) { f.ZConnection1->SetPort(server_->Port()); }
  void Answer(std::function<int(LoginForm*)> act) {
    AnswerLoginDialog(seen, [this, act](LoginForm* d) {
      if (TfmMain* f = FormUnderConstruction()) RouteToServer(*f);
      return act(d);
    });
  }

  static std::function<int(LoginForm*)> Types(const std::string& password) {
    return [password](LoginForm*) {
      os::sim::TypeText(W(password));
      os::sim::PressKey(os::vkReturn);
      return 0;
    };
  }
  static int Cancels(LoginForm* d) {
    os::sim::TypeText(u"typed, then cancelled");
    os::sim::Click(d->CancelButton->Handle());
    return 0;
  }

  static std::vector<std::string> Lists(const TfmMain& f) {
    std::vector<std::string> out = e2e::Items(*const_cast<TfmMain&>(f).comboTables->Items());
    for (const std::string& s : e2e::Items(*const_cast<TfmMain&>(f).lbxTables->Items())) out.push_back("list:" + s);
    return out;
  }

  FirebirdServer* server_ = nullptr;
  Seen seen;
};

TEST_F(ViewerLogin, ADatabaseThatTakesTheDefaultLoginOpensWithoutTheDialog) {
  auto& db = Database({"create table T (ID integer)", "insert into T values (1)"});
  db.Disconnect();
  AnswerLoginDialog(seen, [](LoginForm*) { return ui::mrCancel; });
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(seen.shown, 0);
  EXPECT_EQ(Lists(*Form(v)), (std::vector<std::string>{"T", "list:T"}));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ViewerLogin, ARefusedDatabaseAsksAndTheAnswerDecides) {
  struct Case {
    const char* name;
    std::string settings;
    std::function<int(LoginForm*)> act;
    bool opens;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"the right password", kServerRoad, Types(FirebirdServer::kPassword), true, {}},
      {"a wrong password", kServerRoad, Types("Str0ng-Test-pw"), false, {"Tarnwick|" + kRefused}},
      {"a wrong password, open errors not shown", kServerRoad + "ShowOpenError=0\n", Types("wrong"), false, {}},
      {"the preset password", kServerRoad, [](LoginForm*) { return ui::mrOk; }, false,
       {"Tarnwick|" + kRefused}},
      {"Cancel", kServerRoad, Cancels, false, {}},
      {"Esc", kServerRoad,
       [](LoginForm*) {
         os::sim::PressKey(os::vkEscape);
         return 0;
       },
       false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ClearFailedLogins();
    os::sim::Reset();
    Settings(c.settings);
    const String path = ServerDatabase("CUSTOMERS");
    Answer(c.act);
    const os::Handle v = Load(Host(), path);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(U8(seen.databaseName), U8(path));
    EXPECT_EQ(U8(seen.user), "sysdba");
    EXPECT_EQ(U8(seen.password), "Settings-Pw");
    EXPECT_EQ(U8(seen.passwordShown), "***********");
    EXPECT_EQ(seen.focus, "Password");
    EXPECT_EQ(v != 0, c.opens);
    EXPECT_EQ(BoxTexts(), c.boxes);
    for (const auto& box : os::sim::MessageBoxes()) EXPECT_EQ(box.flags, os::mbOk | os::mbIconError);
    if (v) {
      TfmMain* f = Form(v);
      EXPECT_EQ(Lists(*f), (std::vector<std::string>{"CUSTOMERS", "list:CUSTOMERS"}));
      EXPECT_EQ(e2e::ViewerTest::Status(*f), "Table: 1/1,  Records: 1/1,  Fields: 1/1");
      EXPECT_EQ(U8(f->ZConnection1->HostName()), "localhost");
      EXPECT_EQ(U8(f->ZConnection1->LibraryLocation()), "");
      // The answer served that connect: the connection keeps the login of the settings.
      EXPECT_EQ(U8(f->ZConnection1->User()), "sysdba");
      EXPECT_EQ(U8(f->ZConnection1->Password()), "Settings-Pw");
      Close(v);
    } else {
      EXPECT_EQ(FormUnderConstruction(), nullptr) << "the failed window is gone";
    }
  }
}

// The first, silent attempt logs in with the user and password of the settings: a settings file
// that holds the server's password opens the database without asking.
TEST_F(ViewerLogin, TheLoginOfTheSettingsIsTriedFirst) {
  Settings("LoadEmbeddedDLL_x64=1\nUser=SYSDBA\nPassword=" + std::string(FirebirdServer::kPassword) +
           "\n");
  const String path = ServerDatabase("ORDERS");
  AnswerLoginDialog(seen, [](LoginForm*) { return ui::mrCancel; });
  const os::Handle v = Load(Host(), path);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(seen.shown, 0);
  EXPECT_EQ(Lists(*Form(v)), (std::vector<std::string>{"ORDERS", "list:ORDERS"}));
  EXPECT_TRUE(BoxTexts().empty());
  Close(v);
}

// The name as the window opens it: a long one with its long-path prefix. The file does not
// exist, so the silent attempt fails and the dialog comes up even without a server.
TEST_F(ViewerLogin, ALongFileNameReachesTheDialogWithItsPrefix) {
  const String name = u"C:\\srv\\" + String(40, u'a') + u"\\" + String(200, u'b') + u"\\" + String(20, u'c') + u".fdb";
  ASSERT_GE(name.size(), 256u);
  AnswerLoginDialog(seen, Cancels);
  EXPECT_EQ(Load(Host(), name), 0u);
  EXPECT_EQ(seen.shown, 1);
  EXPECT_EQ(U8(seen.databaseName), "\\\\?\\" + U8(name));
  EXPECT_EQ(U8(seen.user), "SYSDBA");
  EXPECT_EQ(U8(seen.password), "plumcider");
  EXPECT_EQ(U8(seen.databaseShown), "\\\\?\\C:\\s...\\" + std::string(20, 'c') + ".fdb");
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ViewerLogin, CancelDuringLoadNextLeavesTheWindowEmpty) {
  Settings(kServerRoad);
  const os::Handle host = Host();
  Answer(Types(FirebirdServer::kPassword));
  const os::Handle v = Load(host, ServerDatabase("FIRST"));
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  ASSERT_EQ(Lists(*f), (std::vector<std::string>{"FIRST", "list:FIRST"}));
  ASSERT_TRUE(f->ZQuery1->Active());

  // The window exists now: its first attempt goes to the fixture, which refuses it.
  RouteToServer(*f);
  const String second = ServerDatabase("LATER");
  AnswerLoginDialog(seen, Cancels);
  EXPECT_EQ(LoadNext(host, v, second), plugin::LISTPLUGIN_ERROR);
  EXPECT_EQ(seen.shown, 1);
  EXPECT_EQ(U8(seen.databaseName), U8(second));
  EXPECT_EQ(U8(seen.user), "sysdba");
  EXPECT_EQ(U8(seen.password), "Settings-Pw");
  EXPECT_EQ(Lists(*f), std::vector<std::string>{});
  EXPECT_EQ(e2e::ViewerTest::Status(*f), "Table: 1/1,  Records: 1/1,  Fields: 1/1") << "kept";
  EXPECT_FALSE(f->ZQuery1->Active());
  EXPECT_FALSE(f->ZConnection1->Connected());
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(os::IsWindow(v));

  // The same file once more, answered with the right password.
  AnswerLoginDialog(seen, Types(FirebirdServer::kPassword));
  EXPECT_EQ(LoadNext(host, v, second), plugin::LISTPLUGIN_OK);
  EXPECT_EQ(seen.shown, 1);
  EXPECT_EQ(Lists(*f), (std::vector<std::string>{"LATER", "list:LATER"}));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ViewerLogin, AMissingClientLibraryIsReportedAfterTheDialog) {
  // A library in the subfolder that cannot be loaded: no connect can even start.
  const std::string subfolder = module_->File("EmbeddedDLL_x64");
  fs::create_directories(subfolder);
  WriteFile(subfolder + "/gds32.dll", "not a library");
  const String path = ServerDatabase("T");
  for (bool showOpenError : {true, false}) {
    SCOPED_TRACE(showOpenError ? "ShowOpenError on" : "ShowOpenError off");
    os::sim::Reset();
    Settings(kServerRoad + (showOpenError ? "" : "ShowOpenError=0\n"));
    AnswerLoginDialog(seen, Types(FirebirdServer::kPassword));
    // The box is the viewer window's own, so that it is modal over the host's window as well.
    const os::Handle host = Host();
    os::Handle ownersParent = 0;
    os::sim::SetMessageBoxHandler([&](const os::sim::MessageBoxCall& call) {
      ownersParent = os::GetParent(call.owner);
      return os::idOk;
    });
    EXPECT_EQ(Load(host, path), 0u);
    if (showOpenError) {
      EXPECT_EQ(ownersParent, host);
    }
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(U8(seen.databaseName), U8(path));
    EXPECT_EQ(U8(seen.user), "sysdba");
    const auto boxes = os::sim::MessageBoxes();
    if (!showOpenError) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U8(boxes[0].caption), "Tarnwick");
    EXPECT_EQ(U8(boxes[0].text).rfind("Cannot load the database client library \"" + subfolder + "/gds32.dll\"", 0), 0u)
        << U8(boxes[0].text);
    // The dialog came first, the box after it.
    std::vector<std::string> order;
    for (const auto& e : os::sim::Events()) {
      if (e.kind == os::sim::EventKind::Modal) order.push_back("dialog");
      if (e.kind == os::sim::EventKind::MessageBox) order.push_back("box");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"dialog", "box"}));
  }
}

}  // namespace
}  // namespace logintest
