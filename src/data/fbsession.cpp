// Statements and fetching.
//
// Which field data type each column type gets:
//
//   column type                              field type            kept as
//   CHAR, VARCHAR                            ftWideString          UTF-8 bytes (CHAR without
//                                                                  its trailing blanks)
//   CHAR ... CHARACTER SET OCTETS            ftBytes               the bytes, fixed length
//   VARCHAR ... CHARACTER SET OCTETS         ftVarBytes            the bytes
//   SMALLINT                                 ftSmallint            int16
//   INTEGER                                  ftInteger             int32
//   BIGINT                                   ftLargeint            int64
//   NUMERIC/DECIMAL, scale 0                 as SMALLINT, INTEGER or BIGINT by storage
//   NUMERIC/DECIMAL, scale 1 to 4            ftBCD                 the scaled integer
//   NUMERIC/DECIMAL, scale 5 and more        ftFMTBcd              the scaled integer
//   FLOAT                                    ftFloat               float
//   DOUBLE PRECISION (and dialect-1          ftFloat               double
//     NUMERIC kept as double)
//   DATE                                     ftDate                ISC date
//   TIME                                     ftTime                ISC time
//   TIMESTAMP (and the DATE of dialect 1)    ftDateTime            ISC date and time
//   BOOLEAN                                  ftBoolean             one byte
//   BLOB SUB_TYPE TEXT                       ftWideMemo            the blob's id (the content
//                                                                  is read when asked for)
//   every other BLOB                         ftBlob                the blob's id
//   ARRAY                                    ftArray               null or not null only
//   the type of a bare NULL                  ftWideString          always null
//   newer types (DECFLOAT, INT128, time      ftWideString          the server's text of the
//     zones)                                                       value
//
// Why these: the grid filters by value the fields of ftWideString, ftSmallint, ftInteger,
// ftLargeint, ftFloat, ftDate, ftTime and ftDateTime, so the everyday columns (text, integers,
// floats, dates, timestamps) can be filtered by value, while exact decimals (ftBCD, ftFMTBcd),
// booleans, blobs and binary values cannot, which is what their values allow (a decimal's
// text is exact, but the grid's filter compares as a float). Titles of memo fields are bold:
// ftWideMemo marks the text blobs. TIMESTAMP is ftDateTime rather than ftTimeStamp so that
// timestamps are filterable and exported as date and time values. Text is always wide: the
// connection delivers UTF-8, and a column of character set NONE passes its bytes unchanged
// (they are decoded when read: UTF-8 when well-formed, else the ANSI code page).
//
// Blobs: the rows of a SELECT keep each blob's id, not its content; the transaction that
// fetched the rows stays open (read-only, read-committed) for as long as the rows live, so
// that the ids stay valid, and `ResultBlobs` reads a content, or its first bytes, when the
// grid, a copy, an export or the local filter asks for it. Only the rows of a statement that
// must commit at once (autocommit) hold their blob contents, read at fetch.
#include "data/fbsession.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>

namespace data::fb {

struct Attachment {
  explicit Attachment(const Client& c) : client(c) {}
  const Client& client;
  Handle db = 0;
  // The results whose transactions are open on this attachment.
  std::vector<class ResultBlobs*> open;
};

namespace {

// Rolls the transaction back unless it was committed.
class Transaction {
 public:
  Transaction(const Client& c, Handle* db) : c_(c) {
    static const char tpb[] = {kTpbVersion3, kTpbWrite, kTpbReadCommitted, kTpbRecVersion,
                               kTpbNowait};
    StatusVector status{};
    c_.start_transaction(status, &handle_, 1, db, static_cast<int>(sizeof tpb), tpb);
    c_.Check(status);
  }
  ~Transaction() {
    if (handle_) {
      StatusVector status{};
      c_.rollback_transaction(status, &handle_);
    }
  }
  void Commit() {
    // A typed COMMIT or ROLLBACK may have ended the transaction already.
    if (!handle_) return;
    StatusVector status{};
    c_.commit_transaction(status, &handle_);
    c_.Check(status);
    handle_ = 0;
  }
  Handle* Ptr() { return &handle_; }

