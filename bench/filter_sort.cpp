// The dataset's local sort and filter on the rows it holds, against SQLite doing the same with
// the same rows.
//
//   bench/filter_sort [rows]      (default 1000000)
//
// The rows are those of open_table's table (bench_table.h), opened with TZQuery. They are
// copied into an SQLite database in memory with the same columns (ID INTEGER PRIMARY KEY,
// NAME, AMOUNT, CREATED as text, NOTE). In memory, with the temporary store in memory and a
// page cache large enough for its sorter to work in one piece: SQLite at its best with every
// row in memory, as the dataset has them, rather than timing a file system.
//
// Measured, each three rounds alternately, the best round counting:
//   sort    the dataset's SortedFields "NAME DESC; ID ASC; " against SQLite's
//           ORDER BY name DESC, id stepped to the end, selecting every column and selecting
//           the id alone (the faster of the two counts);
//   like    the dataset's Filter "NAME LIKE '*12345*'" switched on against SQLite's
//           WHERE name LIKE '%12345%' stepped to the end; also on the longer NOTE column;
//   clear   switching the filter off, without and with a sort in place.
// Output: "name: value" lines; sort_vs_sqlite (goal <= 0.5), like_vs_sqlite (goal <= 1),
// clear_filter_ms (goal: immediate). The program fails when the rows or orders differ.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double TimeMs(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return Ms(Clock::now() - start);
}

