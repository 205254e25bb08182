// The private Firebird server of the tests, and the few client calls the fixture makes itself.
//
// The server is Debian's /usr/sbin/firebird (package firebird3.0-server), started as a child of
// the test process with an environment of its own: FIREBIRD points at a private root folder
// holding our firebird.conf and databases.conf beside links to the system's plug-ins, character
// sets and messages; FIREBIRD_LOCK at a private lock folder. The test process's own environment
// is left alone, so the embedded engine that other fixtures use keeps the system configuration.
// The security database is made with isql-fb in embedded mode, in a child with the same
// environment. Nothing here touches the system's Firebird service, its port 3050, its security
// database or /tmp/firebird.
//
// Client calls go through libfbclient.so.2, loaded with dlopen; the data layer is not used, so
// the fixture works while that layer is being built.
#include "support/fbserver.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <glob.h>
#include <ibase.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/ownedfolder.h"

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kServerProgram = "/usr/sbin/firebird";
constexpr const char* kIsqlProgram = "/usr/bin/isql-fb";
constexpr const char* kFolderPrefix = "tw-fbserver-";
// The server normally listens within half a second; the bound only keeps a broken set-up from
// hanging the suite.
constexpr auto kStartTimeout = std::chrono::seconds(30);
// A graceful stop takes about a tenth of a second, but now and then a SIGTERM that arrives just
// after a detach leaves the server waiting for good; what it would flush is thrown away anyway.
constexpr auto kStopGrace = std::chrono::seconds(1);
constexpr int kPortAttempts = 5;

[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error("Firebird test server: " + message);
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) Fail("cannot write " + path);
}

void MakeDir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0) Fail(ErrnoText("mkdir " + path));
}

// A literal in single quotes, quotes inside doubled.
std::string SqlQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// The folder of the installed server's plug-ins, character sets and messages
// (/usr/lib/<multiarch>/firebird/3.0 on Debian).
std::string SystemRoot() {
  glob_t found{};
  std::string root;
  if (glob("/usr/lib/*/firebird/3.0/plugins/libEngine12.so", 0, nullptr, &found) == 0 &&
      found.gl_pathc > 0) {
    root = found.gl_pathv[0];
    root.resize(root.size() - std::strlen("/plugins/libEngine12.so"));
  }
  globfree(&found);
  if (root.empty()) Fail("no Firebird 3 engine under /usr/lib/*/firebird/3.0 (firebird3.0-server-core)");
  return root;
}

// The children's environment: ours without any Firebird variable, plus the private ones.
std::vector<std::string> ChildEnvironment(const std::string& folder) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("FIREBIRD", 0) == 0 || entry.rfind("ISC_", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("FIREBIRD=" + folder + "/root");
  env.push_back("FIREBIRD_LOCK=" + folder + "/lock");
  env.push_back("FIREBIRD_MSG=" + folder + "/root");
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts `args` with `env`, standard input from /dev/null and both outputs into `logPath`.
// The child is killed when the test process dies, so a crashed run leaves no server behind.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env,
            const std::string& logPath) {
  // Everything the child needs is prepared here: between fork and exec only async-signal-safe
  // calls are allowed, and the test process may have threads (libfbclient starts some).
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (log < 0) Fail(ErrnoText("open " + logPath));
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0) {
    close(log);
    Fail(ErrnoText("open /dev/null"));
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &dfl, nullptr);
    sigaction(SIGINT, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(null, 0);
    dup2(log, 1);
    dup2(log, 2);
    // No inherited descriptor may keep a pipe of the test runner open.
    close_range(3, ~0U, 0);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  const int forkErrno = errno;
  close(log);
  close(null);
  if (pid < 0) {
    errno = forkErrno;
    Fail(ErrnoText("fork"));
  }
  return pid;
}

// Waits for `pid` until `deadline`; returns its wait status, or -1 when it still runs.
int WaitUntil(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0) return 0;  // not our child any more
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The address the server binds: 127.0.0.1 as an IPv4-mapped IPv6 address where the system has
// IPv6, because the server sets IPV6_V6ONLY on its listening socket and, on a plain IPv4 one,
// writes a complaint into the system's Firebird log at every start. Either way it accepts
// exactly the connections to 127.0.0.1.
struct Listen {
  std::string bindAddress;
  int port = 0;
};