 private:
  const Client& c_;
  Handle handle_ = 0;
};

// A SELECT's rows were read in a transaction that has to be able to write after all.
struct WritableNeeded {};

}  // namespace

// The read-only transaction in which a SELECT's rows were fetched, kept while the rows live,
// and the reading of their blobs in it.
class ResultBlobs final : public TBlobReader {
 public:
  explicit ResultBlobs(std::shared_ptr<Attachment> att) : att_(std::move(att)) {
    static const char tpb[] = {kTpbVersion3, kTpbRead, kTpbReadCommitted, kTpbRecVersion,
                               kTpbNowait};
    StatusVector status{};
    att_->client.start_transaction(status, &tr_, 1, &att_->db, static_cast<int>(sizeof tpb),
                                   tpb);
    att_->client.Check(status);
    att_->open.push_back(this);
  }
  ~ResultBlobs() override {
    End();
    auto& open = att_->open;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
  }
  ResultBlobs(const ResultBlobs&) = delete;
  ResultBlobs& operator=(const ResultBlobs&) = delete;

  Handle* Tr() { return &tr_; }

  // Ends the transaction; it only read, so a failure (a lost connection) changes nothing.
  // What was kept goes with it.
  void End() {
    kept_.clear();
    keptOrder_.clear();
    keptBytes_ = 0;
    if (!tr_) return;
    StatusVector status{};
    att_->client.commit_transaction(status, &tr_);
    if (Failed(status)) {
      StatusVector ignore{};
      att_->client.rollback_transaction(ignore, &tr_);
    }
    tr_ = 0;
  }

  std::string Read(std::uint64_t id, std::size_t limit) const override {
    const Client& c = att_->client;
    if (!att_->db || !tr_)
      throw ui::EDatabaseError(
          u"The blob cannot be read: its rows were closed or their connection was closed.");
    const bool whole = limit == kWhole;
    if (!whole) {
      const auto it = kept_.find(id);
      if (it != kept_.end() && (it->second.all || it->second.bytes.size() >= limit))
        return it->second.bytes.substr(0, limit);
    }
    IscQuad quad;
    std::memcpy(&quad, &id, sizeof quad);
    Handle blob = 0;
    StatusVector status{};
    c.open_blob2(status, &att_->db, &tr_, &blob, &quad, 0, nullptr);
    c.Check(status);
    auto fail = [&](const String& text) {
      StatusVector ignore{};
      c.close_blob(ignore, &blob);
      throw ui::EDatabaseError(text);
    };
    std::string out;
    try {
      if (whole) {
        const std::int64_t total = TotalLength(blob);
        if (total > 0) {
          if (static_cast<std::uint64_t>(total) > MaxBlobBytes ||
              static_cast<std::uint64_t>(total) > out.max_size())
            fail(TooLarge(static_cast<std::uint64_t>(total)));
          out.reserve(static_cast<std::size_t>(total));
        }
      } else {
        out.reserve(std::min<std::size_t>(limit, 65535));
      }
      while (out.size() < limit) {
        const std::size_t room = std::min<std::size_t>(limit - out.size(), 65535);
        const std::size_t at = out.size();
        out.resize(at + room);
        unsigned short got = 0;
        const Status rc = c.get_segment(status, &blob, &got, static_cast<unsigned short>(room),
                                        out.data() + at);
        out.resize(at + got);
        if (rc == kIscSegstrEof) break;
        if (rc != 0 && rc != kIscSegment) fail(c.ErrorText(status));
        if (whole && out.size() > MaxBlobBytes) fail(TooLarge(out.size()));
      }
    } catch (const std::bad_alloc&) {
      out = std::string();
      fail(u"Not enough memory to hold the content of a blob.");
    } catch (const std::length_error&) {
      out = std::string();
      fail(u"Not enough memory to hold the content of a blob.");
    }
    StatusVector ignore{};
    c.close_blob(ignore, &blob);
    if (!whole && out.size() <= kKeptBytes) Keep(id, out, out.size() < limit);
    return out;
  }

  std::size_t HeldBytes() const override {
    return keptBytes_ + kept_.bucket_count() * sizeof(void*) +
           keptOrder_.size() * sizeof(std::uint64_t);
  }

