// One attachment to a Firebird / InterBase database through the classic API, and the running
// of statements on it, each in a transaction of its own (autocommit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/fbclient.h"
#include "data/fielddefs.h"
#include "data/rowstore.h"

namespace data::fb {

// The attachment's handle as the session and the blob readers of its results share it.
struct Attachment;

class Session {
 public:
  explicit Session(const Client& client);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // `connectString` is the file name, or "host:path", "host/port:path". User and password
  // travel as UTF-8. The connection character set is UTF8; a server that does not know it
  // (Firebird 1.0 and 1.5, InterBase) refuses it as an unknown character set, and the attach
  // is then made again, with the same user and password, in the character set NONE, in which
  // text arrives as it is stored (and is decoded as UTF-8 when well-formed, else through the
  // ANSI code page). The client dialect is 3.
  void Attach(const String& connectString, const String& user, const String& password);
  // Ends the transactions that the results of this attachment keep for their blobs, then
  // detaches; a failure (a lost connection) is not reported, the attachment is gone anyway.
  void Detach();
  bool Attached() const;
  // "UTF8", or "NONE" after the fallback; empty while not attached.
  const std::string& CharacterSet() const { return characterSet_; }
  // The database's SQL dialect, in which every statement is prepared.
  int Dialect() const { return dialect_; }
  // The first version text that the server reports for the attachment.
  const String& ServerVersion() const { return serverVersion_; }

  // Runs `sql` (UTF-8) and reads every row it yields into `store`, describing the columns in
  // `fields`. Returns whether the statement yields a result set.
  //
  // A plain SELECT runs in a read-only read-committed transaction (which does not hold back
  // the server's garbage collection). Its blob columns keep the blobs' ids, and the
  // transaction stays open in `store.blobs`, which reads the contents on demand, until the
  // store is destroyed or this session detaches; a result without blob columns ends it at
  // once. Every other statement (and a SELECT that turns out to change data, such as one of
  // a selectable procedure that writes) runs in a read-write read-committed transaction that
  // is committed when it has run (autocommit); blob contents of its rows are read at once.
  // Raises EDatabaseError with the server's text; the transaction is then rolled back.
  bool Run(const std::string& sql, RowStore& store, std::vector<TFieldDesc>& fields);

  // CREATE DATABASE and the like: a statement that needs no attachment. Whatever attachment
  // the statement makes is detached again.
  static void ExecuteImmediate(const Client& client, const std::string& sql, int dialect);

 private:
  bool Execute(const std::string& sql, RowStore& store, std::vector<TFieldDesc>& fields,
               bool readOnly);
  // One attach attempt in the character set `charset`; raises with the server's text.
  void AttachAs(const std::string& name, bool utf8Flag, const String& user,
                const String& password, const std::string& charset);
  const Client& client_;
  std::shared_ptr<Attachment> att_;
  int dialect_ = 3;
  String serverVersion_;
  std::string characterSet_;
  bool charsetRefused_ = false;  // the last attach failed for its character set
};

}  // namespace data::fb