// A port on 127.0.0.1 that nobody listens on at this moment (the kernel's pick).
Listen FreePort() {
  const int s6 = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s6 >= 0) {
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &addr.sin6_addr);
    socklen_t len = sizeof addr;
    const bool ok = bind(s6, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    getsockname(s6, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    close(s6);
    if (ok) return {"::ffff:127.0.0.1", ntohs(addr.sin6_port)};
  }
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) Fail(ErrnoText("socket"));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const bool ok = bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  const int err = errno;
  close(s);
  if (!ok) {
    errno = err;
    Fail(ErrnoText("bind 127.0.0.1:0"));
  }
  return {"127.0.0.1", ntohs(addr.sin_port)};
}

// The inodes of the TCP sockets listening on `port` (any address, IPv4 and IPv6).
std::vector<unsigned long> Listeners(int port) {
  std::vector<unsigned long> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
      unsigned long inode = 0;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      const auto colon = local.rfind(':');
      if (!fields || colon == std::string::npos || state != "0A") continue;
      if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) inodes.push_back(inode);
    }
  }
  return inodes;
}

bool HoldsSocket(pid_t pid, unsigned long inode) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  const std::string wanted = "socket:[" + std::to_string(inode) + "]";
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    char target[64];
    const ssize_t n = readlinkat(dirfd(d), e->d_name, target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == wanted) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

// Folders of earlier runs whose test process is gone: their server (should one have outlived
// its parent) is ended and the folder removed. Only our own folders, only of dead processes.
void RemoveStaleFolders() {
  for (const auto& path : twtest::OrphanedFolders(kFolderPrefix)) {
    const pid_t server = std::atoi(ReadFile(path + "/server.pid").c_str());
    if (twtest::ProcessAlive(server)) {
      // Only if that process really is the server of this folder (the pid may be reused).
      const std::string env = ReadFile("/proc/" + std::to_string(server) + "/environ");
      if (env.find(std::string("FIREBIRD=") + path + "/root") != std::string::npos)
        kill(server, SIGKILL);
    }
    twtest::RemoveTree(path);
  }
}

// --- libfbclient -------------------------------------------------------------------------------

struct Client {
  decltype(&isc_attach_database) attach = nullptr;
  decltype(&isc_detach_database) detach = nullptr;
  decltype(&isc_dsql_execute_immediate) executeImmediate = nullptr;
  decltype(&isc_start_transaction) startTransaction = nullptr;
  decltype(&isc_commit_transaction) commit = nullptr;
  decltype(&isc_rollback_transaction) rollback = nullptr;
  decltype(&fb_interpret) interpret = nullptr;
};

const Client& FbClient() {
  static std::once_flag once;
  static Client client;
  static std::string error;
  std::call_once(once, [] {
    // Never closed: the library keeps threads and exit handlers of its own.
    void* lib = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      error = dlerror();
      return;
    }
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn) error += std::string(error.empty() ? "" : ", ") + "no " + name;
    };
    get(client.attach, "isc_attach_database");
    get(client.detach, "isc_detach_database");
    get(client.executeImmediate, "isc_dsql_execute_immediate");
    get(client.startTransaction, "isc_start_transaction");
    get(client.commit, "isc_commit_transaction");
    get(client.rollback, "isc_rollback_transaction");
    get(client.interpret, "fb_interpret");
  });
  if (!error.empty()) Fail("libfbclient.so.2: " + error);
  return client;
}

bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

std::string Messages(const ISC_STATUS* status) {
  std::string text;
  const ISC_STATUS* p = status;
  char line[1024];
  while (FbClient().interpret(line, sizeof line, &p) > 0) {
    if (!text.empty()) text += "\n";
    text += line;
  }
  return text;
}

std::string AttachParameters(const std::string& user, const std::string& password) {
  if (user.size() > 255 || password.size() > 255)
    throw std::invalid_argument("user or password longer than 255 bytes");
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  auto add = [&](int tag, const std::string& value) {
    dpb += static_cast<char>(tag);
    dpb += static_cast<char>(value.size());
    dpb += value;
  };
  add(isc_dpb_user_name, user);
  add(isc_dpb_password, password);
  add(isc_dpb_lc_ctype, "UTF8");
  return dpb;
}