 private:
  // The blob's length as the server reports it; -1 when it does not.
  std::int64_t TotalLength(Handle& blob) const {
    const Client& c = att_->client;
    if (!c.blob_info) return -1;
    const char items[] = {kInfoBlobTotalLength};
    char reply[32] = {};
    StatusVector status{};
    c.blob_info(status, &blob, sizeof items, items, sizeof reply, reply);
    if (Failed(status) || reply[0] != kInfoBlobTotalLength) return -1;
    const int len = VaxInteger(reply + 1, 2);
    if (len < 1 || len > 4) return -1;
    return static_cast<std::uint32_t>(VaxInteger(reply + 3, len)) &
           (len == 4 ? 0xFFFFFFFFu : (1u << (8 * len)) - 1);
  }
  static String TooLarge(std::uint64_t bytes) {
    return u"The blob is too large to be held in memory (" +
           os::Utf8ToString(std::to_string(bytes)) + u" bytes).";
  }

  // Keeps a short start of a content (`all`: the content ends within it), the oldest going
  // first once what is kept passes kKeptBudget.
  void Keep(std::uint64_t id, const std::string& bytes, bool all) const {
    auto [it, added] = kept_.try_emplace(id);
    if (added) {
      keptOrder_.push_back(id);
    } else {
      keptBytes_ -= EntryBytes(it->second);
    }
    it->second.bytes = bytes;
    it->second.all = all;
    keptBytes_ += EntryBytes(it->second);
    while (keptBytes_ > kKeptBudget && keptOrder_.size() > 1) {
      const auto old = kept_.find(keptOrder_.front());
      keptOrder_.pop_front();
      if (old == kept_.end()) continue;
      keptBytes_ -= EntryBytes(old->second);
      kept_.erase(old);
    }
  }
  struct Kept {
    std::string bytes;
    bool all = false;
  };
  static std::size_t EntryBytes(const Kept& k) {
    // The text and the map's node around it.
    return k.bytes.capacity() + sizeof(Kept) + sizeof(std::uint64_t) + 2 * sizeof(void*);
  }
  // Enough for the short memos of the thousand rows whose widths are fitted at an open.
  static constexpr std::size_t kKeptBudget = 512 * 1024;

  std::shared_ptr<Attachment> att_;
  mutable Handle tr_ = 0;
  mutable std::unordered_map<std::uint64_t, Kept> kept_;
  mutable std::deque<std::uint64_t> keptOrder_;
  mutable std::size_t keptBytes_ = 0;
};

namespace {

class Statement {
 public:
  Statement(const Client& c, Handle* db) : c_(c) {
    StatusVector status{};
    c_.dsql_allocate_statement(status, db, &handle_);
    c_.Check(status);
  }
  ~Statement() { Drop(); }
  void Drop() {
    if (handle_) {
      StatusVector status{};
      c_.dsql_free_statement(status, &handle_, kDsqlDrop);
      handle_ = 0;
    }
  }
  Handle* Ptr() { return &handle_; }

 private:
  const Client& c_;
  Handle handle_ = 0;
};

// An XSQLDA with room for `n` columns, 8-byte aligned.
class Sqlda {
 public:
  explicit Sqlda(int n) { Resize(n); }
  void Resize(int n) {
    buffer_.assign((XsqldaLength(n) + 7) / 8, 0);
    auto* da = Get();
    da->version = kSqldaVersion1;
    da->sqln = static_cast<short>(n);
  }
  XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(buffer_.data()); }

