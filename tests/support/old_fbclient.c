/* A client library that behaves like one of a server older than the UTF8 character set
 * (Firebird 1.0 and 1.5, InterBase): an attach that asks for the connection character set
 * "UTF8" is refused with the status such a server gives ("bad parameters on attach or create
 * database", "CHARACTER SET UTF8 is not defined"). Every other call goes to the real client
 * library, loaded from the path in TW_REAL_FBCLIENT or by its default name.
 *
 * old_fbclient_attaches() tells the tests how many attaches were asked for, and
 * old_fbclient_last_charset() the character set of the last one. */
#include <dlfcn.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef intptr_t Status;
typedef uintptr_t Handle;

static void* real(const char* name) {
  static void* lib;
  if (!lib) {
    const char* path = getenv("TW_REAL_FBCLIENT");
    lib = dlopen(path && *path ? path : "libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      fprintf(stderr, "old_fbclient: %s\n", dlerror());
      abort();
    }
  }
  void* fn = dlsym(lib, name);
  if (!fn) {
    fprintf(stderr, "old_fbclient: no %s\n", name);
    abort();
  }
  return fn;
}

#define FORWARD(ret, name, params, args)           \
  ret name params {                                \
    typedef ret(*Fn) params;                       \
    static Fn fn;                                  \
    if (!fn) fn = (Fn)real(#name);                 \
    return fn args;                                \
  }

static int attaches;
static char lastCharset[64];

int old_fbclient_attaches(void) { return attaches; }
const char* old_fbclient_last_charset(void) { return lastCharset; }

Status isc_attach_database(Status* status, short nameLength, const char* name, Handle* db,
                           short dpbLength, const char* dpb) {
  typedef Status (*Fn)(Status*, short, const char*, Handle*, short, const char*);
  static Fn fn;
  if (!fn) fn = (Fn)real("isc_attach_database");
  ++attaches;
  lastCharset[0] = 0;
  /* The parameter block: a version byte, then tag, length, value. 48 is lc_ctype. */
  for (int i = 1; i + 1 < dpbLength;) {
    const unsigned char tag = (unsigned char)dpb[i];
    const int len = (unsigned char)dpb[i + 1];
    if (i + 2 + len > dpbLength) break;
    if (tag == 48) {
      const int n = len < (int)sizeof lastCharset - 1 ? len : (int)sizeof lastCharset - 1;
      memcpy(lastCharset, dpb + i + 2, (size_t)n);
      lastCharset[n] = 0;
    }
    i += 2 + len;
  }
  if (strcmp(lastCharset, "UTF8") == 0) {
    static const char refused[] = "UTF8";
    status[0] = 1;
    status[1] = 335544325; /* bad parameters on attach or create database */
    status[2] = 1;
    status[3] = 335544509; /* CHARACTER SET @1 is not defined */
    status[4] = 2;
    status[5] = (Status)refused;
    status[6] = 0;
    return status[1];
  }
  return fn(status, nameLength, name, db, dpbLength, dpb);
}

/* Only the form the data layer uses: one database. The client library's own signature has a
   short before the variable arguments, which clang warns about for va_start; the call works as
   the library's does. */
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif
Status isc_start_transaction(Status* status, Handle* tr, short count, ...) {
  typedef Status (*Fn)(Status*, Handle*, short, ...);
  static Fn fn;
  if (!fn) fn = (Fn)real("isc_start_transaction");
  va_list ap;
  va_start(ap, count);
  Handle* db = va_arg(ap, Handle*);
  int tpbLength = va_arg(ap, int);
  const char* tpb = va_arg(ap, const char*);
  va_end(ap);
  return fn(status, tr, count, db, tpbLength, tpb);
}

typedef struct XSQLDA XSQLDA;

FORWARD(Status, isc_detach_database, (Status* s, Handle* db), (s, db))
FORWARD(Status, isc_database_info, (Status* s, Handle* db, short n, const char* items, short m, char* out),
        (s, db, n, items, m, out))
FORWARD(Status, isc_commit_transaction, (Status* s, Handle* tr), (s, tr))
FORWARD(Status, isc_rollback_transaction, (Status* s, Handle* tr), (s, tr))
FORWARD(Status, isc_dsql_allocate_statement, (Status* s, Handle* db, Handle* st), (s, db, st))
FORWARD(Status, isc_dsql_prepare,
        (Status* s, Handle* tr, Handle* st, unsigned short len, const char* sql, unsigned short dialect,
         XSQLDA* da),
        (s, tr, st, len, sql, dialect, da))
FORWARD(Status, isc_dsql_describe, (Status* s, Handle* st, unsigned short v, XSQLDA* da), (s, st, v, da))
FORWARD(Status, isc_dsql_execute, (Status* s, Handle* tr, Handle* st, unsigned short v, const XSQLDA* da),
        (s, tr, st, v, da))
FORWARD(Status, isc_dsql_execute2,
        (Status* s, Handle* tr, Handle* st, unsigned short v, const XSQLDA* in, const XSQLDA* out),
        (s, tr, st, v, in, out))
FORWARD(Status, isc_dsql_fetch, (Status* s, Handle* st, unsigned short v, const XSQLDA* da), (s, st, v, da))
FORWARD(Status, isc_dsql_free_statement, (Status* s, Handle* st, unsigned short o), (s, st, o))
FORWARD(Status, isc_dsql_sql_info, (Status* s, Handle* st, short n, const char* items, short m, char* out),
        (s, st, n, items, m, out))
FORWARD(Status, isc_dsql_execute_immediate,
        (Status* s, Handle* db, Handle* tr, unsigned short len, const char* sql, unsigned short dialect,
         const XSQLDA* da),
        (s, db, tr, len, sql, dialect, da))
FORWARD(Status, isc_open_blob2,
        (Status* s, Handle* db, Handle* tr, Handle* blob, void* id, unsigned short n, const unsigned char* bpb),
        (s, db, tr, blob, id, n, bpb))
FORWARD(Status, isc_get_segment, (Status* s, Handle* blob, unsigned short* got, unsigned short room, char* out),
        (s, blob, got, room, out))
FORWARD(Status, isc_close_blob, (Status* s, Handle* blob), (s, blob))
FORWARD(Status, isc_blob_info, (Status* s, Handle* blob, short n, const char* items, short m, char* out),
        (s, blob, n, items, m, out))
FORWARD(int32_t, fb_interpret, (char* out, unsigned size, const Status** status), (out, size, status))
FORWARD(Status, isc_interprete, (char* out, Status** status), (out, status))
FORWARD(int32_t, isc_sqlcode, (const Status* s), (s))
