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
// csv_vs_sqlite3: the CSV exporter against the sqlite3 command-line tool writing the same rows
// as CSV (.mode csv, .once) from an SQLite copy of the table. Goal: at most 0.8.
// xlsx_vs_libxlsxwriter: the grid's XLSX export against libxlsxwriter in constant-memory mode
// writing the same cells (numbers as numbers, the rest as text, a bordered format on every
// cell). Goal: at most 1.0.
// csv_peak_extra_mb, xlsx_peak_extra_mb: the peak of the resident memory while each export runs
// over the memory before it (the dataset's own, already loaded). Goal: at most 50.
// Each pair is run three times, alternately, the best run counting.
//
// Output: "name: value" lines. The file of the last SQLite export stays at sqlite_file, the
// CSV and XLSX files at csv_file and xlsx_file.
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_table.h"
#include "grid/textexport.h"
#include "grid/xlsxexport.h"
#include "os/sim/sim.h"
#include "sqlite/importer.h"
#include "ui/forms.h"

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

// --- CSV and XLSX ------------------------------------------------------------------------------

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(f, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}

// Resets the peak of the resident memory to the present (Linux: 5 to clear_refs).
void ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

struct Peak {
  long before = 0;
  void Start() {
    ResetPeak();
    before = StatusKb("VmRSS:");
  }
  double ExtraMb() const { return (StatusKb("VmHWM:") - before) / 1024.0; }
};

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The same rows in an SQLite file, made once per row count.
std::string SqliteCopy(data::TDataSet& ds, long rows) {
  const std::string path = "/tmp/tarnwick-bench/export_source_" + std::to_string(rows) + ".sqlite3";
  if (std::filesystem::exists(path)) return path;
  const std::string building = path + ".building";
  std::filesystem::remove(building);
  sqlite3* db = nullptr;
  Check(sqlite3_open(building.c_str(), &db), db);
  Check(sqlite3_exec(db, "create table BENCH (ID integer primary key, NAME text, AMOUNT real, "
                         "CREATED text, NOTE text); begin", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* st = nullptr;
  Check(sqlite3_prepare_v2(db, "insert into BENCH values (?, ?, ?, ?, ?)", -1, &st, nullptr), db);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    sqlite3_bind_int64(st, 1, ds.Fields()[0]->AsLargeInt());
    for (int i : {1, 3, 4}) {
      const data::TField& f = *ds.Fields()[i];
      if (f.IsNull()) {
        sqlite3_bind_null(st, i + 1);
      } else {
        std::string text = os::StringToUtf8(f.AsString());
        if (i == 3) text[10] = 'T';
        sqlite3_bind_text(st, i + 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
    if (ds.Fields()[2]->IsNull()) sqlite3_bind_null(st, 3);
    else sqlite3_bind_double(st, 3, ds.Fields()[2]->AsFloat());
    Check(sqlite3_step(st), db);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  std::filesystem::rename(building, path);
  return path;
}

double RunSqlite3(const std::string& db, const std::string& out) {
  const std::string cmd = "sqlite3 '" + db + "' '.mode csv' '.headers on' '.once " + out +
                          "' 'select * from BENCH'";
  const auto start = Clock::now();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "sqlite3 failed: %s\n", cmd.c_str());
    std::exit(1);
  }
  return Seconds(Clock::now() - start);
}

// The same cells through libxlsxwriter: titles, then numbers for ID and AMOUNT and text for the
// rest, a thin-bordered format on every cell, the grid's widths.
double RunLibxlsxwriter(data::TDataSet& ds, grid::TCustomDBGridEh& g, const std::string& out) {
  const auto start = Clock::now();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>("/tmp/tarnwick-bench");
  lxw_workbook* wb = workbook_new_opt(out.c_str(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
  lxw_format* title = workbook_add_format(wb);
  format_set_border(title, LXW_BORDER_THIN);
  format_set_border_color(title, 0xA0A0A0);
  lxw_format* cell = workbook_add_format(wb);
  format_set_border(cell, LXW_BORDER_THIN);
  format_set_border_color(cell, 0xC0C0C0);
  const int n = ds.FieldCount();
  for (int i = 0; i < n; ++i) {
    worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                         g.Columns()[i]->Width() / 7.0, nullptr);
    worksheet_write_string(ws, 0, static_cast<lxw_col_t>(i),
                           os::StringToUtf8(g.Columns()[i]->Title().Caption()).c_str(), title);
  }
  lxw_row_t row = 1;
  std::string text;
  for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
    for (int i = 0; i < n; ++i) {
      const data::TField& f = *ds.Fields()[i];
      const auto col = static_cast<lxw_col_t>(i);
      if (f.IsNull()) {
        worksheet_write_blank(ws, row, col, cell);
      } else if (i == 0 || i == 2) {
        worksheet_write_number(ws, row, col, f.AsFloat(), cell);
      } else {
        text = os::StringToUtf8(f.AsString());
        worksheet_write_string(ws, row, col, text.c_str(), cell);
      }
    }
  }
  if (workbook_close(wb) != LXW_NO_ERROR) {
    std::fprintf(stderr, "libxlsxwriter failed\n");
    std::exit(1);
  }
  return Seconds(Clock::now() - start);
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

    // The viewer's window and grid over the same query, on the simulated platform.
    ui::TForm form(nullptr, os::sim::CreateWindow(0, {0, 0, 1000, 700}));
    data::TDataSource source(&form);
    source.SetDataSet(&q);
    grid::TDBGridEh g(&form);
    g.SetParent(&form);
    g.SetBounds(0, 0, 1000, 700);
    g.SetDataSource(&source);

    const std::string sqliteSource = SqliteCopy(q, rows);
    const std::string csvFile = stem + ".csv";
    const std::string csvSqlite = stem + "_sqlite3.csv";
    const std::string xlsxFile = stem + ".xlsx";
    const std::string xlsxLib = stem + "_libxlsxwriter.xlsx";
    double bestCsv = 1e9, bestSqlite = 1e9, bestXlsx = 1e9, bestLib = 1e9;
    double csvPeak = 0, xlsxPeak = 0;
    for (int round = 0; round < 3; ++round) {
      Peak peak;
      q.First();
      peak.Start();
      auto start = Clock::now();
      {
        grid::TDataSetTextExporterEh exporter(&form);
        exporter.DataSet = &q;
        exporter.ExportToFile(os::Utf8ToString(csvFile));
      }
      bestCsv = std::min(bestCsv, Seconds(Clock::now() - start));
      csvPeak = std::max(csvPeak, peak.ExtraMb());
      bestSqlite = std::min(bestSqlite, RunSqlite3(sqliteSource, csvSqlite));

      peak.Start();
      start = Clock::now();
      grid::TDBGridEhExportAsXlsx(&g).ExportToFile(os::Utf8ToString(xlsxFile));
      bestXlsx = std::min(bestXlsx, Seconds(Clock::now() - start));
      xlsxPeak = std::max(xlsxPeak, peak.ExtraMb());
      bestLib = std::min(bestLib, RunLibxlsxwriter(q, g, xlsxLib));
    }
    std::printf("dataset_mb: %.1f\n", q.MemoryUsage() / 1048576.0);
    std::printf("csv_seconds: %.3f\n", bestCsv);
    std::printf("sqlite3_csv_seconds: %.3f\n", bestSqlite);
    std::printf("csv_vs_sqlite3: %.3f\n", bestCsv / bestSqlite);
    std::printf("xlsx_seconds: %.3f\n", bestXlsx);
    std::printf("libxlsxwriter_seconds: %.3f\n", bestLib);
    std::printf("xlsx_vs_libxlsxwriter: %.3f\n", bestXlsx / bestLib);
    std::printf("csv_peak_extra_mb: %.1f\n", csvPeak);
    std::printf("xlsx_peak_extra_mb: %.1f\n", xlsxPeak);
    std::printf("csv_file: %s\n", csvFile.c_str());
    std::printf("xlsx_file: %s\n", xlsxFile.c_str());
    source.SetDataSet(nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "export: %s\n", e.what());
    return 1;
  }
  return 0;
}