 private:
  std::vector<std::uint64_t> buffer_;
};

int StatementType(const Client& c, Handle* stmt) {
  const char items[] = {kInfoSqlStmtType};
  char reply[64] = {};
  StatusVector status{};
  c.dsql_sql_info(status, stmt, sizeof items, items, sizeof reply, reply);
  c.Check(status);
  if (reply[0] != kInfoSqlStmtType) return 0;
  const int len = VaxInteger(reply + 1, 2);
  return VaxInteger(reply + 3, std::min(len, 4));
}

// The full alias names of the columns (the XSQLVAR holds at most 32 bytes of a name, which
// cuts names of non-ASCII letters short). Names that the reply does not give stay as they are.
void ReadLongNames(const Client& c, Handle* stmt, std::vector<std::string>& names) {
  std::size_t next = 0;  // first column not read yet
  std::vector<char> reply(32000);
  for (int round = 0; round < 1000 && next < names.size(); ++round) {
    const char items[] = {kInfoSqlSqldaStart, 2, static_cast<char>((next + 1) & 0xFF),
                          static_cast<char>(((next + 1) >> 8) & 0xFF), kInfoSqlSelect,
                          kInfoSqlDescribeVars, kInfoSqlSqldaSeq, kInfoSqlAlias,
                          kInfoSqlDescribeEnd};
    StatusVector status{};
    c.dsql_sql_info(status, stmt, sizeof items, items, static_cast<short>(reply.size()),
                    reply.data());
    if (Failed(status)) return;
    const char* p = reply.data();
    const char* end = p + reply.size();
    int seq = 0;
    bool truncated = false;
    std::size_t before = next;
    while (p < end && *p != kInfoEnd) {
      const char item = *p++;
      if (item == kInfoTruncated) {
        truncated = true;
        break;
      }
      if (item == kInfoSqlSelect || item == kInfoSqlDescribeEnd) continue;
      if (p + 2 > end) return;
      const int len = VaxInteger(p, 2);
      p += 2;
      if (len < 0 || p + len > end) return;
      if (item == kInfoSqlSqldaSeq) {
        seq = VaxInteger(p, len);
      } else if (item == kInfoSqlAlias && seq >= 1 && static_cast<std::size_t>(seq) <= names.size()) {
        if (len > 0) names[seq - 1].assign(p, static_cast<std::size_t>(len));
        next = std::max(next, static_cast<std::size_t>(seq));
      } else if (item == kInfoError) {
        return;
      }
      p += len;
    }
    if (!truncated || next == before) return;
  }
}

// How one output column is fetched.
enum class Op : std::uint8_t {
  Fixed1, Fixed2, Fixed4, Fixed8,
  Varying,  // VARCHAR: length-prefixed bytes
  Text,     // CHAR: trailing blanks dropped
  Chars,    // CHAR of binary bytes: kept whole
  Blob,     // blob id: the content is read at once
  BlobId,   // blob id: kept, the content is read when asked for
  Null,     // the type of a bare NULL: always null
  Flag,     // arrays: only null or not null is kept
};

struct Slot {
  Op op;
  XSQLVAR* var;
  Column* column;
};

bool IsNullable(const XSQLVAR& v) { return (v.sqltype & 1) != 0; }

// Decides the field type and storage of one column, and makes the XSQLVAR ask for the value
// in the form in which it is kept.
void Describe(XSQLVAR& v, TFieldDesc& d, StoreKind& kind, Op& op, bool blobIds) {
  const short type = static_cast<short>(v.sqltype & ~1);
  const int scale = -v.sqlscale;
  auto integer = [&](StoreKind k, TFieldType plain, Op o) {
    kind = k;
    op = o;
    if (scale > 0) {
      d.type = scale <= 4 ? ftBCD : ftFMTBcd;
      d.valueClass = ValueClass::Decimal;
      d.scale = scale;
      d.size = scale;
    } else {
      d.type = plain;
      d.valueClass = ValueClass::Integer;
    }
  };
  switch (type) {
    case kSqlText:
    case kSqlVarying: {
      const int charset = v.sqlsubtype & 0xFF;
      const bool varying = type == kSqlVarying;
      kind = StoreKind::Bytes;
      op = varying ? Op::Varying : Op::Text;
      if (charset == kCsOctets) {
        d.type = varying ? ftVarBytes : ftBytes;
        d.valueClass = ValueClass::Binary;
        d.size = v.sqllen;
        if (!varying) op = Op::Chars;
      } else {
        const int perChar = charset == kCsUtf8 ? 4 : charset == kCsUnicodeFss ? 3 : 1;
        d.type = ftWideString;
        d.valueClass = ValueClass::Text;
        d.size = v.sqllen / perChar;
      }
      break;
    }
    case kSqlShort: integer(StoreKind::Int16, ftSmallint, Op::Fixed2); break;
    case kSqlLong: integer(StoreKind::Int32, ftInteger, Op::Fixed4); break;
    case kSqlInt64:
    case kSqlQuad:
      v.sqltype = static_cast<short>(kSqlInt64 | (v.sqltype & 1));
      integer(StoreKind::Int64, ftLargeint, Op::Fixed8);
      break;
    case kSqlFloat:
      kind = StoreKind::Float32, op = Op::Fixed4;
      d.type = ftFloat, d.valueClass = ValueClass::Float;
      break;
    case kSqlDouble:
    case kSqlDFloat:
      v.sqltype = static_cast<short>(kSqlDouble | (v.sqltype & 1));
      kind = StoreKind::Float64, op = Op::Fixed8;
      d.type = ftFloat, d.valueClass = ValueClass::Float;
      break;
    case kSqlTypeDate:
      kind = StoreKind::Date, op = Op::Fixed4;
      d.type = ftDate, d.valueClass = ValueClass::Date;
      break;
    case kSqlTypeTime:
      kind = StoreKind::Time, op = Op::Fixed4;
      d.type = ftTime, d.valueClass = ValueClass::Time;
      break;
    case kSqlTimestamp:
      kind = StoreKind::Timestamp, op = Op::Fixed8;
      d.type = ftDateTime, d.valueClass = ValueClass::Timestamp;
      break;
    case kSqlBoolean:
      kind = StoreKind::Boolean, op = Op::Fixed1;
      d.type = ftBoolean, d.valueClass = ValueClass::Boolean;
      break;
    case kSqlBlob:
      if (blobIds)
        kind = StoreKind::BlobId, op = Op::BlobId;
      else
        kind = StoreKind::Bytes, op = Op::Blob;
      if (v.sqlsubtype == 1) {
        d.type = ftWideMemo, d.valueClass = ValueClass::TextBlob;
      } else {
        d.type = ftBlob, d.valueClass = ValueClass::BinaryBlob;
      }
      break;
    case kSqlArray:
      kind = StoreKind::Empty, op = Op::Flag;
      d.type = ftArray, d.valueClass = ValueClass::Array;
      break;
    case kSqlNull:
      kind = StoreKind::Bytes, op = Op::Null;
      d.type = ftWideString, d.valueClass = ValueClass::Text;
      break;
    default:
      // A type newer than this code: the server hands it over as text.
      v.sqltype = static_cast<short>(kSqlVarying | (v.sqltype & 1));
      v.sqlsubtype = 0;
      v.sqlscale = 0;
      v.sqllen = 254;
      kind = StoreKind::Bytes, op = Op::Varying;
      d.type = ftWideString, d.valueClass = ValueClass::Text;
      d.size = v.sqllen;
      break;
  }
  d.required = !IsNullable(v) && type != kSqlNull;
}

std::size_t BufferSize(const XSQLVAR& v) {
  switch (v.sqltype & ~1) {
    case kSqlVarying: return static_cast<std::size_t>(v.sqllen) + 2;
    case kSqlText: return static_cast<std::size_t>(v.sqllen);
    case kSqlShort: return 2;
    case kSqlLong: case kSqlFloat: case kSqlTypeDate: case kSqlTypeTime: return 4;
    case kSqlBoolean: return 1;
    case kSqlNull: return 0;
    default: return 8;  // int64, double, timestamp, blob and array ids
  }
}

// Makes the names unique without regard to ASCII case: a repeated name gets "_1", "_2" ...
void UniqueNames(std::vector<TFieldDesc>& fields) {
  std::vector<String> taken;
  auto isTaken = [&](const String& n) {
    const String u = os::AsciiUpper(n);
    return std::find(taken.begin(), taken.end(), u) != taken.end();
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    String& name = fields[i].name;
    if (name.empty()) name = u"COLUMN" + os::Utf8ToString(std::to_string(i + 1));
    if (isTaken(name)) {
      for (int k = 1;; ++k) {
        String candidate = name + u"_" + os::Utf8ToString(std::to_string(k));
        if (!isTaken(candidate)) {
          name = candidate;
          break;
        }
      }
    }
    taken.push_back(os::AsciiUpper(name));
  }
}

void ReadBlob(const Client& c, Handle* db, Handle* tr, const char* id, Column& column,
              std::uint32_t row) {
  IscQuad quad;
  std::memcpy(&quad, id, sizeof quad);
  Handle blob = 0;
  StatusVector status{};
  c.open_blob2(status, db, tr, &blob, &quad, 0, nullptr);
  c.Check(status);
  ByteBuffer& buffer = column.ValueBuffer();
  constexpr unsigned short kChunk = 65535;
  for (;;) {
    unsigned short got = 0;
    char* at = buffer.Extend(kChunk);
    const Status rc = c.get_segment(status, &blob, &got, kChunk, at);
    buffer.Unextend(kChunk - got);
    if (rc == 0 || rc == kIscSegment) continue;
    if (rc == kIscSegstrEof) break;
    StatusVector ignore{};
    c.close_blob(ignore, &blob);
    c.Check(status);
    break;
  }
  c.close_blob(status, &blob);
  column.EndValue(row);
}

std::string DpbString(char tag, const std::string& value) {
  if (value.size() > 255) throw ui::EDatabaseError(u"User name or password too long");
  std::string out(1, tag);
  out += static_cast<char>(value.size());
  out += value;
  return out;
}

}  // namespace

