// A Firebird server of the test process's own, for tests that need a real login: it listens on
// 127.0.0.1 on a free port, keeps its configuration, security database, lock files and
// databases in a private temporary folder, and knows only SYSDBA with kPassword, so the
// viewer's built-in password is refused. It is independent of any system Firebird service.
//
// Open its databases only through it (ConnectionString, or the host and port): the server
// holds a database file while anyone is attached, and an embedded open from the test process
// would skip the password check altogether.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/sysutils.h"

namespace testsupport {

class FirebirdServer {
 public:
  static constexpr const char* kUser = "SYSDBA";
  static constexpr const char* kPassword = "Str0ng-Test-Pw";
  static constexpr const char* kAddress = "127.0.0.1";

  // The server of this test process: started on first use, stopped when the process exits.
  // Throws std::runtime_error (with the server's own output) when it cannot be started; later
  // calls throw the same error at once.
  static FirebirdServer& Shared();

  // Starts a server of its own (prefer Shared()); throws std::runtime_error on failure.
  FirebirdServer();
  ~FirebirdServer();
  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  int Port() const { return port_; }
  ui::String Host() const { return u"127.0.0.1"; }
  std::string User() const { return kUser; }
  std::string Password() const { return kPassword; }
  int Pid() const { return pid_; }  // the server process
  bool Running() const { return pid_ > 0; }
  // The private folder, and within it the folder that the server may open databases in.
  const std::string& Folder() const { return folder_; }
  std::string DatabaseFolder() const { return folder_ + "/db"; }

  // "127.0.0.1/PORT:path", the classic client API's name of a database on this server.
  std::string ConnectionString(const std::string& path) const;

  // Creates the database file `name` in DatabaseFolder() through the server (owner SYSDBA,
  // default character set UTF8), runs `statements` in it, each committed on its own, and
  // returns the file's full path. Throws std::runtime_error with the server's message.
  std::string CreateDatabase(const std::string& name,
                             const std::vector<std::string>& statements = {});

  // The server delays every fourth failed login in a row of a user by 8 seconds (a fixed guard
  // against password guessing); a successful login starts the count again. A test that makes
  // more than three failed SYSDBA logins calls this in between.
  void ClearFailedLogins();

  // Stops the server and removes the folder; a second call does nothing.
  void Stop();

 private:
  void Start();
  bool Launch(std::string& why);

  int owner_;  // the test process that started the server
  std::string folder_;
  int port_ = 0;
  int pid_ = -1;
  std::string loginsDatabase_;
};

// Attaches to `database` through libfbclient's classic API (isc_attach_database) with the
// given user and password, runs `whileAttached` (when given) and detaches again. Returns ""
// when the attach worked, else the client library's message (its lines joined by "\n").
std::string TryAttach(const std::string& database, const std::string& user,
                      const std::string& password,
                      const std::function<void()>& whileAttached = {});

}  // namespace testsupport
