// The SQLite export's table names: whatever the chosen table is called (names come from the
// database file being viewed), the name made from it reaches SQL only as one quoted identifier.
// A table made under it in an empty SQLite database is called exactly that, never one of
// SQLite's reserved names, and it is all that the statement made.
#include <sqlite3.h>

#include "fuzz_support.h"
#include "sqlite/importer.h"
#include "viewer/mainform.h"

TW_FUZZ_SEEDS({
    "CUSTOMERS",
    "sqlite_master",
    "SQLITE_sequence",
    "with blank",
    "quote\"inside\"",
    "x\"; drop table KEEP; --",
    "\xC3\xA9t\xC3\xA9",
    "   ",
    "",
})

namespace {

sqlite3* Open() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) twfuzz::Finding("no SQLite database");
  return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static sqlite3* db = Open();
  const std::u16string chosen = twfuzz::Text(data, size);
  const std::u16string name = viewer::SQLiteTableName(chosen);
  const std::string utf8 = os::StringToUtf8(name);
  if (utf8.size() >= 7 && sqlite3_strnicmp(utf8.c_str(), "sqlite_", 7) == 0)
    twfuzz::Finding("a name that SQLite reserves for itself");
  if (name.find(u' ') != std::u16string::npos) twfuzz::Finding("a blank left in the name");

  // As the exporter runs them: the statement text as one string, NUL-terminated.
  const std::string sql = "create table " + sqlite::QuotedIdentifier(name) + " (A)";
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt, &tail);
  if (rc != SQLITE_OK) {
    // Only a name that holds a NUL character cuts the statement short.
    if (utf8.find('\0') == std::string::npos) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
      twfuzz::Finding("SQLite refused the quoted name");
    }
    return 0;
  }
  if (tail && *tail) twfuzz::Finding("text after the statement");
  if (sqlite3_step(stmt) != SQLITE_DONE) twfuzz::Finding("the table was not made");
  sqlite3_finalize(stmt);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "select name from sqlite_master",
                     -1, &q, nullptr);
  int tables = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    ++tables;
    const auto* made = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    if (std::string_view(made, static_cast<std::size_t>(sqlite3_column_bytes(q, 0))) != utf8)
      twfuzz::Finding("the table is called otherwise");
  }
  sqlite3_finalize(q);
  if (tables != 1) twfuzz::Finding("not exactly one table (and nothing else) made");
  const std::string drop = "drop table " + sqlite::QuotedIdentifier(name);
  if (sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    twfuzz::Finding("the table cannot be dropped again");
  return 0;
}
