// Exporting the rows on show against command-line tools that write the same rows.
//
//   bench/export [rows]      (default 1000000)
//
// The rows are those of open_table's table (bench_table.h), opened with TZQuery as the viewer
// opens a table.
//
// sqlite_vs_import: the SQLite export (the database component and the dataset importer, as the
// viewer's export drives them: a new file, table BENCH) against the sqlite3 command-line tool
// making a new file with a table of the same column types and importing the same rows from a
// CSV file (.import), the tool's whole run. The CSV (written first, not timed) holds the values
// as the export stores them, the date-times as Julian day numbers. Each is run three times,
// alternately, the best run counting. Goal: at most 1.0.
//
// Output: "name: value" lines. The file of the last SQLite export stays at sqlite_file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_table.h"
#include "sqlite/importer.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const std::filesystem::path kFolder = "/tmp/tarnwick-bench";

// The table as the export declares it for the benchmark's fields.
const char* kCreate =
    "CREATE TABLE \"BENCH\"(\"ID\" INTEGER NOT NULL, \"NAME\" TEXT, \"AMOUNT\" REAL, "
    "\"CREATED\" DATETIME, \"NOTE\" TEXT);";

std::string CsvText(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? "\"\"" : std::string(1, c);
  return out + "\"";
}

// The dataset's rows as CSV with a header line; a null is an empty value.
void WriteCsv(data::TDataSet& q, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  std::fputs("ID,NAME,AMOUNT,CREATED,NOTE\n", out);
  const auto& f = q.Fields();
  char buf[64];
  for (int recNo = 1; recNo <= q.RecordCount(); ++recNo) {
    const std::int64_t row = q.RowOfRecNo(recNo);
    std::string line = std::to_string(f[0]->AsLargeIntAt(row)) + ",";
    line += CsvText(os::StringToUtf8(f[1]->AsStringAt(row))) + ",";
    if (!f[2]->IsNullAt(row)) {
      std::snprintf(buf, sizeof buf, "%.17g", f[2]->AsFloatAt(row));
      line += buf;
    }
    line += ",";
    if (!f[3]->IsNullAt(row)) {
      std::snprintf(buf, sizeof buf, "%.17g", f[3]->AsDateTimeAt(row) + 2415018.5);
      line += buf;
    }
    line += "," + CsvText(os::StringToUtf8(f[4]->AsStringAt(row))) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fclose(out);
}

double ExportMs(data::TDataSet& q, const std::string& path) {
  std::filesystem::remove(path);
  const auto start = Clock::now();
  sqlite::TDISQLite3Database database(nullptr);
  database.SetDatabaseName(os::Utf8ToString(path));
  try {
    database.Open();
  } catch (const ui::EFOpenError&) {
    database.CreateDatabase();
    database.Execute("PRAGMA legacy_file_format=OFF;");
  }
  sqlite::TDISQLite3DataSetImporter importer(nullptr);
  importer.Database = &database;
  importer.DataSet = &q;
  importer.TableName = u"BENCH";
  q.First();
  importer.Execute();
  database.Close();
  return Ms(Clock::now() - start);
}

double ImportMs(const std::string& csv, const std::string& path) {
  std::filesystem::remove(path);
  const std::string script = path + ".sql";
  {
    std::FILE* f = std::fopen(script.c_str(), "wb");
    std::fprintf(f, "%s\n.import --csv --skip 1 %s BENCH\n", kCreate, csv.c_str());
    std::fclose(f);
  }
  const std::string command = "sqlite3 -bail " + path + " < " + script;
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (rows <= 0) {
    std::fprintf(stderr, "usage: export [rows]\n");
    return 2;
  }
  try {
    bench::Table table(rows);
    data::TZQuery& q = table.query;
    q.Open();

    const std::string stem = (kFolder / ("export_" + std::to_string(rows))).string();
    const std::string csv = stem + "_import.csv";
    const std::string sqliteFile = stem + ".sqlite3";
    const std::string imported = stem + "_import.sqlite3";
    WriteCsv(q, csv);

    double bestExport = 1e18, bestImport = 1e18;
    for (int round = 0; round < 3; ++round) {
      bestImport = std::min(bestImport, ImportMs(csv, imported));
      bestExport = std::min(bestExport, ExportMs(q, sqliteFile));
    }
    std::filesystem::remove(imported);
    std::filesystem::remove(imported + ".sql");
    std::filesystem::remove(csv);

    std::printf("rows: %d\n", q.RecordCount());
    std::printf("sqlite_export_ms: %.0f\n", bestExport);
    std::printf("sqlite3_import_ms: %.0f\n", bestImport);
    std::printf("sqlite_vs_import: %.3f\n", bestExport / bestImport);
    std::printf("sqlite_file: %s\n", sqliteFile.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "export: %s\n", e.what());
    return 1;
  }
  return 0;
}
