// The database connection component, its login hook and its metadata calls.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/classes.h"

namespace data {

// The port that a connection with a host name and port 0 uses; 0 leaves it to the client
// library (3050 unless its configuration says otherwise). The tests' server listens on a port
// of its own.
extern int DefaultPort;


using String = os::String;

namespace fb {
class Session;
}

class TZAbstractQuery;
class TZConnection;

// The login hook that Connect calls when LoginPrompt is on: it gets the database name and the
// connection's user name and password, may change the two, and answers true to log in with
// them or false to cancel. The stock hook cancels; the viewer installs its login dialog at
// start-up.
using TLoginDialogProc =
    std::function<bool(const String& databaseName, String& userName, String& password)>;
extern TLoginDialogProc LoginDialogProc;

// "major.minor" from a server's version text: the number after "Firebird " when the text has
// one ("LI-V6.3.3.12981 Firebird 2.0" gives "2.0": the V-number of a Firebird server is an
// InterBase-compatible one), else the V-number ("WI-V7.5.1.80" gives "7.5"). A number without
// a minor part gets ".0"; a text without any gives "".
String ProductVersionFromServerVersion(const String& serverVersion);

// `text` as an SQL string literal: between apostrophes, each apostrophe inside doubled, so that
// a name read from a database stays a value of the statement whatever it holds.
String QuotedStr(const String& text);

// The database information of a connection (reached as GetMetadata()->GetDatabaseInfo()).
class TZDatabaseInfo {
 public:
  explicit TZDatabaseInfo(const TZConnection* connection) : connection_(connection) {}
  // The version text that the server reported when the connection was opened, unchanged.
  String GetServerVersion() const;
  // ProductVersionFromServerVersion of that text.
  String GetDatabaseProductVersion() const;

 private:
  const TZConnection* connection_;
};

class TZDatabaseMetadata {
 public:
  explicit TZDatabaseMetadata(const TZConnection* connection) : info_(connection) {}
  const TZDatabaseInfo* GetDatabaseInfo() const { return &info_; }

 private:
  TZDatabaseInfo info_;
};

class TZConnection : public ui::TComponent {
 public:
  explicit TZConnection(ui::TComponent* owner);
  ~TZConnection() override;

  // The database file name (with a host name: the server's path of it).
  const String& Database() const { return database_; }
  void SetDatabase(const String& v) { database_ = v; }
  const String& User() const { return user_; }
  void SetUser(const String& v) { user_ = v; }
  const String& Password() const { return password_; }
  void SetPassword(const String& v) { password_ = v; }
  // Empty: the client library opens the file itself (locally, or as the embedded server).
  const String& HostName() const { return hostName_; }
  void SetHostName(const String& v) { hostName_ = v; }
  int Port() const { return port_; }  // 0: DefaultPort
  void SetPort(int v) { port_ = v; }
  // Full name of the client library to load; empty: the platform's default client library.
  const String& LibraryLocation() const { return libraryLocation_; }
  void SetLibraryLocation(const String& v) { libraryLocation_ = v; }
  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool v) { loginPrompt_ = v; }
  // Kept for the form's settings; every protocol goes through the Firebird client library.
  const String& Protocol() const { return protocol_; }
  void SetProtocol(const String& v) { protocol_ = v; }

  void Connect();
  void Disconnect();
  bool Connected() const;
  void SetConnected(bool connected) { connected ? Connect() : Disconnect(); }

  // Runs one statement of any kind and commits it; raises EDatabaseError on failure.
  void ExecuteDirect(const String& sql);

  const TZDatabaseMetadata* GetMetadata() const { return &metadata_; }

  // Names of the triggers of the table named `tablePattern` exactly (system triggers
  // included; every trigger for an empty pattern), by trigger name. Firebird has no schemas:
  // `schemaPattern` is not used. Raises when not connected or when the query fails.
  void GetTriggerNames(const String& tablePattern, const String& schemaPattern,
                       ui::TStrings& list);
  // Names of the stored procedures, every one for an empty pattern, else the one named
  // exactly so, by name.
  void GetStoredProcNames(const String& pattern, ui::TStrings& list);

  // --- for the queries ---
  fb::Session& Session();  // raises EDatabaseError when not connected
  // The SQL dialect of the attached database (1 for InterBase-era files, else 3); raises
  // EDatabaseError when not connected.
  int Dialect();
  void RegisterDataSet(TZAbstractQuery* query);
  void UnregisterDataSet(TZAbstractQuery* query);

 private:
  friend class TZDatabaseInfo;
  void CheckConnected() const;
  void FillNames(const String& sql, ui::TStrings& list);

  String database_, user_, password_, hostName_, libraryLocation_;
  String protocol_ = u"interbase";
  int port_ = 0;
  bool loginPrompt_ = false;
  std::unique_ptr<fb::Session> session_;
  TZDatabaseMetadata metadata_{this};
  std::vector<TZAbstractQuery*> dataSets_;
};

}  // namespace data
