// Opening a table with TZQuery (all rows fetched and kept, RecordCount read) against a plain
// fetch of the same rows through the client library's C API that keeps nothing, and the
// dataset's memory against the bytes of the values as the client library delivers them.
//
//   bench/open_table [rows]      (default 100000)
//
// The table (bench_table.h) is made once per row count and reused by later runs.
// Both ways are timed alternately, three rounds each, and the best round of each counts.
// Output: "name: value" lines; open_vs_raw (goal <= 1.25) and memory_vs_payload (goal <= 1.5).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_table.h"

namespace {

namespace fb = data::fb;
using Clock = std::chrono::steady_clock;

using bench::kSelect;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct RawResult {
  double seconds = 0;
  long rows = 0;
  std::size_t payload = 0;
};

// The same statement through the C API: prepare, execute, fetch every row, commit; nothing
// kept but the count of the bytes that arrive.
RawResult RawFetch(const fb::Client& c, fb::Handle& db) {
  RawResult r;
  fb::StatusVector st{};
  const auto start = Clock::now();
  fb::Handle tr = 0, stmt = 0;
  static const char tpb[] = {fb::kTpbVersion3, fb::kTpbWrite, fb::kTpbReadCommitted,
                             fb::kTpbRecVersion, fb::kTpbNowait};
  c.start_transaction(st, &tr, 1, &db, static_cast<int>(sizeof tpb), tpb);
  c.Check(st);
  c.dsql_allocate_statement(st, &db, &stmt);
  c.Check(st);
  std::vector<std::uint64_t> daBuf(fb::XsqldaLength(8) / 8 + 1, 0);
  auto* da = reinterpret_cast<fb::XSQLDA*>(daBuf.data());
  da->version = fb::kSqldaVersion1;
  da->sqln = 8;
  c.dsql_prepare(st, &tr, &stmt, 0, kSelect, 3, da);
  c.Check(st);
  const int n = da->sqld;
  std::vector<std::size_t> offsets(static_cast<std::size_t>(n));
  std::size_t off = 0;
  for (int i = 0; i < n; ++i) {
    const fb::XSQLVAR& v = da->sqlvar[i];
    const int type = v.sqltype & ~1;
    offsets[i] = off;
    off += ((type == fb::kSqlVarying ? v.sqllen + 2 : type == fb::kSqlLong ? 4 : 8) + 7) / 8 * 8;
  }
  std::vector<std::uint64_t> row(off / 8 + 1);
  std::vector<short> ind(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    da->sqlvar[i].sqldata = reinterpret_cast<char*>(row.data()) + offsets[i];
    da->sqlvar[i].sqlind = &ind[i];
  }
  c.dsql_execute(st, &tr, &stmt, fb::kSqldaVersion1, nullptr);
  c.Check(st);
  for (;;) {
    const fb::Status rc = c.dsql_fetch(st, &stmt, fb::kSqldaVersion1, da);
    if (rc == fb::kFetchEnd) break;
    if (rc) c.Check(st);
    ++r.rows;
    for (int i = 0; i < n; ++i) {
      const fb::XSQLVAR& v = da->sqlvar[i];
      if (ind[i] < 0) continue;
      switch (v.sqltype & ~1) {
        case fb::kSqlVarying: {
          std::uint16_t len;
          std::memcpy(&len, v.sqldata, 2);
          r.payload += 2u + len;
          break;
        }
        case fb::kSqlLong: r.payload += 4; break;
        default: r.payload += 8; break;
      }
    }
  }
  c.dsql_free_statement(st, &stmt, fb::kDsqlDrop);
  c.commit_transaction(st, &tr);
  c.Check(st);
  r.seconds = Seconds(Clock::now() - start);
  return r;
}

long ResidentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * 4096;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  if (rows <= 0) {
    std::fprintf(stderr, "usage: open_table [rows]\n");
    return 2;
  }
  try {
    const std::string path = bench::MakeDatabase(rows);
    const fb::Client& client = fb::LoadClient(u"");

    data::TZConnection conn(nullptr);
    conn.SetDatabase(os::Utf8ToString(path));
    conn.SetUser(u"SYSDBA");
    conn.Connect();

    // The raw fetch attaches on its own, as the query's connection does.
    fb::Handle db = 0;
    {
      fb::StatusVector st{};
      std::string dpb(1, fb::kDpbVersion1);
      dpb += fb::kDpbUserName;
      dpb += static_cast<char>(6);
      dpb += "SYSDBA";
      dpb += fb::kDpbLcCtype;
      dpb += static_cast<char>(4);
      dpb += "UTF8";
      client.attach_database(st, static_cast<short>(path.size()), path.c_str(), &db,
                             static_cast<short>(dpb.size()), dpb.data());
      client.Check(st);
    }

    double bestOpen = 1e9, bestRaw = 1e9;
    RawResult raw;
    std::size_t memory = 0;
    long rss = 0;
    int recordCount = 0;
    for (int round = 0; round < 3; ++round) {
      raw = RawFetch(client, db);
      bestRaw = std::min(bestRaw, raw.seconds);

      data::TZQuery q(nullptr);
      q.SetConnection(&conn);
      q.SQL().SetText(os::Utf8ToString(kSelect));
      const long rssBefore = ResidentBytes();
      const auto start = Clock::now();
      q.Open();
      recordCount = q.RecordCount();
      bestOpen = std::min(bestOpen, Seconds(Clock::now() - start));
      memory = q.MemoryUsage();
      rss = ResidentBytes() - rssBefore;
      q.Close();
    }
    {
      fb::StatusVector st{};
      client.detach_database(st, &db);
    }
    conn.Disconnect();

    std::printf("rows: %ld\n", rows);
    std::printf("record_count: %d\n", recordCount);
    std::printf("raw_rows: %ld\n", raw.rows);
    std::printf("open_seconds: %.3f\n", bestOpen);
    std::printf("raw_seconds: %.3f\n", bestRaw);
    std::printf("open_vs_raw: %.3f\n", bestOpen / bestRaw);
    std::printf("memory_bytes: %zu\n", memory);
    std::printf("payload_bytes: %zu\n", raw.payload);
    std::printf("memory_vs_payload: %.3f\n", static_cast<double>(memory) / static_cast<double>(raw.payload));
    std::printf("rss_growth_bytes: %ld\n", rss);
    return recordCount == rows && raw.rows == rows ? 0 : 1;
  } catch (const ui::Exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
