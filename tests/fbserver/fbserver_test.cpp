// The private Firebird server that the login tests run against: it takes its own password and
// refuses the built-in ones, serves databases created through it, keeps the file to itself
// while attached, and is gone when the test process ends, also after a crash.
#include "support/fbserver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using testsupport::FirebirdServer;
using testsupport::TryAttach;

constexpr const char* kRefused =
    "Your user name and password are not defined. Ask your database administrator to set up a "
    "Firebird login.";

// When started with TW_FBSERVER_CHILD=<file>, this program is a child of the lifetime test
// below: it starts the shared server, writes "<server pid> <port> <folder>" into the file and
// ends, either normally (TW_FBSERVER_CHILD_MODE=exit) or killed (=crash). It does so before
// any test runs.
const bool kChildRan = [] {
  const char* info = std::getenv("TW_FBSERVER_CHILD");
  if (!info) return false;
  const char* modeVar = std::getenv("TW_FBSERVER_CHILD_MODE");
  const std::string mode = modeVar ? modeVar : "exit";
  FirebirdServer& server = FirebirdServer::Shared();
  std::ofstream(info) << server.Pid() << " " << server.Port() << " " << server.Folder() << "\n";
  if (mode == "crash") raise(SIGKILL);
  std::exit(0);
}();

bool PortAccepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

// Gone, or a zombie that nobody has reaped yet.
bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && line.compare(close + 1, 3, " Z ") == 0;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string Sql(const FirebirdServer& server, const std::string& path, const std::string& sql) {
  const std::string script = server.Folder() + "/query.sql";
  std::ofstream(script) << "CONNECT '" << server.ConnectionString(path) << "' USER '"
                        << server.User() << "' PASSWORD '" << server.Password() << "';\n"
                        << sql << "\n";
  FILE* out = popen(("isql-fb -q -ch UTF8 -i " + script + " 2>&1").c_str(), "r");
  std::string text;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, out)) text.append(buf, n);
  pclose(out);
  return text;
}

TEST(FirebirdServer, TakesItsOwnPasswordAndRefusesTheBuiltInOnes) {
  FirebirdServer& server = FirebirdServer::Shared();
  const std::string path = server.CreateDatabase("login.fdb");
  const std::string at = server.ConnectionString(path);
  EXPECT_EQ(at, "127.0.0.1/" + std::to_string(server.Port()) + ":" + path);
  EXPECT_EQ(server.Host(), u"127.0.0.1");
  EXPECT_NE(server.Port(), 3050);

  struct Case {
    std::string database, user, password;
    bool opens;
  };
  const Case cases[] = {
      {at, "SYSDBA", FirebirdServer::kPassword, true},
      {at, "sysdba", FirebirdServer::kPassword, true},  // user names ignore case
      {"localhost/" + std::to_string(server.Port()) + ":" + path, "SYSDBA",
       FirebirdServer::kPassword, true},
      {at, "SYSDBA", "plumcider", false},
      {at, "SYSDBA", "masterkey", false},
      {at, "SYSDBA", "", false},
      {at, "SYSDBA", "str0ng-test-pw", false},  // passwords do not
      {at, "ALICE", FirebirdServer::kPassword, false},
  };
  for (const auto& c : cases) {
    server.ClearFailedLogins();
    const std::string error = TryAttach(c.database, c.user, c.password);
    if (c.opens)
      EXPECT_EQ(error, "") << c.database << " " << c.user << "/" << c.password;
    else
      EXPECT_EQ(error, kRefused) << c.database << " " << c.user << "/" << c.password;
  }
}