Session::Session(const Client& client)
    : client_(client), att_(std::make_shared<Attachment>(client)) {}

Session::~Session() { Detach(); }

bool Session::Attached() const { return att_->db != 0; }

void Session::Attach(const String& connectString, const String& user, const String& password) {
  Detach();
  // Non-ASCII file names: Windows client libraries take file names in the ANSI code page, so
  // a name that the code page holds goes that way (every version understands it); any other
  // goes as UTF-8, flagged so, which Firebird 2.5 and later understand. Elsewhere an unflagged
  // name would be read in the locale's character set, so UTF-8 is always flagged.
  const bool ascii = std::all_of(connectString.begin(), connectString.end(),
                                 [](char16_t ch) { return ch < 0x80; });
  std::string name = os::StringToUtf8(connectString);
  bool utf8Flag = !ascii;
#if defined(_WIN32) && !defined(__WINE__)
  if (!ascii) {
    const std::string ansi = os::StringToAnsi(connectString);
    if (os::AnsiToString(ansi) == connectString) {
      name = ansi;
      utf8Flag = false;
    }
  }
#endif
  try {
    AttachAs(name, utf8Flag, user, password, "UTF8");
  } catch (const ui::EDatabaseError&) {
    if (!charsetRefused_) throw;
    // A server older than UTF8: the same login again, in the character set it has.
    AttachAs(name, utf8Flag, user, password, "NONE");
  }
}

