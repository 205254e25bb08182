// The Firebird / InterBase classic C API, as far as the data layer calls it, and the loader of
// the client library. The library is loaded at run time (gds32.dll, fbclient.dll, fbembed.dll
// and libfbclient.so all export these functions), so nothing here links against it: the
// functions are reached through pointers resolved once per loaded library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os/os.h"
#include "ui/sysutils.h"

namespace data::fb {

using String = os::String;

// --- Types -----------------------------------------------------------------------------------
// A status vector entry is pointer-sized. A handle is a 32-bit integer in Firebird's 64-bit
// client libraries and a pointer in 32-bit ones and in some others; a zeroed pointer-sized
// slot serves all of them (a 32-bit handle lands in its low half on these little-endian
// systems).
using Status = std::intptr_t;
using Handle = std::uintptr_t;
using IscLong = std::int32_t;
using IscDate = std::int32_t;   // days since 17 November 1858
using IscTime = std::uint32_t;  // ten-thousandths of a second since midnight

struct IscTimestamp {
  IscDate date;
  IscTime time;
};

struct IscQuad {  // a blob or array id
  std::int32_t high;
  std::uint32_t low;
};

// One output or input column of a statement (layout of SQLDA version 1).
struct XSQLVAR {
  short sqltype;
  short sqlscale;
  short sqlsubtype;
  short sqllen;
  char* sqldata;
  short* sqlind;
  short sqlname_length;
  char sqlname[32];
  short relname_length;
  char relname[32];
  short ownname_length;
  char ownname[32];
  short aliasname_length;
  char aliasname[32];
};

struct XSQLDA {
  short version;
  char sqldaid[8];
  IscLong sqldabc;
  short sqln;  // number of XSQLVARs allocated
  short sqld;  // number of columns the statement has
  XSQLVAR sqlvar[1];
};

constexpr std::size_t XsqldaLength(int n) {
  return sizeof(XSQLDA) + static_cast<std::size_t>(n > 1 ? n - 1 : 0) * sizeof(XSQLVAR);
}

constexpr int kStatusLength = 20;
using StatusVector = Status[kStatusLength];

// --- Constants -------------------------------------------------------------------------------
constexpr unsigned short kSqldaVersion1 = 1;
constexpr unsigned short kDsqlClose = 1, kDsqlDrop = 2;

// Column types (the low bit of sqltype marks a nullable column).
constexpr short kSqlVarying = 448, kSqlText = 452, kSqlDouble = 480, kSqlFloat = 482,
                kSqlLong = 496, kSqlShort = 500, kSqlTimestamp = 510, kSqlBlob = 520,
                kSqlDFloat = 530, kSqlArray = 540, kSqlQuad = 550, kSqlTypeTime = 560,
                kSqlTypeDate = 570, kSqlInt64 = 580, kSqlBoolean = 32764, kSqlNull = 32766;

// Character set ids (the low byte of sqlsubtype of a text column).
constexpr int kCsNone = 0, kCsOctets = 1, kCsUnicodeFss = 3, kCsUtf8 = 4;

// Database parameter block.
constexpr char kDpbVersion1 = 1, kDpbUserName = 28, kDpbPassword = 29, kDpbLcCtype = 48,
               kDpbSqlDialect = 63, kDpbUtf8Filename = 77;

// Transaction parameter block.
constexpr char kTpbVersion3 = 3, kTpbNowait = 7, kTpbRead = 8, kTpbWrite = 9,
               kTpbReadCommitted = 15, kTpbRecVersion = 17;

// Information items.
constexpr char kInfoEnd = 1, kInfoTruncated = 2, kInfoError = 3, kInfoVersion = 12,
               kInfoDbSqlDialect = 62;
constexpr char kInfoSqlSelect = 4, kInfoSqlDescribeVars = 7, kInfoSqlDescribeEnd = 8,
               kInfoSqlSqldaSeq = 9, kInfoSqlAlias = 19, kInfoSqlSqldaStart = 20,
               kInfoSqlStmtType = 21;
constexpr char kInfoBlobTotalLength = 6;
constexpr int kStmtSelect = 1, kStmtInsert = 2, kStmtUpdate = 3, kStmtDelete = 4,
              kStmtExecProcedure = 8, kStmtSelectForUpdate = 12;

// Error codes that are not errors.
constexpr Status kIscSegment = 335544366, kIscSegstrEof = 335544367;
// Error codes that the data layer acts on.
constexpr Status kIscBadDpbContent = 335544325, kIscReadOnlyTrans = 335544361,
                 kIscCharsetNotFound = 335544509;
// Status vector argument types.
constexpr Status kArgEnd = 0, kArgGds = 1, kArgString = 2, kArgCString = 3, kArgWarning = 18;
constexpr Status kFetchEnd = 100;

// --- Functions -------------------------------------------------------------------------------
// Every entry point is stdcall on 32-bit Windows (FB_CALL), except the one with a variable
// argument list, which is always cdecl. Under Winelib the client is the Linux library, called
// with the Linux convention.
#if defined(_WIN32) && !defined(_WIN64) && !defined(__WINE__)
#define FB_CALL __stdcall
#else
#define FB_CALL
#endif
using AttachDatabaseFn = Status(FB_CALL*)(Status*, short, const char*, Handle*, short,
                                             const char*);
using DetachDatabaseFn = Status(FB_CALL*)(Status*, Handle*);
using DatabaseInfoFn = Status(FB_CALL*)(Status*, Handle*, short, const char*, short, char*);
using StartTransactionFn = Status (*)(Status*, Handle*, short, ...);
using TransactionFn = Status(FB_CALL*)(Status*, Handle*);
using AllocateStatementFn = Status(FB_CALL*)(Status*, Handle*, Handle*);
using PrepareFn = Status(FB_CALL*)(Status*, Handle*, Handle*, unsigned short, const char*,
                                      unsigned short, XSQLDA*);
using DescribeFn = Status(FB_CALL*)(Status*, Handle*, unsigned short, XSQLDA*);
using ExecuteFn = Status(FB_CALL*)(Status*, Handle*, Handle*, unsigned short, const XSQLDA*);
using Execute2Fn = Status(FB_CALL*)(Status*, Handle*, Handle*, unsigned short, const XSQLDA*,
                                       const XSQLDA*);
using FetchFn = Status(FB_CALL*)(Status*, Handle*, unsigned short, const XSQLDA*);
using FreeStatementFn = Status(FB_CALL*)(Status*, Handle*, unsigned short);
using SqlInfoFn = Status(FB_CALL*)(Status*, Handle*, short, const char*, short, char*);
using ExecuteImmediateFn = Status(FB_CALL*)(Status*, Handle*, Handle*, unsigned short,
                                               const char*, unsigned short, const XSQLDA*);
using OpenBlob2Fn = Status(FB_CALL*)(Status*, Handle*, Handle*, Handle*, IscQuad*,
                                        unsigned short, const unsigned char*);
using GetSegmentFn = Status(FB_CALL*)(Status*, Handle*, unsigned short*, unsigned short,
                                         char*);
using CloseBlobFn = Status(FB_CALL*)(Status*, Handle*);
using BlobInfoFn = Status(FB_CALL*)(Status*, Handle*, short, const char*, short, char*);
using InterpretFn = IscLong(FB_CALL*)(char*, unsigned, const Status**);
using OldInterpretFn = Status(FB_CALL*)(char*, Status**);  // unbounded: 512-byte buffer
using SqlCodeFn = IscLong(FB_CALL*)(const Status*);

// The entry points of one loaded client library.
struct Client {
  String location;  // as it was asked for (a path, or the default name)
  AttachDatabaseFn attach_database = nullptr;
  DetachDatabaseFn detach_database = nullptr;
  DatabaseInfoFn database_info = nullptr;
  StartTransactionFn start_transaction = nullptr;
  TransactionFn commit_transaction = nullptr;
  TransactionFn rollback_transaction = nullptr;
  AllocateStatementFn dsql_allocate_statement = nullptr;
  PrepareFn dsql_prepare = nullptr;
  DescribeFn dsql_describe = nullptr;
  ExecuteFn dsql_execute = nullptr;
  Execute2Fn dsql_execute2 = nullptr;
  FetchFn dsql_fetch = nullptr;
  FreeStatementFn dsql_free_statement = nullptr;
  SqlInfoFn dsql_sql_info = nullptr;
  ExecuteImmediateFn dsql_execute_immediate = nullptr;
  OpenBlob2Fn open_blob2 = nullptr;
  GetSegmentFn get_segment = nullptr;
  CloseBlobFn close_blob = nullptr;
  BlobInfoFn blob_info = nullptr;          // optional
  InterpretFn interpret = nullptr;         // fb_interpret (Firebird)
  OldInterpretFn old_interpret = nullptr;  // isc_interprete (InterBase, old Firebird)
  SqlCodeFn sqlcode = nullptr;             // optional

  // The text of a failed call: every message of the status vector, one per line (CR LF
  // between them), decoded as UTF-8 when well-formed, else through the ANSI code page.
  String ErrorText(const Status* status) const;
  // Raises EDatabaseError with ErrorText when the status vector holds an error.
  void Check(const Status* status) const;
};

// The client library at `location` (a full path), or the platform's default client library
// when `location` is empty. Loaded once per location and kept for the life of the process.
// Raises EDatabaseError naming the library when it cannot be loaded or lacks an entry point.
const Client& LoadClient(const String& location);

// True when the status vector reports an error (not just warnings).
inline bool Failed(const Status* status) { return status[0] == 1 && status[1] != 0; }
// True when `code` is one of the error codes of a failed call's status vector.
bool HasErrorCode(const Status* status, Status code);

// Reads a little-endian integer of `length` bytes (1 to 4) from an information reply.
std::int32_t VaxInteger(const char* p, int length);

}  // namespace data::fb