std::string Configuration(const std::string& folder, const Listen& listen) {
  std::ostringstream conf;
  conf << "# Written by the test fixture; the server serves only the tests of one process.\n"
       << "RemoteServicePort = " << listen.port << "\n"
       << "RemoteBindAddress = " << listen.bindAddress << "\n"
       << "IPv6V6Only = 0\n"
       << "SecurityDatabase = " << folder << "/security3.fdb\n"
       // A root-run server with a well-known password must not reach files outside its folder.
       << "DatabaseAccess = Restrict " << folder << "/db\n"
       << "ExternalFileAccess = None\n"
       << "UdfAccess = None\n"
       << "AuthServer = Srp256, Srp\n"
       << "UserManager = Srp\n"
       << "WireCrypt = Enabled\n"
       << "ServerMode = Super\n";
  return conf.str();
}

}  // namespace

// --- FirebirdServer ----------------------------------------------------------------------------

FirebirdServer& FirebirdServer::Shared() {
  static std::mutex lock;
  static std::unique_ptr<FirebirdServer> server;
  static std::string failure;
  std::lock_guard<std::mutex> guard(lock);
  if (!server) {
    if (!failure.empty()) throw std::runtime_error(failure);
    try {
      server = std::make_unique<FirebirdServer>();
    } catch (const std::exception& e) {
      failure = e.what();
      throw;
    }
  }
  return *server;
}

FirebirdServer::FirebirdServer() : owner_(getpid()) {
  try {
    Start();
  } catch (...) {
    Stop();
    throw;
  }
}

FirebirdServer::~FirebirdServer() { Stop(); }

void FirebirdServer::Start() {
  for (const char* program : {kServerProgram, kIsqlProgram})
    if (access(program, X_OK) != 0)
      Fail(std::string(program) + " is missing; install firebird3.0-server and firebird3.0-utils "
           "(scripts/deps.sh)");
  RemoveStaleFolders();
  try {
    folder_ = twtest::MakeOwnedFolder(kFolderPrefix);
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  MakeDir(folder_ + "/root");
  MakeDir(folder_ + "/lock");
  MakeDir(folder_ + "/db");
  const std::string system = SystemRoot();
  for (const char* entry : {"plugins", "intl", "UDF", "lib", "firebird.msg", "plugins.conf",
                            "fbtrace.conf"}) {
    const std::string target = system + "/" + entry;
    if (access(target.c_str(), F_OK) == 0 &&
        symlink(target.c_str(), (folder_ + "/root/" + entry).c_str()) != 0)
      Fail(ErrnoText("symlink " + target));
  }
  WriteFile(folder_ + "/root/databases.conf", "# No aliases: databases are named by path.\n");
  WriteFile(folder_ + "/root/firebird.conf", Configuration(folder_, {"127.0.0.1", 0}));

  // The security database, with SYSDBA as its only user. isql-fb runs embedded here, in a child
  // with the private environment, so the SecurityDatabase line above makes the new file its own
  // security database and CREATE USER writes into it.
  const std::string script = folder_ + "/security.sql";
  WriteFile(script, "CREATE DATABASE " + SqlQuote(folder_ + "/security3.fdb") +
                        ";\nCREATE USER " + kUser + " PASSWORD " + SqlQuote(kPassword) +
                        ";\nCOMMIT;\n");
  const std::string isqlLog = folder_ + "/isql.log";
  const pid_t isql = Spawn({kIsqlProgram, "-b", "-q", "-user", kUser, "-i", script},
                           ChildEnvironment(folder_), isqlLog);
  const int status = WaitUntil(isql, Clock::now() + kStartTimeout);
  if (status == -1) KillAndReap(isql);
  if (status != 0)
    Fail("creating the security database failed (" +
         (status == -1 ? std::string("timed out") : DescribeStatus(status)) + "):\n" +
         ReadFile(isqlLog));

  std::string why;
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    const Listen listen = FreePort();
    port_ = listen.port;
    WriteFile(folder_ + "/root/firebird.conf", Configuration(folder_, listen));
    if (Launch(why)) return;
  }
  Fail("no port could be used after " + std::to_string(kPortAttempts) + " attempts; last: " + why);
}