void Session::AttachAs(const std::string& name, bool utf8Flag, const String& user,
                       const String& password, const std::string& charset) {
  charsetRefused_ = false;
  std::string dpb(1, kDpbVersion1);
  if (!user.empty()) dpb += DpbString(kDpbUserName, os::StringToUtf8(user));
  if (!password.empty()) dpb += DpbString(kDpbPassword, os::StringToUtf8(password));
  dpb += DpbString(kDpbLcCtype, charset);
  dpb += kDpbSqlDialect;
  dpb += static_cast<char>(4);
  dpb.append("\x03\x00\x00\x00", 4);
  if (utf8Flag) {
    dpb += kDpbUtf8Filename;
    dpb += static_cast<char>(0);
  }
  const short nameLength =
      name.size() <= 32767 ? static_cast<short>(name.size()) : static_cast<short>(0);

  StatusVector status{};
  Handle db = 0;
  client_.attach_database(status, nameLength, name.c_str(), &db, static_cast<short>(dpb.size()),
                          dpb.data());
  if (Failed(status)) {
    if (db) {
      StatusVector ignore{};
      client_.detach_database(ignore, &db);
    }
    charsetRefused_ = HasErrorCode(status, kIscCharsetNotFound);
    client_.Check(status);
  }
  att_ = std::make_shared<Attachment>(client_);
  att_->db = db;
  characterSet_ = charset;

  // The version text and the dialect, asked once.
  const char items[] = {kInfoVersion, kInfoDbSqlDialect, kInfoEnd};
  char reply[1024] = {};
  client_.database_info(status, &att_->db, sizeof items, items, sizeof reply, reply);
  if (Failed(status)) {
    const String text = client_.ErrorText(status);
    Detach();
    throw ui::EDatabaseError(text);
  }
  serverVersion_.clear();
  dialect_ = 1;  // a database too old to report its dialect has only dialect 1
  const char* p = reply;
  const char* end = reply + sizeof reply;
  while (p < end && *p != kInfoEnd && *p != kInfoTruncated) {
    const char item = *p++;
    if (p + 2 > end) break;
    const int len = VaxInteger(p, 2);
    p += 2;
    if (len < 0 || p + len > end) break;
    if (item == kInfoVersion && len >= 2) {
      // A count, then length-prefixed texts; the first is the server's own version.
      const int first = static_cast<unsigned char>(p[1]);
      if (2 + first <= len) serverVersion_ = os::BytesToString(std::string_view(p + 2, first));
    } else if (item == kInfoDbSqlDialect && len >= 1) {
      dialect_ = VaxInteger(p, len);
    }
    p += len;
  }
  if (dialect_ != 1 && dialect_ != 3) dialect_ = 3;
}