class Sqlite {
 public:
  Sqlite() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open failed");
    Exec("PRAGMA temp_store = MEMORY");
    Exec("PRAGMA cache_size = -2097152");  // 2 GiB
  }
  ~Sqlite() { sqlite3_close(db_); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(std::string(sql) + ": " + message);
    }
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
    return stmt;
  }
  // Prepares, steps to the end and finalizes; returns the rows, and the first column of each
  // in `ids` when given.
  long Run(const char* sql, std::vector<long long>* ids = nullptr) {
    sqlite3_stmt* stmt = Prepare(sql);
    long rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      ++rows;
      if (ids) ids->push_back(sqlite3_column_int64(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The dataset's rows into SQLite, values as the dataset holds them (text as its UTF-8 bytes,
// the timestamp as its text).
void CopyRows(data::TDataSet& q, Sqlite& lite) {
  lite.Exec("create table bench (id integer primary key, name text, amount real, created text, "
            "note text)");
  lite.Exec("begin");
  sqlite3_stmt* insert = lite.Prepare("insert into bench values (?, ?, ?, ?, ?)");
  const data::TField* id = q.FieldByName(u"ID");
  const data::TField* name = q.FieldByName(u"NAME");
  const data::TField* amount = q.FieldByName(u"AMOUNT");
  const data::TField* created = q.FieldByName(u"CREATED");
  const data::TField* note = q.FieldByName(u"NOTE");
  auto text = [&](int column, const data::TField* f, std::int64_t row) {
    if (f->IsNullAt(row)) {
      sqlite3_bind_null(insert, column);
    } else {
      const std::string bytes = f->AsBytesAt(row);
      sqlite3_bind_text(insert, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
  };
  for (int n = 1; n <= q.RecordCount(); ++n) {
    const std::int64_t row = q.RowOfRecNo(n);
    sqlite3_bind_int64(insert, 1, id->AsLargeIntAt(row));
    text(2, name, row);
    if (amount->IsNullAt(row))
      sqlite3_bind_null(insert, 3);
    else
      sqlite3_bind_double(insert, 3, amount->AsFloatAt(row));
    const std::string stamp = created->IsNullAt(row) ? "" : os::StringToUtf8(created->AsStringAt(row));
    if (created->IsNullAt(row))
      sqlite3_bind_null(insert, 4);
    else
      sqlite3_bind_text(insert, 4, stamp.data(), static_cast<int>(stamp.size()), SQLITE_TRANSIENT);
    text(5, note, row);
    if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error("insert failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  lite.Exec("commit");
}

std::vector<long long> DataSetIds(const data::TDataSet& q) {
  const data::TField* id = q.FieldByName(u"ID");
  std::vector<long long> ids;
  ids.reserve(static_cast<std::size_t>(q.RecordCount()));
  for (int n = 1; n <= q.RecordCount(); ++n) ids.push_back(id->AsLargeIntAt(q.RowOfRecNo(n)));
  return ids;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (rows <= 0) {
    std::fprintf(stderr, "usage: filter_sort [rows]\n");
    return 2;
  }
  try {
    bench::Table table(rows);
    data::TZQuery& q = table.query;
    const double openMs = TimeMs([&] { q.Open(); });

    Sqlite lite;
    const double copyMs = TimeMs([&] { CopyRows(q, lite); });

    constexpr const char16_t* kSort = u"NAME DESC; ID ASC; ";
    constexpr const char* kLiteSortAll =
        "select id, name, amount, created, note from bench order by name desc, id";
    constexpr const char* kLiteSortIds = "select id from bench order by name desc, id";
    constexpr const char16_t* kLikeName = u"NAME LIKE '*12345*'";
    constexpr const char* kLiteLikeName =
        "select id, name, amount, created, note from bench where name like '%12345%'";
    constexpr const char16_t* kLikeNote = u"NOTE LIKE '*xxxxy*'";
    constexpr const char* kLiteLikeNote =
        "select id, name, amount, created, note from bench where note like '%xxxxy%'";

    double sortMs = 1e30, liteSortAllMs = 1e30, liteSortIdsMs = 1e30;
    double likeMs = 1e30, liteLikeMs = 1e30, likeNoteMs = 1e30, liteLikeNoteMs = 1e30;
    double clearMs = 1e30, clearSortedMs = 1e30;
    long likeRows = 0, liteLikeRows = 0, likeNoteRows = 0, liteLikeNoteRows = 0;
    for (int round = 0; round < 3; ++round) {
      q.SetFiltered(false);
      q.SetSortedFields(u"");
      sortMs = std::min(sortMs, TimeMs([&] { q.SetSortedFields(kSort); }));
      liteSortAllMs = std::min(liteSortAllMs, TimeMs([&] { lite.Run(kLiteSortAll); }));
      liteSortIdsMs = std::min(liteSortIdsMs, TimeMs([&] { lite.Run(kLiteSortIds); }));

      // A filter switched off and on with the sort in place: a copy of the sorted rows.
      q.SetFilter(kLikeName);
      q.SetFiltered(true);
      clearSortedMs = std::min(clearSortedMs, TimeMs([&] { q.SetFiltered(false); }));

      q.SetSortedFields(u"");
      q.SetFilter(kLikeName);
      likeMs = std::min(likeMs, TimeMs([&] { q.SetFiltered(true); }));
      likeRows = q.RecordCount();
      clearMs = std::min(clearMs, TimeMs([&] { q.SetFiltered(false); }));
      liteLikeMs = std::min(liteLikeMs, TimeMs([&] { liteLikeRows = lite.Run(kLiteLikeName); }));

      q.SetFilter(kLikeNote);
      likeNoteMs = std::min(likeNoteMs, TimeMs([&] { q.SetFiltered(true); }));
      likeNoteRows = q.RecordCount();
      q.SetFiltered(false);
      liteLikeNoteMs =
          std::min(liteLikeNoteMs, TimeMs([&] { liteLikeNoteRows = lite.Run(kLiteLikeNote); }));
    }

    // The same rows in the same order.
    q.SetSortedFields(kSort);
    std::vector<long long> liteOrder;
    lite.Run(kLiteSortIds, &liteOrder);
    const bool sortSame = DataSetIds(q) == liteOrder;
    q.SetSortedFields(u"");
    q.SetFilter(kLikeName);
    q.SetFiltered(true);
    std::vector<long long> liteLike;
    lite.Run("select id from bench where name like '%12345%' order by id", &liteLike);
    std::vector<long long> ours = DataSetIds(q);
    std::sort(ours.begin(), ours.end());
    const bool likeSame = ours == liteLike;

    const double liteSortMs = std::min(liteSortAllMs, liteSortIdsMs);
    std::printf("rows: %ld\n", rows);
    std::printf("sqlite_version: %s\n", sqlite3_libversion());
    std::printf("sqlite_database: memory\n");
    std::printf("open_ms: %.1f\n", openMs);
    std::printf("sqlite_copy_ms: %.1f\n", copyMs);
    std::printf("sort_ms: %.1f\n", sortMs);
    std::printf("sqlite_sort_all_columns_ms: %.1f\n", liteSortAllMs);
    std::printf("sqlite_sort_id_only_ms: %.1f\n", liteSortIdsMs);
    std::printf("sort_vs_sqlite: %.3f\n", sortMs / liteSortMs);
    std::printf("sort_order_same: %s\n", sortSame ? "yes" : "no");
    std::printf("like_ms: %.1f\n", likeMs);
    std::printf("sqlite_like_ms: %.1f\n", liteLikeMs);
    std::printf("like_vs_sqlite: %.3f\n", likeMs / liteLikeMs);
    std::printf("like_rows: %ld\n", likeRows);
    std::printf("sqlite_like_rows: %ld\n", liteLikeRows);
    std::printf("like_rows_same: %s\n", likeSame ? "yes" : "no");
    std::printf("like_note_ms: %.1f\n", likeNoteMs);
    std::printf("sqlite_like_note_ms: %.1f\n", liteLikeNoteMs);
    std::printf("like_note_vs_sqlite: %.3f\n", likeNoteMs / liteLikeNoteMs);
    std::printf("like_note_rows: %ld\n", likeNoteRows);
    std::printf("sqlite_like_note_rows: %ld\n", liteLikeNoteRows);
    std::printf("clear_filter_ms: %.3f\n", clearMs);
    std::printf("clear_filter_sorted_ms: %.3f\n", clearSortedMs);
    std::printf("memory_bytes: %zu\n", q.MemoryUsage());
    const bool ok = sortSame && likeSame && likeRows == liteLikeRows &&
                    likeNoteRows == liteLikeNoteRows;
    return ok ? 0 : 1;
  } catch (const ui::Exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