// Starts the server on port_ and waits until it listens there. Returns false when the port was
// taken by someone else in the meantime (the caller tries another); throws on other failures.
bool FirebirdServer::Launch(std::string& why) {
  const std::string log = folder_ + "/server.log";
  pid_ = Spawn({kServerProgram}, ChildEnvironment(folder_), log);
  WriteFile(folder_ + "/server.pid", std::to_string(pid_));
  const auto deadline = Clock::now() + kStartTimeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      const std::string output = ReadFile(log);
      why = "the server ended (" + DescribeStatus(status) + "):\n" + output;
      if (output.find("Address already in use") != std::string::npos) return false;
      Fail(why);
    }
    bool ours = false, others = false;
    for (unsigned long inode : Listeners(port_)) (HoldsSocket(pid_, inode) ? ours : others) = true;
    if (ours) return true;
    if (others) {
      // Someone else took the port between our check and the server's bind; the server
      // would retry for a minute before giving up.
      KillAndReap(pid_);
      pid_ = -1;
      why = "port " + std::to_string(port_) + " was taken by another process";
      return false;
    }
    if (Clock::now() >= deadline) {
      KillAndReap(pid_);
      pid_ = -1;
      Fail("the server did not listen on 127.0.0.1:" + std::to_string(port_) + " within " +
           std::to_string(kStartTimeout.count()) + " s; its output:\n" + ReadFile(log));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void FirebirdServer::Stop() {
  // A forked child of the test process inherits this object; only the process that started
  // the server stops it.
  if (getpid() != owner_) return;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (WaitUntil(pid_, Clock::now() + kStopGrace) == -1) KillAndReap(pid_);
    pid_ = -1;
  }
  if (!folder_.empty()) {
    twtest::RemoveTree(folder_);
    folder_.clear();
  }
}

std::string FirebirdServer::ConnectionString(const std::string& path) const {
  return std::string(kAddress) + "/" + std::to_string(port_) + ":" + path;
}

void FirebirdServer::ClearFailedLogins() {
  if (loginsDatabase_.empty()) loginsDatabase_ = CreateDatabase("logins.fdb");
  const std::string error = TryAttach(ConnectionString(loginsDatabase_), kUser, kPassword);
  if (!error.empty()) Fail("a login to clear the failed ones was refused:\n" + error);
}

std::string FirebirdServer::CreateDatabase(const std::string& name,
                                           const std::vector<std::string>& statements) {
  if (!Running()) Fail("not running");
  if (name.empty() || name.find('/') != std::string::npos)
    Fail("a database name is a plain file name, got \"" + name + "\"");
  const Client& fb = FbClient();
  const std::string path = DatabaseFolder() + "/" + name;
  const std::string target = ConnectionString(path);
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  const std::string create = "CREATE DATABASE " + SqlQuote(target) + " USER " + SqlQuote(kUser) +
                             " PASSWORD " + SqlQuote(kPassword) + " DEFAULT CHARACTER SET UTF8";
  fb.executeImmediate(status, &db, &tr, 0, create.c_str(), 3, nullptr);
  if (Failed(status)) Fail("creating " + target + ":\n" + Messages(status));
  fb.detach(status, &db);

  if (statements.empty()) return path;
  // Again with the connection character set UTF8, so that text in the statements arrives as
  // written.
  const std::string dpb = AttachParameters(kUser, kPassword);
  fb.attach(status, 0, target.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
  if (Failed(status)) Fail("attaching " + target + ":\n" + Messages(status));
  for (const auto& sql : statements) {
    tr = 0;
    fb.startTransaction(status, &tr, 1, &db, 0, nullptr);
    if (!Failed(status)) fb.executeImmediate(status, &db, &tr, 0, sql.c_str(), 3, nullptr);
    if (Failed(status)) {
      const std::string message = Messages(status);
      ISC_STATUS_ARRAY ignored{};
      if (tr) fb.rollback(ignored, &tr);
      fb.detach(ignored, &db);
      Fail("in " + name + ", \"" + sql + "\":\n" + message);
    }
    fb.commit(status, &tr);
    if (Failed(status)) {
      const std::string message = Messages(status);
      ISC_STATUS_ARRAY ignored{};
      fb.rollback(ignored, &tr);
      fb.detach(ignored, &db);
      Fail("committing \"" + sql + "\" in " + name + ":\n" + message);
    }
  }
  fb.detach(status, &db);
  return path;
}

std::string TryAttach(const std::string& database, const std::string& user,
                      const std::string& password, const std::function<void()>& whileAttached) {
  const Client& fb = FbClient();
  const std::string dpb = AttachParameters(user, password);
  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  fb.attach(status, 0, database.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
  if (Failed(status)) return Messages(status);
  struct Detach {
    const Client& fb;
    isc_db_handle& db;
    ~Detach() {
      ISC_STATUS_ARRAY ignored{};
      fb.detach(ignored, &db);
    }
  } detach{fb, db};
  if (whileAttached) whileAttached();
  return "";
}

}  // namespace testsupport
