// The connection: client library loading, connect and login hook, errors of bad files,
// server version, metadata lists.
#include <filesystem>
#include <regex>

#include "data/fbclient.h"
#include "data_test_util.h"
#include "os/sim/sim.h"

namespace twtest {
namespace {

// Restores the stock login hook after a test that replaces it.
class LoginHook : public ::testing::Test {
 protected:
  // The hook is a global, and the test lambdas capture locals by reference, so each test's
  // replacement is put back before those locals go away; otherwise a later connect could call a
  // lambda whose captures no longer exist.
  void SetUp() override { saved_ = data::LoginDialogProc; }
  void TearDown() override { data::LoginDialogProc = saved_; }
  data::TLoginDialogProc saved_;
};

TEST(ClientLibrary, BareNamesAreLookedUpInTheDllFolderFirst) {
  TempFolder folder;
  // A library under a name that the system's search does not know.
  std::filesystem::create_symlink("/usr/lib/x86_64-linux-gnu/libfbclient.so.2",
                                  folder.File("libtwclient.so"));
  // With the folder empty, the bare name is searched only by the system's search, which fails;
  // this proves that the later success comes from the folder alone. The failure message must name
  // the library that was asked for.
  os::SetDllDirectory(u"");
  EXPECT_EQ(os::LoadLibrary(u"libtwclient.so"), nullptr);
  EXPECT_NE(U8(os::LastLoadError()).find("libtwclient.so"), std::string::npos)
      << U8(os::LastLoadError());
  os::SetDllDirectory(W(folder.Path()));
  EXPECT_EQ(U8(os::sim::DllDirectory()), folder.Path());
  void* lib = os::LoadLibrary(u"libtwclient.so");
  EXPECT_NE(lib, nullptr) << U8(os::LastLoadError());
  EXPECT_NE(os::GetProcAddress(lib, "isc_attach_database"), nullptr);
  EXPECT_EQ(os::GetProcAddress(lib, "no_such_function"), nullptr);
  // A name that is not in the folder is still found by the system's search.
  EXPECT_NE(os::LoadLibrary(u"libfbclient.so.2"), nullptr) << U8(os::LastLoadError());
  // The folder setting holds for the whole process. It is cleared here so that later bare-name
  // loads no longer search the temporary folder.
  os::SetDllDirectory(u"");
  EXPECT_EQ(U8(os::sim::DllDirectory()), "");
  EXPECT_EQ(U8(os::DefaultClientLibraryName()), "libfbclient.so.2");
}

// An empty location and the default name "libfbclient.so.2" resolve to the same Client. Comparing
// the addresses shows that both calls return one shared object, not two loads.
TEST(ClientLibrary, TheSameLocationIsLoadedOnce) {
  const data::fb::Client& a = data::fb::LoadClient(u"");
  const data::fb::Client& b = data::fb::LoadClient(u"libfbclient.so.2");
  EXPECT_EQ(&a, &b);
  EXPECT_NE(a.interpret, nullptr);
}

TEST(ClientLibrary, MissingOrWrongLibraryIsAClearError) {
  StandardDatabase db;
  TempFolder folder;
  struct Case {
    std::string location;
    std::string expected;  // part of the message
  };
  // Each case's message must name both the location and the cause. The libz case shows that a
  // library that loads but lacks isc_attach_database is still refused.
  const Case cases[] = {
      {folder.File("missing.so"), "No such file"},
      {folder.WriteFile("notalib.so", "this is text, not a library\n"), "notalib.so"},
      {folder.WriteFile("empty.so", ""), "empty.so"},
      // A real library, but not a client library.
      {"/usr/lib/x86_64-linux-gnu/libz.so.1", "no function isc_attach_database"},
  };
  for (const Case& c : cases) {
    data::TZConnection conn(nullptr);
    conn.SetDatabase(db.Path());
    conn.SetUser(u"SYSDBA");
    conn.SetLibraryLocation(W(c.location));
    const std::string message = DatabaseErrorOf([&] { conn.Connect(); });
    EXPECT_NE(message.find(c.location), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_FALSE(conn.Connected());
  }
  // A later connect with the right library works.
  data::TZConnection conn(nullptr);
  conn.SetDatabase(db.Path());
  conn.SetUser(u"SYSDBA");
  conn.SetLibraryLocation(u"/usr/lib/x86_64-linux-gnu/libfbclient.so.2");
  conn.Connect();
  EXPECT_TRUE(conn.Connected());
}

TEST(Connect, FilesThatAreNoDatabaseGiveTheServersError) {
  TempFolder folder;
  struct Case {
    std::string path;
    std::string expected;
  };
  // Only the 20000-byte file is expected to give the server's "not a valid database" text. For the
  // missing, empty and short files, the test checks only for the path or the system's file error.
  const Case cases[] = {
      {folder.File("missing.fdb"), "No such file or directory"},
      {folder.WriteFile("empty.fdb", ""), "empty.fdb"},
      {folder.WriteFile("text.fdb", std::string(20000, 'x')), "not a valid database"},
      {folder.WriteFile("short.fdb", "garbage"), "short.fdb"},
  };
  for (const Case& c : cases) {
    data::TZConnection conn(nullptr);
    conn.SetDatabase(W(c.path));
    conn.SetUser(u"SYSDBA");
    const std::string message = DatabaseErrorOf([&] { conn.Connect(); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.path << ": " << message;
    EXPECT_FALSE(conn.Connected());
    // After a failed Connect, running a statement raises EDatabaseError instead of using any
    // leftover attachment.
    EXPECT_THROW(conn.ExecuteDirect(u"select 1 from rdb$database"), ui::EDatabaseError);
  }
}

TEST(Connect, AHostNameGoesToTheServer) {
  StandardDatabase db;
  data::TZConnection conn(nullptr);
  conn.SetDatabase(db.Path());
  conn.SetUser(u"SYSDBA");
  // Nothing listens on port 1 of the loopback address: the client library says so, which
  // shows that it went for the network and not for the file.
  conn.SetHostName(u"127.0.0.1");
  conn.SetPort(1);
  const std::string message = DatabaseErrorOf([&] { conn.Connect(); });
  EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
  EXPECT_FALSE(conn.Connected());
  // With the host name cleared, the same path and port connect. This shows the earlier failure
  // came from the network route only.
  conn.SetHostName(u"");
  conn.Connect();
  EXPECT_TRUE(conn.Connected());
}

TEST(Connect, ConnectDisconnectAndNonAsciiPath) {
  // The accented file name checks that a non-ASCII path is passed through correctly to the attach.
  TempDatabase db(3, "Café Ölgrün.fdb");
  db.Exec("create table T (A integer)");
  db.Disconnect();
  data::TZConnection conn(nullptr);
  conn.SetDatabase(db.Path());
  conn.SetUser(u"SYSDBA");
  EXPECT_FALSE(conn.Connected());
  conn.Connect();
  EXPECT_TRUE(conn.Connected());
  conn.Connect();  // already open: nothing happens
  EXPECT_TRUE(conn.Connected());
  conn.Disconnect();
  EXPECT_FALSE(conn.Connected());
  // A second Disconnect on a closed connection raises nothing. SetConnected(true) then reopens it
  // like Connect, and the count query shows it is the same file with table T.
  conn.Disconnect();
  conn.SetConnected(true);
  EXPECT_EQ(ScalarText(conn, "select count(*) from rdb$relations where rdb$relation_name = 'T'"), "1");
}

// The hook receives the database path and the user and password as configured. Returning false
// cancels: Connect returns without raising and the connection stays closed.
TEST_F(LoginHook, CancelLeavesTheConnectionClosedWithoutError) {
  StandardDatabase db;
  int calls = 0;
  data::LoginDialogProc = [&](const os::String& database, os::String& user, os::String& password) {
    ++calls;
    EXPECT_EQ(database, db.Path());
    EXPECT_EQ(U8(user), "SYSDBA");
    EXPECT_EQ(U8(password), "plumcider");
    return false;
  };
  data::TZConnection conn(nullptr);
  conn.SetDatabase(db.Path());
  conn.SetUser(u"SYSDBA");
  conn.SetPassword(u"plumcider");
  conn.SetLoginPrompt(true);
  EXPECT_NO_THROW(conn.Connect());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(conn.Connected());
  // Without the prompt the hook is not asked.
  conn.SetLoginPrompt(false);
  conn.Connect();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(conn.Connected());
}

// With no hook installed and the prompt on, Connect returns quietly and stays closed, so the stock
// hook answers as a cancel.
TEST_F(LoginHook, TheStockHookCancels) {
  StandardDatabase db;
  data::TZConnection conn(nullptr);
  conn.SetDatabase(db.Path());
  conn.SetLoginPrompt(true);
  EXPECT_NO_THROW(conn.Connect());
  EXPECT_FALSE(conn.Connected());
}

// The answered user and password are used for the attachment only. User() and Password() still
// return the configured values afterwards.
TEST_F(LoginHook, OkConnectsWithTheAnsweredCredentials) {
  StandardDatabase db;
  data::LoginDialogProc = [](const os::String&, os::String& user, os::String& password) {
    user = u"ALICE";
    password = u"secret";
    return true;
  };
  data::TZConnection conn(nullptr);
  conn.SetDatabase(db.Path());
  conn.SetUser(u"SYSDBA");
  conn.SetPassword(u"plumcider");
  conn.SetLoginPrompt(true);
  conn.Connect();
  ASSERT_TRUE(conn.Connected());
  // The embedded engine trusts the user name: the session runs as the answered user.
  EXPECT_EQ(ScalarText(conn, "select current_user from rdb$database"), "ALICE");
  EXPECT_EQ(U8(conn.User()), "SYSDBA");
  EXPECT_EQ(U8(conn.Password()), "plumcider");
}

// The hook answers OK without changing anything. The missing database then raises, because only a
// cancel is silent.
TEST_F(LoginHook, AFailingConnectAfterOkRaises) {
  TempFolder folder;
  int calls = 0;
  data::LoginDialogProc = [&](const os::String&, os::String&, os::String&) {
    ++calls;
    return true;
  };
  data::TZConnection conn(nullptr);
  conn.SetDatabase(W(folder.File("missing.fdb")));
  conn.SetLoginPrompt(true);
  EXPECT_THROW(conn.Connect(), ui::EDatabaseError);
  EXPECT_FALSE(conn.Connected());
  // The hook is asked before the client library is loaded: a missing library is reported
  // after the answer.
  conn.SetLibraryLocation(W(folder.File("missing-client.so")));
  const std::string message = DatabaseErrorOf([&] { conn.Connect(); });
  EXPECT_NE(message.find("missing-client.so"), std::string::npos) << message;
  EXPECT_EQ(calls, 2);
}

TEST(ServerVersion, ProductVersionFromTheVersionText) {
  struct Case {
    const char* text;
    const char* product;
  };
  const Case cases[] = {
      {"LI-V6.3.3.12981 Firebird 2.0", "2.0"},
      {"WI-V2.5.9.27139 Firebird 2.5", "2.5"},
      {"LI-V3.0.11.33637 Firebird 3.0", "3.0"},
      {"LI-V6.3.11.33637 Firebird 3.0", "3.0"},
      {"WI-V6.3.1.4481 Firebird 1.5", "1.5"},
      {"WI-V2.1.7.18553 Firebird 2.1", "2.1"},
      {"WI-V6.3.0.0 Firebird 2.10", "2.10"},  // not 2.1
      {"LI-T4.0.0.1963 Firebird 4.0 Beta 2", "4.0"},
      {"WI-V7.5.1.80", "7.5"},        // InterBase: the V-number
      {"WI-V6.3.0 Firebird", "6.3"},  // no number after the name
      {"Firebird 5", "5.0"},
      {"LI-V12", "12.0"},
      {"", ""},
      {"no digits at all", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(data::ProductVersionFromServerVersion(W(c.text))), c.product) << c.text;
}

TEST(ServerVersion, OfTheAttachedDatabase) {
  StandardDatabase db;
  data::TZConnection& conn = db.Connection();
  const data::TZDatabaseInfo* info = conn.GetMetadata()->GetDatabaseInfo();
  const std::string version = U8(info->GetServerVersion());
  EXPECT_NE(version.find("Firebird"), std::string::npos) << version;
  // The engine's own version, major and minor.
  const std::string engine =
      ScalarText(conn, "select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database");
  const std::string product = U8(info->GetDatabaseProductVersion());
  // The engine version is cut at its second dot. For example, "3.0.11" has dots at 1 and 3, so
  // substr(0, 3) gives "3.0", which must equal the product version.
  EXPECT_EQ(product, engine.substr(0, engine.find('.', engine.find('.') + 1))) << version;
  db.Disconnect();
  // The info object fetched while connected raises after Disconnect rather than returning a kept
  // version text.
  EXPECT_THROW(info->GetServerVersion(), ui::EDatabaseError);
}

TEST(Metadata, TriggerNames) {
  StandardDatabase db;
  db.Exec("create table \"O'Hara\" (A integer)");
  db.Exec("create trigger \"O'Hara trigger\" for \"O'Hara\" before update as begin end");
  data::TZConnection& conn = db.Connection();
  ui::TStringList list;
  // The stale entry must be gone after the call: the list is replaced, not appended to.
  list.Add(u"stale entry");
  conn.GetTriggerNames(u"ALL_TYPES", u"", list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(U8(list.Strings(0)), "ALL_TYPES_BI");
  // A table name containing an apostrophe is matched exactly, and a trigger name with a space and
  // apostrophe comes back as stored.
  conn.GetTriggerNames(u"O'Hara", u"", list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(U8(list.Strings(0)), "O'Hara trigger");
  // Names of tables that do not exist give an empty list, even with a space or double quote in
  // them, and no error is raised.
  conn.GetTriggerNames(u"My Table", u"", list);
  EXPECT_EQ(list.Count(), 0);
  conn.GetTriggerNames(u"Quote\"Table", u"", list);
  EXPECT_EQ(list.Count(), 0);
  // System triggers are listed too, by name.
  conn.GetTriggerNames(u"RDB$TRIGGERS", u"", list);
  ASSERT_GE(list.Count(), 2);
  EXPECT_EQ(U8(list.Strings(0)).rfind("RDB$TRIGGER_", 0), 0u) << U8(list.Strings(0));
  // The system triggers come back in strictly ascending order, so there are no duplicates.
  for (int i = 1; i < list.Count(); ++i) EXPECT_LT(list.Strings(i - 1), list.Strings(i));
  // An empty table name lists the triggers of every table, both system and user.
  conn.GetTriggerNames(u"", u"", list);
  EXPECT_GT(list.Count(), 10);
  EXPECT_NE(list.IndexOf(u"ALL_TYPES_BI"), -1);
  db.Disconnect();
  EXPECT_THROW(conn.GetTriggerNames(u"ALL_TYPES", u"", list), ui::EDatabaseError);
}

TEST(Metadata, StoredProcNames) {
  StandardDatabase db;
  data::TZConnection& conn = db.Connection();
  ui::TStringList list;
  conn.GetStoredProcNames(u"", list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(U8(list.Strings(0)), "GET_ONE");
  db.Exec("create procedure A_FIRST as begin end");
  // After A_FIRST is created, it comes first, ahead of GET_ONE: the names are sorted. A name given
  // as the first argument narrows the list to that procedure.
  conn.GetStoredProcNames(u"", list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(U8(list.Strings(0)), "A_FIRST");
  conn.GetStoredProcNames(u"GET_ONE", list);
  EXPECT_EQ(list.Count(), 1);
  // A trailing apostrophe in the filter gives an empty list, not an SQL error.
  conn.GetStoredProcNames(u"NOPE'", list);
  EXPECT_EQ(list.Count(), 0);
  // A fresh database has no procedures, so the list is emptied.
  TempDatabase empty;
  empty.Connection().GetStoredProcNames(u"", list);
  EXPECT_EQ(list.Count(), 0);
  db.Disconnect();
  EXPECT_THROW(conn.GetStoredProcNames(u"", list), ui::EDatabaseError);
}

}  // namespace
}  // namespace twtest
