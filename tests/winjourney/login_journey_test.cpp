// The login dialog in the real Lister: tarnwick-lister (the Winelib host) opens a database of
// the test server, which refuses the login of the settings, and its "login" journey answers the
// dialog with real window messages (see lister/journeys/login.cpp for what it checks in the window).
//
// The settings file routes the viewer to the server: "LoadEmbeddedDLL_x64=1" with no client
// library beside the plug-in keeps the connection's host name "localhost", and --port gives the
// server's port as the default port. Each case runs the Lister once, as a child process, and
// reads what it printed.
//
// The Lister needs Wine, a display and the Winelib build: scripts/wine-tests.sh runs this
// program under Xvfb with its Wine prefix, naming the Lister in TW_LISTER (and a folder for the
// pictures in TW_SCREENSHOTS). Without TW_LISTER, DISPLAY and WINEPREFIX (ctest's native run)
// the cases are skipped.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/fbserver.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FirebirdServer;

// One run of the Lister: a few seconds; the bound only keeps a hung Wine from holding CI up.
constexpr auto kRunTimeout = std::chrono::seconds(45);

const std::string kSettingsPassword = "Settings-Pw";
const std::string kRefused = "Your user name and password are not defined";
const std::string kGuestsStatus = "status: Table: 1/1,  Records: 3/3,  Fields: 2/2";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The Lister's starter script (the program itself is beside it, ".exe.so"), or "" with the
// reason why the cases cannot run here.
std::string FindLister(std::string& why) {
  const char* given = std::getenv("TW_LISTER");
  if (!given || !*given) {
    why = "TW_LISTER does not name tarnwick-lister: run through scripts/wine-tests.sh";
    return "";
  }
  const std::string lister = given;
  if (access(lister.c_str(), X_OK) != 0 || access((lister + ".so").c_str(), R_OK) != 0) {
    why = lister + " is not built (scripts/wine-tests.sh builds it)";
    return "";
  }
  const char* loader = std::getenv("WINELOADER");
  if (!(loader && access(loader, X_OK) == 0) && !OnPath("wine")) {
    why = "no wine on the PATH";
    return "";
  }
  for (const char* var : {"DISPLAY", "WINEPREFIX"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) {
      why = std::string(var) + " is not set: run through scripts/wine-tests.sh";
      return "";
    }
  }
  return lister;
}

struct ListerRun {
  bool timedOut = false;
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs `args` with both outputs into `log`, in a process group of its own that is killed when
// the run outlives kRunTimeout or this process dies.
ListerRun RunProgram(std::vector<std::string> args, const fs::path& log) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ListerRun run;
  if (out < 0 || in < 0) {
    run.output = "cannot open " + log.string();
    if (out >= 0) close(out);
    if (in >= 0) close(in);
    return run;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  close(in);
  if (pid < 0) {
    run.output = "fork failed";
    return run;
  }
  setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      run.timedOut = true;
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.output = ReadAll(log);
  return run;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The rest of the first line of `text` that begins with `prefix` ("" when there is none).
std::string LineAfter(const std::string& text, const std::string& prefix) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "";
}

class ListerLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    lister_ = FindLister(why);
    if (lister_.empty()) GTEST_SKIP() << why;
    server_ = &FirebirdServer::Shared();
    // Each run makes one or two failed logins; the server slows down the fourth in a row.
    server_->ClearFailedLogins();
    char pattern[] = "/tmp/tw-winjourney-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    if (server_) server_->ClearFailedLogins();
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // A database of the server with the table GUESTS (2 fields, 3 rows), made once per name.
  std::string Database(const std::string& name) {
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    const std::string path = server_->CreateDatabase(
        name, {"create table GUESTS (ID integer not null primary key, NAME varchar(40))",
               "insert into GUESTS values (1, 'Ada')", "insert into GUESTS values (2, 'Grace')",
               "insert into GUESTS values (3, 'Edsger')"});
    made[name] = path;
    return path;
  }

  // A database deep in folders below the server's database folder: a path far wider than the
  // dialog's label, with a short file name. The server makes databases in its folder only, so
  // the file is moved down once made (the server holds no file that nobody is attached to).
  std::string DeepDatabase() {
    static std::string path;
    if (!path.empty()) return path;
    const fs::path deep = fs::path(server_->DatabaseFolder()) / "guest-lists-of-the-summer-house" /
                          "kept-for-the-season-of-2024" / "copies";
    fs::create_directories(deep);
    const std::string made = Database("deep.fdb");
    fs::rename(made, deep / "guests.fdb");
    path = (deep / "guests.fdb").string();
    return path;
  }

  // The host's settings file: the road to the server and the login tried first.
  fs::path WriteSettings(const std::string& user) {
    const fs::path ini = folder_ / "lister.ini";
    std::ofstream out(ini, std::ios::binary);
    out << "[Tarnwick]\nLoadEmbeddedDLL_x64=1\nAddSystemTables=0\nShowOpenError=1\nUser=" << user
        << "\nPassword=" << kSettingsPassword << "\n";
    out.close();
    settings_ = ReadAll(ini);
    return ini;
  }