void Session::Detach() {
  if (!att_->db) return;
  // The results' transactions first: a detach with open transactions would be refused.
  for (ResultBlobs* r : std::vector<ResultBlobs*>(att_->open)) r->End();
  StatusVector status{};
  client_.detach_database(status, &att_->db);
  att_->db = 0;
  characterSet_.clear();
}

void Session::ExecuteImmediate(const Client& client, const std::string& sql, int dialect) {
  StatusVector status{};
  Handle db = 0, tr = 0;
  client.dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(),
                                static_cast<unsigned short>(dialect), nullptr);
  StatusVector ignore{};
  if (tr) client.commit_transaction(ignore, &tr);
  if (db) client.detach_database(ignore, &db);
  client.Check(status);
}

bool Session::Run(const std::string& sql, RowStore& store, std::vector<TFieldDesc>& fields) {
  if (!Attached()) throw ui::EDatabaseError(u"Connection is not opened yet.");
  try {
    return Execute(sql, store, fields, true);
  } catch (const WritableNeeded&) {
    // Nothing was changed: the read-only transaction refused the first write. The statement
    // runs again, as every statement that changes data does.
    store.columns.clear();
    store.rowCount = 0;
    store.blobs.reset();
    fields.clear();
    return Execute(sql, store, fields, false);
  }
}

