// The SQLite layer: a small component over the SQLite C API that opens, creates and runs SQL on
// one database file, and the importer that stores a dataset as a table of it (importer.h).
// SQLite itself is the system's library on Linux and under Winelib, and compiled into the
// Windows DLLs.
#pragma once

#include <string>

#include "ui/classes.h"

struct sqlite3;

namespace sqlite {

using ui::String;

// An error that SQLite reported: its result code and its own message, shown as
// "SQLite3 Error 26 - file is not a database".
class ESQLite3 : public ui::Exception {
 public:
  ESQLite3(int errorCode, const String& message);
  String ClassName() const override { return u"ESQLite3"; }
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// Raises ESQLite3 for `code`, with the message SQLite keeps for the last call on `db` (or its
// text for the code when there is no connection).
[[noreturn]] void RaiseSQLiteError(sqlite3* db, int code);

// One SQLite database file. Freeing the component closes it.
class TDISQLite3Database : public ui::TComponent {
 public:
  explicit TDISQLite3Database(ui::TComponent* owner);
  ~TDISQLite3Database() override;

  const String& DatabaseName() const { return databaseName_; }
  // Closes the database first when it is open.
  void SetDatabaseName(const String& name);
  bool Connected() const { return db_ != nullptr; }

  // Opens the file for reading and writing without creating it: EFOpenError when SQLite cannot
  // open it (no file at that name among others), ESQLite3 for any other failure.
  void Open();
  // Makes a new, empty database at the name: a file (not a folder) there is deleted first, and
  // EFCreateError "Cannot create file <name>" says when it cannot be; then SQLite opens the
  // name for reading and writing, creating the file (ESQLite3 when it cannot).
  void CreateDatabase();
  void Close();

  // Runs the statements of `sql` (UTF-8) one after the other; ESQLite3 on the first failure.
  void Execute(const std::string& sql);

  // The connection, for the importer's prepared statements; nullptr while closed.
  sqlite3* Handle() const { return db_; }

 private:
  void OpenWith(int flags);
  String databaseName_;
  sqlite3* db_ = nullptr;
};

}  // namespace sqlite