  // The Lister on `database`, answering the login dialog as `answer` says (lister/journeys/login.cpp).
  ListerRun Lister(const std::string& database, const std::string& answer, const fs::path& ini,
             const std::string& picture) {
    std::vector<std::string> args = {lister_, "--journey", "login", "--login", answer, "--ini",
                                      ini.string(), "--port", std::to_string(server_->Port())};
    if (const char* shots = std::getenv("TW_SCREENSHOTS"); shots && *shots) {
      args.push_back("--screenshot");
      args.push_back(std::string(shots) + "/lister-login-" + picture + ".png");
    }
    args.push_back(database);
    ListerRun run = RunProgram(args, folder_ / "lister.log");
    std::printf("-- tarnwick-lister --login %s %s\n%s", answer.c_str(), database.c_str(),
                run.output.c_str());
    return run;
  }

  // What every run must show: the journey's checks passed, and nothing the user typed (nor the
  // password of the settings) appears in the output or reached the settings file.
  void ExpectPassed(const ListerRun& run, const fs::path& ini, const std::vector<std::string>& secrets) {
    EXPECT_FALSE(run.timedOut) << "the Lister ran longer than " << kRunTimeout.count() << " s";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.output, " passed, 0 failed")) << run.output;
    EXPECT_TRUE(Has(run.output, "step: the login dialog comes up over the refused database")) << run.output;
    for (const std::string& secret : secrets)
      EXPECT_FALSE(Has(run.output, secret)) << "the output shows \"" << secret << "\"";
    EXPECT_EQ(ReadAll(ini), settings_);
  }

  std::string lister_;
  FirebirdServer* server_ = nullptr;
  fs::path folder_;
  std::string settings_;
};

// The path is far wider than the dialog's label: the label shows it shortened in the middle,
// and the database opens under its whole name.
TEST_F(ListerLogin, RightPasswordOpensTheDatabase) {
  const std::string database = DeepDatabase();
  const fs::path ini = WriteSettings("sysdba");
  const ListerRun run = Lister(database, std::string("open:") + FirebirdServer::kPassword, ini, "open");
  ExpectPassed(run, ini, {FirebirdServer::kPassword, kSettingsPassword});
  const std::string label = LineAfter(run.output, "database label: ");
  const std::string file = database.substr(database.rfind('/'));
  const std::size_t dots = label.find("...");
  EXPECT_TRUE(dots != std::string::npos && dots > 0 && database.compare(0, dots, label, 0, dots) == 0 &&
              label.compare(dots + 3, std::string::npos, file) == 0)
      << "the label shows \"" << label << "\" for " << database;
  EXPECT_TRUE(Has(run.output, "tables: GUESTS\n")) << run.output;
  EXPECT_TRUE(Has(run.output, kGuestsStatus + "\n")) << run.output;
  EXPECT_FALSE(Has(run.output, "error box:")) << run.output;
}

TEST_F(ListerLogin, WrongPasswordShowsTheServersMessageAndLoadsNothing) {
  const std::string database = Database("login.fdb");
  const fs::path ini = WriteSettings("sysdba");
  const ListerRun run = Lister(database, "refused:not-the-password", ini, "refused");
  ExpectPassed(run, ini, {"not-the-password", kSettingsPassword});
  const std::string label = LineAfter(run.output, "database label: ");
  EXPECT_TRUE(label.rfind("/tmp/", 0) == 0 && label.size() > 10 &&
              label.compare(label.size() - 10, 10, "/login.fdb") == 0)
      << "the label shows \"" << label << "\" for " << database;
  EXPECT_TRUE(Has(run.output, "error box: " + kRefused)) << run.output;
  EXPECT_TRUE(Has(run.output, "ListLoadW returned no window")) << run.output;
  EXPECT_FALSE(Has(run.output, "tables:")) << run.output;
}

// Cancel, with the button or with Esc, after typing into the fields: nothing loads, no box.
TEST_F(ListerLogin, CancelLoadsNothingAndShowsNoBox) {
  const std::string database = Database("login.fdb");
  for (const std::string answer : {"cancel", "escape"}) {
    SCOPED_TRACE(answer);
    server_->ClearFailedLogins();
    const fs::path ini = WriteSettings("sysdba");
    const ListerRun run = Lister(database, answer, ini, answer);
    ExpectPassed(run, ini, {"typed, then cancelled", kSettingsPassword});
    EXPECT_TRUE(Has(run.output, "ListLoadW returned no window")) << run.output;
    EXPECT_FALSE(Has(run.output, "error box:")) << run.output;
  }
}

// Settings without a user name: the focus starts in the user name field. Names and passwords
// longer than 31 characters stop there; other scripts arrive whole; the server refuses them.
TEST_F(ListerLogin, TypedNamesStopAt31CharactersAndTakeAnyScript) {
  const std::string database = Database("login.fdb");
  const fs::path ini = WriteSettings("");
  const ListerRun run = Lister(database, "limits", ini, "limits");
  ExpectPassed(run, ini,
               {"P4ss-w0rd/P4ss-w0rd", "p\xc3\xa4ssw\xc3\xb6rd", kSettingsPassword});
  EXPECT_TRUE(Has(run.output, "step: the user name field keeps 31 of them")) << run.output;
  EXPECT_TRUE(Has(run.output, "step: the password field holds it")) << run.output;
  EXPECT_TRUE(Has(run.output, "error box: ")) << run.output;
  EXPECT_TRUE(Has(run.output, "ListLoadW returned no window")) << run.output;
}

}  // namespace