bool Session::Execute(const std::string& sql, RowStore& store, std::vector<TFieldDesc>& fields,
                      bool readOnly) {
  const Client& c = client_;
  Handle* db = &att_->db;
  // The read-only transaction of a SELECT, kept with its rows; or the autocommit one.
  std::shared_ptr<ResultBlobs> reading;
  std::optional<Transaction> writing;
  if (readOnly)
    reading = std::make_shared<ResultBlobs>(att_);
  else
    writing.emplace(c, db);
  Handle* tr = readOnly ? reading->Tr() : writing->Ptr();
  Statement st(c, db);
  StatusVector status{};

  Sqlda out(32);
  // Statements longer than the length field can tell go as zero-terminated text.
  const auto length =
      sql.size() <= 65535 ? static_cast<unsigned short>(sql.size()) : static_cast<unsigned short>(0);
  c.dsql_prepare(status, tr, st.Ptr(), length, sql.c_str(),
                 static_cast<unsigned short>(dialect_), out.Get());
  c.Check(status);
  const int n = out.Get()->sqld;
  if (n > out.Get()->sqln) {
    out.Resize(n);
    c.dsql_describe(status, st.Ptr(), kSqldaVersion1, out.Get());
    c.Check(status);
  }
  // Statements that hand back one row of output values instead of a cursor; anything else
  // with columns (a type that the server did not tell included) is fetched as a cursor.
  const int type = StatementType(c, st.Ptr());
  const bool cursor = type != kStmtInsert && type != kStmtUpdate && type != kStmtDelete &&
                      type != kStmtExecProcedure;
  if (readOnly && type != kStmtSelect) {
    // Anything but a plain SELECT may change data: it runs in a transaction that can write
    // and is committed as soon as it has run. (A statement is prepared for the attachment,
    // not for the transaction it was prepared in.)
    reading.reset();
    writing.emplace(c, db);
    tr = writing->Ptr();
    readOnly = false;
  }
  // A write refused by the read-only transaction: the statement goes again in one that can.
  auto check = [&](const Status* status) {
    if (readOnly && HasErrorCode(status, kIscReadOnlyTrans)) throw WritableNeeded{};
    c.Check(status);
  };

  if (n == 0) {
    c.dsql_execute(status, tr, st.Ptr(), kSqldaVersion1, nullptr);
    c.Check(status);
    st.Drop();
    if (writing) writing->Commit();
    return false;
  }

  // Describe the columns and lay out one row buffer for them.
  XSQLDA* da = out.Get();
  std::vector<std::string> names(static_cast<std::size_t>(n));
  bool longNames = false;
  for (int i = 0; i < n; ++i) {
    const XSQLVAR& v = da->sqlvar[i];
    const int len = std::clamp<int>(v.aliasname_length, 0, 32);
    if (len) {
      names[i].assign(v.aliasname, static_cast<std::size_t>(len));
    } else {
      names[i].assign(v.sqlname, static_cast<std::size_t>(std::clamp<int>(v.sqlname_length, 0, 32)));
    }
    if (len >= 31) longNames = true;
  }
  if (longNames) ReadLongNames(c, st.Ptr(), names);

  fields.assign(static_cast<std::size_t>(n), TFieldDesc{});
  store.columns.clear();
  store.columns.reserve(static_cast<std::size_t>(n));
  std::vector<Slot> slots(static_cast<std::size_t>(n));
  std::size_t rowSize = 0;
  std::vector<std::size_t> offsets(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = da->sqlvar[i];
    TFieldDesc& d = fields[i];
    d.name = os::BytesToString(names[i]);
    StoreKind kind;
    Op op;
    Describe(v, d, kind, op, readOnly);
    store.columns.emplace_back(kind, IsNullable(v) || (v.sqltype & ~1) == kSqlNull);
    slots[i] = Slot{op, &v, nullptr};
    offsets[i] = rowSize;
    rowSize += (BufferSize(v) + 7) / 8 * 8;
  }
  UniqueNames(fields);
  std::vector<std::uint64_t> row((rowSize + 7) / 8 + 1);
  std::vector<short> indicators(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = da->sqlvar[i];
    v.sqldata = reinterpret_cast<char*>(row.data()) + offsets[i];
    v.sqlind = &indicators[i];
    slots[i].column = &store.columns[i];
    if ((v.sqltype & ~1) == kSqlNull) v.sqltype = kSqlNull | 1;
  }

  std::uint32_t rows = 0;
  auto storeRow = [&]() {
    if (rows == static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
      throw ui::EDatabaseError(u"The result has more rows than can be held");
    for (const Slot& s : slots) {
      Column& col = *s.column;
      const XSQLVAR& v = *s.var;
      if (*v.sqlind < 0 || s.op == Op::Null) {
        col.AppendNull(rows);
        continue;
      }
      switch (s.op) {
        case Op::Fixed1: col.AppendFixed<1>(rows, v.sqldata); break;
        case Op::Fixed2: col.AppendFixed<2>(rows, v.sqldata); break;
        case Op::Fixed4: col.AppendFixed<4>(rows, v.sqldata); break;
        case Op::Fixed8: col.AppendFixed<8>(rows, v.sqldata); break;
        case Op::Varying: {
          std::uint16_t len;
          std::memcpy(&len, v.sqldata, 2);
          col.AppendBytes(rows, v.sqldata + 2, std::min<std::size_t>(len, static_cast<std::uint16_t>(v.sqllen)));
          break;
        }
        case Op::Text: {
          std::size_t len = static_cast<std::uint16_t>(v.sqllen);
          while (len > 0 && v.sqldata[len - 1] == ' ') --len;
          col.AppendBytes(rows, v.sqldata, len);
          break;
        }
        case Op::Chars: col.AppendBytes(rows, v.sqldata, static_cast<std::uint16_t>(v.sqllen)); break;
        case Op::Blob: ReadBlob(c, db, tr, v.sqldata, col, rows); break;
        case Op::BlobId: col.AppendFixed<8>(rows, v.sqldata); break;
        case Op::Flag: col.AppendNotNull(rows); break;
        case Op::Null: break;
      }
    }
    ++rows;
  };

  if (cursor) {
    c.dsql_execute(status, tr, st.Ptr(), kSqldaVersion1, nullptr);
    check(status);
    for (;;) {
      const Status rc = c.dsql_fetch(status, st.Ptr(), kSqldaVersion1, da);
      if (rc == kFetchEnd) break;
      if (rc != 0) check(status);
      storeRow();
    }
  } else {
    // EXECUTE PROCEDURE, INSERT ... RETURNING and the like: one row of output values.
    c.dsql_execute2(status, tr, st.Ptr(), kSqldaVersion1, nullptr, da);
    check(status);
    storeRow();
  }
  store.rowCount = rows;
  store.Shrink();
  st.Drop();
  if (writing) {
    writing->Commit();
  } else {
    // The transaction stays with the rows while their blobs may be read; rows without a
    // blob column end it here, as `reading` goes.
    const bool blobs = std::any_of(store.columns.begin(), store.columns.end(),
                                   [](const Column& col) { return col.Kind() == StoreKind::BlobId; });
    if (blobs) store.blobs = std::move(reading);
  }
  return true;
}

}  // namespace data::fb