TEST(FirebirdServer, CreatesDatabasesThroughTheServer) {
  FirebirdServer& server = FirebirdServer::Shared();
  const std::string path = server.CreateDatabase(
      "data.fdb", {"CREATE TABLE PEOPLE (NAME VARCHAR(20))",
                   "INSERT INTO PEOPLE VALUES ('Zo\xC3\xAB \xE2\x82\xAC')"});
  EXPECT_EQ(path, server.DatabaseFolder() + "/data.fdb");
  const std::string out =
      Sql(server, path,
          "SELECT NAME, RDB$OWNER_NAME FROM PEOPLE, RDB$RELATIONS WHERE RDB$RELATION_NAME = "
          "'PEOPLE';");
  EXPECT_NE(out.find("Zo\xC3\xAB \xE2\x82\xAC"), std::string::npos) << out;
  EXPECT_NE(out.find("SYSDBA"), std::string::npos) << out;

  // Errors carry the server's message and the statement.
  try {
    server.CreateDatabase("bad.fdb", {"CREATE TABLE T (A INTEGER)", "INSERT INTO NOWHERE VALUES (1)"});
    ADD_FAILURE() << "no error for a statement on a missing table";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("INSERT INTO NOWHERE"), std::string::npos) << what;
    EXPECT_NE(what.find("Table unknown"), std::string::npos) << what;
  }
  // The same name twice: the file is not overwritten.
  EXPECT_THROW(server.CreateDatabase("data.fdb"), std::runtime_error);
  EXPECT_NE(Sql(server, path, "SELECT COUNT(*) FROM PEOPLE;").find("1"), std::string::npos);
  EXPECT_THROW(server.CreateDatabase("../escape.fdb"), std::runtime_error);
}

// The server opens nothing outside its database folder, whatever a client asks for.
TEST(FirebirdServer, ServesOnlyItsOwnFolder) {
  FirebirdServer& server = FirebirdServer::Shared();
  const std::string outside =
      testing::TempDir() + "fbserver_outside_" + std::to_string(getpid()) + ".fdb";
  std::remove(outside.c_str());
  const std::string error = TryAttach(server.ConnectionString(outside), server.User(),
                                      server.Password());
  EXPECT_NE(error.find("is not allowed by server configuration"), std::string::npos) << error;
  EXPECT_FALSE(Exists(outside));
}

// Why the login tests must open the server's files through the server: an embedded open skips
// the password check, and while the server has the file open an embedded open is refused.
TEST(FirebirdServer, EmbeddedOpenSkipsTheLoginAndIsRefusedWhileTheServerHoldsTheFile) {
  FirebirdServer& server = FirebirdServer::Shared();
  const std::string path = server.CreateDatabase("held.fdb");
  EXPECT_EQ(TryAttach(path, "SYSDBA", "plumcider"), "");

  std::string embedded = "(not run)";
  const std::string remote =
      TryAttach(server.ConnectionString(path), server.User(), server.Password(),
                [&] { embedded = TryAttach(path, "SYSDBA", "plumcider"); });
  EXPECT_EQ(remote, "");
  EXPECT_NE(embedded.find("Database already opened with engine instance, incompatible with current"),
            std::string::npos)
      << embedded;
}

// A server started for a test process is gone when that process ends; after a crash the
// server goes with the process and its folder is removed by the next start.
TEST(FirebirdServerLifetime, EndsWithTheTestProcess) {
  for (const std::string mode : {"exit", "crash"}) {
    SCOPED_TRACE(mode);
    const std::string info = testing::TempDir() + "fbserver_child_" + std::to_string(getpid()) +
                             "_" + mode + ".txt";
    std::remove(info.c_str());
    const std::string infoVar = "TW_FBSERVER_CHILD=" + info;
    const std::string modeVar = "TW_FBSERVER_CHILD_MODE=" + mode;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(infoVar.c_str()));
    env.push_back(const_cast<char*>(modeVar.c_str()));
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (mode == "exit")
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    pid_t serverPid = 0;
    int port = 0;
    std::string folder;
    std::ifstream(info) >> serverPid >> port >> folder;
    std::remove(info.c_str());
    ASSERT_GT(serverPid, 0) << "the child wrote nothing into " << info;

    // After a crash the kernel kills the server too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!ProcessGone(serverPid) || PortAccepts(port)) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ProcessGone(serverPid)) << "server " << serverPid;
    EXPECT_FALSE(PortAccepts(port)) << port;

    if (mode == "exit") {
      EXPECT_FALSE(Exists(folder)) << folder;
    } else {
      // The crashed run's folder is left behind until the next start (in this process or,
      // when tests run in parallel, in another one) removes it.
      FirebirdServer next;
      EXPECT_FALSE(Exists(folder)) << folder;
      EXPECT_EQ(TryAttach(next.ConnectionString(next.CreateDatabase("next.fdb")), next.User(),
                          next.Password()),
                "");
      const std::string nextFolder = next.Folder();
      const int nextPort = next.Port();
      next.Stop();
      EXPECT_FALSE(PortAccepts(nextPort)) << nextPort;
      EXPECT_FALSE(Exists(nextFolder)) << nextFolder;
    }
  }
}

}  // namespace
