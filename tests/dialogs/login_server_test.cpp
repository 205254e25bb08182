// The login dialog as the data layer's hook, against a Firebird server that refuses the default
// login: the connection asks the dialog, the user answers it, and the server decides.
#include "data/zquery.h"
#include "dialogs/login_fixture.h"
#include "support/fbserver.h"

namespace logintest {
namespace {

using testsupport::FirebirdServer;

constexpr const char* kRefused = "Your user name and password are not defined";

class ServerLogin : public LoginDialogTest {
 protected:
  void SetUp() override {
    LoginDialogTest::SetUp();
    server_ = &FirebirdServer::Shared();
    server_->ClearFailedLogins();
  }
  void TearDown() override {
    server_->ClearFailedLogins();
    LoginDialogTest::TearDown();
  }

  // A database on the server, made once per test program.
  std::string Database() {
    static const std::string path =
        server_->CreateDatabase("login.fdb", {"create table T (ID integer)", "insert into T values (7)"});
    return path;
  }

  // A connection as the viewer sets one up for its second attempt, through the server.
  std::unique_ptr<data::TZConnection> Connection(const String& user, const String& password) {
    auto c = std::make_unique<data::TZConnection>(nullptr);
    c->SetProtocol(u"interbase");
    c->SetHostName(u"127.0.0.1");
    c->SetPort(server_->Port());
    c->SetDatabase(W(Database()));
    c->SetUser(user);
    c->SetPassword(password);
    c->SetLoginPrompt(true);
    return c;
  }

  FirebirdServer* server_ = nullptr;
};

std::string ConnectError(data::TZConnection& c) {
  try {
    c.Connect();
  } catch (const ui::Exception& e) {
    return U8(e.ClassName()) + ": " + U8(e.Message());
  }
  return "";
}

std::string Scalar(data::TZConnection& c, const std::string& sql) {
  data::TZQuery q(nullptr);
  q.SetConnection(&c);
  q.SQL().SetText(W(sql));
  q.Open();
  return U8(q.Fields()[0]->AsString());
}

TEST_F(ServerLogin, TheDialogDecidesWhatTheServerIsAsked) {
  const String right = W(FirebirdServer::kPassword);
  struct Case {
    const char* name;
    String user, password;  // the connection's
    std::string focus;
    std::function<int(LoginForm*)> act;
    bool connected;
    std::string error;  // a part of the error raised by Connect; "" for none
  };
  const Case cases[] = {
      {"the right password typed over the preset, Enter", u"SYSDBA", u"plumcider", "Password",
       [&](LoginForm*) {
         os::sim::TypeText(right);
         os::sim::PressKey(os::vkReturn);
         return 0;
       },
       true, ""},
      {"no user name preset: both typed, OK clicked", u"", u"", "UserName",
       [&](LoginForm* d) {
         os::sim::TypeText(u"sysdba");
         os::sim::PressKey(os::vkTab);
         os::sim::TypeText(right);
         os::sim::Click(d->OKButton->Handle());
         return 0;
       },
       true, ""},
      {"OK with the preset password", u"SYSDBA", u"plumcider", "Password",
       [](LoginForm*) {
         os::sim::PressKey(os::vkReturn);
         return 0;
       },
       false, kRefused},
      {"OK with a wrong password typed", u"SYSDBA", u"plumcider", "Password",
       [](LoginForm*) {
         os::sim::TypeText(u"Str0ng-Test-pw");  // one letter's case off
         os::sim::PressKey(os::vkReturn);
         return 0;
       },
       false, kRefused},
      {"OK with both fields emptied", u"SYSDBA", u"plumcider", "Password",
       [](LoginForm*) {
         os::sim::PressKey(os::vkBack);
         os::sim::PressKey(os::vkTab, os::kShift);
         os::sim::PressKey(os::vkBack);
         os::sim::PressKey(os::vkReturn);
         return 0;
       },
       false, kRefused},
      {"the right password typed, then Cancel", u"SYSDBA", u"plumcider", "Password",
       [&](LoginForm* d) {
         os::sim::TypeText(right);
         os::sim::Click(d->CancelButton->Handle());
         return 0;
       },
       false, ""},
      {"Esc", u"SYSDBA", u"plumcider", "Password",
       [](LoginForm*) {
         os::sim::PressKey(os::vkEscape);
         return 0;
       },
       false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ClearFailedLogins();
    auto conn = Connection(c.user, c.password);
    Answer(c.act);
    const std::string error = ConnectError(*conn);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(U8(seen.databaseName), Database());
    EXPECT_EQ(U8(seen.user), U8(c.user));
    EXPECT_EQ(U8(seen.password), U8(c.password));
    EXPECT_EQ(seen.focus, c.focus);
    EXPECT_EQ(conn->Connected(), c.connected);
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(error.rfind("EDatabaseError: ", 0), 0u) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    if (conn->Connected()) {
      EXPECT_EQ(Scalar(*conn, "select ID from T"), "7");
    }
    // The answer served this connect only: the connection's own login is as it was.
    EXPECT_EQ(U8(conn->User()), U8(c.user));
    EXPECT_EQ(U8(conn->Password()), U8(c.password));
  }
}

TEST_F(ServerLogin, WithoutTheLoginPromptTheDialogIsNotAsked) {
  auto conn = Connection(u"SYSDBA", W(FirebirdServer::kPassword));
  conn->SetLoginPrompt(false);
  Answer([](LoginForm*) { return ui::mrOk; });
  EXPECT_EQ(ConnectError(*conn), "");
  EXPECT_TRUE(conn->Connected());
  EXPECT_EQ(seen.shown, 0);
  // Connected already: a connect with the prompt on asks nothing either.
  conn->SetLoginPrompt(true);
  conn->Connect();
  EXPECT_EQ(seen.shown, 0);
}

}  // namespace
}  // namespace logintest
