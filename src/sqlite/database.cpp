#include "sqlite/database.h"

#include <sqlite3.h>

#include "os/os.h"

namespace sqlite {

ESQLite3::ESQLite3(int errorCode, const String& message)
    : ui::Exception(u"SQLite3 Error " + os::Utf8ToString(std::to_string(errorCode)) + u" - " +
                    message),
      errorCode_(errorCode) {}

void RaiseSQLiteError(sqlite3* db, int code) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw ESQLite3(code, os::Utf8ToString(message ? message : ""));
}

TDISQLite3Database::TDISQLite3Database(ui::TComponent* owner) : ui::TComponent(owner) {}

TDISQLite3Database::~TDISQLite3Database() { Close(); }

void TDISQLite3Database::SetDatabaseName(const String& name) {
  Close();
  databaseName_ = name;
}

// SQLite hands back a connection object even when the open fails; it holds the message and is
// closed here. Only the default file-system layer and no URI names: the name is a file name.
void TDISQLite3Database::OpenWith(int flags) {
  Close();
  sqlite3* db = nullptr;
  const std::string name = os::NativeFileName(databaseName_);
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const String message = os::Utf8ToString(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    if (rc == SQLITE_CANTOPEN && !(flags & SQLITE_OPEN_CREATE))
      throw ui::EFOpenError(u"Cannot open file \"" + databaseName_ + u"\". " + message);
    throw ESQLite3(rc, message);
  }
  db_ = db;
}

void TDISQLite3Database::Open() { OpenWith(SQLITE_OPEN_READWRITE); }

void TDISQLite3Database::CreateDatabase() {
  Close();
  if (os::FileExists(databaseName_) && !os::RemoveFile(databaseName_))
    throw ui::EFCreateError(u"Cannot create file " + databaseName_);
  OpenWith(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void TDISQLite3Database::Close() {
  if (!db_) return;
  // Every statement of this layer is finalised before its call returns, so the close succeeds.
  sqlite3_close(db_);
  db_ = nullptr;
}

void TDISQLite3Database::Execute(const std::string& sql) {
  if (!db_) RaiseSQLiteError(nullptr, SQLITE_MISUSE);
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseSQLiteError(db_, rc);
}

}  // namespace sqlite
