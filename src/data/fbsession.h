// One attachment to a Firebird / InterBase database through the classic API, and the running
// of statements on it, each in a transaction of its own (autocommit).
#pragma once

#include <string>
#include <vector>

#include "data/fbclient.h"
#include "data/fielddefs.h"
#include "data/rowstore.h"

namespace data::fb {

class Session {
 public:
  explicit Session(const Client& client) : client_(client) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // `connectString` is the file name, or "host:path", "host/port:path". User and password
  // travel as UTF-8. The connection character set is UTF8, the client dialect 3.
  void Attach(const String& connectString, const String& user, const String& password);
  // Detaches; a failure (a lost connection) is not reported, the attachment is gone anyway.
  void Detach();
  bool Attached() const { return db_ != 0; }
  // The database's SQL dialect, in which every statement is prepared.
  int Dialect() const { return dialect_; }
  // The first version text that the server reports for the attachment.
  const String& ServerVersion() const { return serverVersion_; }

  // Runs `sql` (UTF-8) in a read-write read-committed transaction of its own and commits it.
  // When the statement yields rows, every row, blob contents included, is read into `store`
  // and the columns are described in `fields` before the commit.
  // Returns whether the statement yields a result set. Raises EDatabaseError with the
  // server's text; the transaction is then rolled back.
  bool Run(const std::string& sql, RowStore& store, std::vector<TFieldDesc>& fields);

  // CREATE DATABASE and the like: a statement that needs no attachment. Whatever attachment
  // the statement makes is detached again.
  static void ExecuteImmediate(const Client& client, const std::string& sql, int dialect);

 private:
  const Client& client_;
  Handle db_ = 0;
  int dialect_ = 3;
  String serverVersion_;
};

}  // namespace data::fb
