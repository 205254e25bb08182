/*
 * Opens and closes the Firebird session behind the connection component, building the server
 * target from host, port and database name. Metadata calls run catalog statements through a local
 * read-only query and copy its first column into a string list. Queries register themselves here:
 * a disconnect closes each registered query before the session goes, and destroying the connection
 * detaches them all. The database info reads the live session's version text and reduces it to
 * "major.minor". Session, Dialect, ExecuteDirect and the name lists raise EDatabaseError until
 * Connect has attached.
 */
#include "data/zconnection.h"

#include <algorithm>

#include "data/fbclient.h"
#include "data/fbsession.h"
#include "data/zquery.h"

namespace data {

int DefaultPort = 0;


TLoginDialogProc LoginDialogProc = [](const String&, String&, String&) { return false; };

namespace {

using os::IsAsciiDigit;

// "major.minor" from the digits at `pos`; "" when there is no digit there.
String VersionAt(const String& text, std::size_t pos) {
  std::size_t i = pos;
  while (i < text.size() && IsAsciiDigit(text[i])) ++i;
  if (i == pos) return {};
  String major = text.substr(pos, i - pos);
  // A dot counts as a minor part only when a digit follows it: "7.5.1" at the 7 gives "7.5", while
  // "12." or "12" give "12.0".
  if (i + 1 < text.size() && text[i] == u'.' && IsAsciiDigit(text[i + 1])) {
    std::size_t j = i + 1;
    while (j < text.size() && IsAsciiDigit(text[j])) ++j;
    return major + u"." + text.substr(i + 1, j - i - 1);
  }
  return major + u".0";
}

}  // namespace

// Example: it's becomes 'it''s'.
String QuotedStr(const String& text) {
  String out = u"'";
  for (char16_t c : text) {
    out += c;
    if (c == u'\'') out += u'\'';
  }
  return out + u"'";
}

String ProductVersionFromServerVersion(const String& serverVersion) {
  const String marker = u"Firebird ";
  if (std::size_t f = serverVersion.find(marker); f != String::npos) {
    String v = VersionAt(serverVersion, f + marker.size());
    if (!v.empty()) return v;
  }
  // The build number after the platform prefix and the build letter: "WI-V7.5.1.80",
  // "LI-T4.0.0.1234".
  for (std::size_t i = 0; i + 2 < serverVersion.size(); ++i) {
    // The bound i + 2 < size keeps the digit index in range; "LI-T4.0.0.1234" matches at the
    // hyphen and gives "4.0".
    const char16_t letter = serverVersion[i + 1];
    if (serverVersion[i] == u'-' && ((letter >= u'A' && letter <= u'Z')) &&
        IsAsciiDigit(serverVersion[i + 2]))
      return VersionAt(serverVersion, i + 2);
  }
  // Last resort: the first digit anywhere, so "server 6" gives "6.0".
  for (std::size_t i = 0; i < serverVersion.size(); ++i)
    if (IsAsciiDigit(serverVersion[i])) return VersionAt(serverVersion, i);
  return {};
}

String TZDatabaseInfo::GetServerVersion() const {
  connection_->CheckConnected();
  return connection_->session_->ServerVersion();
}

String TZDatabaseInfo::GetDatabaseProductVersion() const {
  return ProductVersionFromServerVersion(GetServerVersion());
}

TZConnection::TZConnection(ui::TComponent* owner) : ui::TComponent(owner) {}

TZConnection::~TZConnection() {
  // Each SetConnection(nullptr) closes that query and unregisters it, which shrinks dataSets_ and
  // lets the loop end.
  MarkDestroying();
  // Queries that outlive their connection are closed and let go of it.
  while (!dataSets_.empty()) dataSets_.back()->SetConnection(nullptr);
  session_.reset();
}

bool TZConnection::Connected() const { return session_ && session_->Attached(); }

void TZConnection::Connect() {
  if (Connected()) return;
  // These are copies, so credentials changed in the login dialog never overwrite the stored user
  // and password.
  String user = user_;
  String password = password_;
  if (loginPrompt_) {
    // Cancel leaves the connection closed without an error; the answer's credentials serve
    // this connect only.
    if (!LoginDialogProc || !LoginDialogProc(database_, user, password)) return;
  }
  const fb::Client& client = fb::LoadClient(libraryLocation_);
  String target = database_;
  if (!hostName_.empty()) {
    String host = hostName_;
    // Example: host "srv", port 0, DefaultPort 3051 gives "srv/3051:" plus the database name; with
    // both ports 0 it gives "srv:" plus the name.
    const int port = port_ != 0 ? port_ : DefaultPort;
    if (port != 0) host += u"/" + os::Utf8ToString(std::to_string(port));
    target = host + u":" + database_;
  }
  // session_ is replaced only after Attach returns, so a failing attach leaves it as it was.
  auto session = std::make_unique<fb::Session>(client);
  session->Attach(target, user, password);
  session_ = std::move(session);
}

void TZConnection::Disconnect() {
  if (!session_) return;
  // Loops over a copy, so any change to dataSets_ during a Close cannot disturb the iteration.
  for (TZAbstractQuery* q : std::vector<TZAbstractQuery*>(dataSets_)) q->Close();
  session_.reset();
}

void TZConnection::CheckConnected() const {
  if (!Connected()) throw ui::EDatabaseError(u"Connection is not opened yet.");
}

fb::Session& TZConnection::Session() {
  CheckConnected();
  return *session_;
}

// Any rows the statement returns are fetched and discarded.
void TZConnection::ExecuteDirect(const String& sql) {
  RowStore ignored;
  std::vector<TFieldDesc> fields;
  Session().Run(os::StringToUtf8(sql), ignored, fields);
}

void TZConnection::FillNames(const String& sql, ui::TStrings& list) {
  // Cleared before the connection check, so a failure leaves the list empty rather than stale.
  list.Clear();
  CheckConnected();
  TZReadOnlyQuery query(nullptr);
  query.SetConnection(this);
  query.SQL().SetText(sql);
  query.Open();
  TField* name = query.Fields()[0];
  list.BeginUpdate();
  // EndUpdate runs on both paths, so an error while reading rows still ends the update.
  try {
    for (; !query.Eof(); query.Next()) list.Add(name->AsString());
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

void TZConnection::GetTriggerNames(const String& tablePattern, const String& /*schemaPattern*/,
                                   ui::TStrings& list) {
  String sql = u"select rdb$trigger_name from rdb$triggers";
  // An exact match, not a LIKE pattern.
  if (!tablePattern.empty()) sql += u" where rdb$relation_name = " + QuotedStr(tablePattern);
  sql += u" order by rdb$trigger_name";
  FillNames(sql, list);
}

void TZConnection::GetStoredProcNames(const String& pattern, ui::TStrings& list) {
  String sql = u"select rdb$procedure_name from rdb$procedures";
  if (!pattern.empty()) sql += u" where rdb$procedure_name = " + QuotedStr(pattern);
  sql += u" order by rdb$procedure_name";
  FillNames(sql, list);
}

void TZConnection::RegisterDataSet(TZAbstractQuery* query) {
  // A query already in the list is not added twice.
  if (std::find(dataSets_.begin(), dataSets_.end(), query) == dataSets_.end())
    dataSets_.push_back(query);
}

void TZConnection::UnregisterDataSet(TZAbstractQuery* query) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), query), dataSets_.end());
}

int TZConnection::Dialect() { return Session().Dialect(); }

}  // namespace data
