// Exported values read back as the database holds them: floating-point numbers with every
// digit they need (CSV read with Python's csv module and float, XLSX with openpyxl, SQLite with
// the sqlite3 library), values with line breaks as one record each, and CHARACTER SET OCTETS
// values as hexadecimal in the CSV.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "grid/textexport.h"
#include "grid/xlsxexport.h"
#include "grid_fixture.h"
#include "sqlite/database.h"
#include "sqlite/importer.h"
#include "support/exportread.h"

namespace gridtest {
namespace {

// What Python's csv module reads from an exported CSV file (UTF-8 with its mark, ";" between
// values): one line per record, each value in hexadecimal UTF-8 between tabs, so that no byte
// of a value can be mistaken for a separator.
std::vector<std::vector<std::string>> PythonCsvRecords(const twtest::TempFolder& folder,
                                                       const std::string& csv, std::string& error) {
  const std::string script = folder.WriteFile("readcsv.py", R"PY(
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    for record in csv.reader(f, delimiter=";"):
        print("\t".join(["record"] + [v.encode("utf-8").hex() for v in record]))
)PY");
  std::vector<std::vector<std::string>> records;
  FILE* p = popen(("/usr/bin/python3 '" + script + "' '" + csv + "' 2>&1").c_str(), "r");
  if (!p) {
    error = "python3 does not start";
    return records;
  }
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  if (pclose(p) != 0) error = out;
  auto unhex = [](const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
  };
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    at = end + 1;
    if (line.rfind("record", 0) != 0) continue;
    std::vector<std::string> values;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;) {
      const std::size_t next = line.find('\t', tab + 1);
      values.push_back(unhex(line.substr(tab + 1, next == std::string::npos ? next : next - tab - 1)));
      tab = next;
    }
    records.push_back(std::move(values));
  }
  return records;
}

// A number as a reader gives it back (Python's repr, openpyxl's value as JSON, the CSV's text),
// read with strtod.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ExportValuesTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    query->SetConnection(&db.Connection());
  }

  std::string Csv() {
    const std::string path = folder.File("out.csv");
    TDataSetTextExporterEh exporter(form);
    exporter.DataSet = query;
    exporter.ExportToFile(W(path));
    return path;
  }

  twtest::TempDatabase db;
  twtest::TempFolder folder;
};

// The extremes of DOUBLE PRECISION and FLOAT: each exported text is the shortest that reads back
// as the value kept (a FLOAT's read back as a float), and every reader gets that value. The
// grid's 15 digits (7 of a FLOAT) made the largest double read as infinity, 9007199254740992 as
// 9007199254740990 and FLOAT 16777216 as 16777220.
TEST_F(ExportValuesTest, FloatsReadBackAsTheValuesKept) {
  struct Case {
    const char* sql;   // the value inserted
    const char* text;  // its CSV text
  };
  const Case doubles[] = {
      {"1.7976931348623157e308", "1.7976931348623157E308"},
      {"-1.7976931348623157e308", "-1.7976931348623157E308"},
      {"9007199254740992e0", "9007199254740992"},
      {"0.1e0 + 0.2e0", "0.30000000000000004"},
      {"12e0 / 7", "1.7142857142857142"},
      {"1e-300 * 4.9406564584124654e-24", "5E-324"},  // the smallest subnormal
      {"1e-300 * 2.2250738585072014e-8", "2.2250738585072014E-308"},  // the smallest normal
      {"-0e0", "-0"},
      {"1e20", "1E20"},
      {"1e16", "10000000000000000"},
      {"0.0001e0", "0.0001"},
      {"0.00001e0", "1E-5"},
  };
  const Case floats[] = {
      {"16777216", "16777216"},
      {"0.1", "0.1"},
      {"100.000015", "100.000015"},  // 9 digits
      {"1.00000055e20", "1.00000055E20"},
      {"1e0 / 3", "0.33333334"},
      {"3.4028234e38", "3.4028235E38"},  // the largest FLOAT
      {"cast(1e-45 as float)", "1E-45"},  // a subnormal
      {"-0e0", "-0"},
      {"-1.5e10", "-15000000000"},
  };
  db.Exec("create table VALS (ID integer, D double precision, S float)");
  // Row i holds doubles[i] and floats[i], or null once the floats run out.
  constexpr int kRows = static_cast<int>(std::size(doubles));
  constexpr int kFloatRows = static_cast<int>(std::size(floats));
  static_assert(kRows >= kFloatRows);
  for (int i = 0; i < kRows; ++i) {
    const std::string s = i < kFloatRows ? floats[i].sql : "null";
    db.Exec("insert into VALS values (" + std::to_string(i + 1) + ", " + doubles[i].sql + ", " + s + ")");
  }
  // The values kept, a FLOAT's widened to a double exactly by the server.
  std::vector<double> keptD, keptS;
  Open("select D, cast(S as double precision) from VALS order by ID");
  for (query->First(); !query->Eof(); query->Next()) {
    keptD.push_back(query->Fields()[0]->AsFloat());
    keptS.push_back(query->Fields()[1]->AsFloat());
  }
  ASSERT_EQ(keptD.size(), static_cast<std::size_t>(kRows));
  ASSERT_TRUE(std::signbit(keptD[7]) && std::signbit(keptS[7])) << "the server keeps -0";

  Open("select ID, D, S from VALS order by ID");
  // What a reader that takes the text as a float (single precision) gets.
  auto asSingle = [](double v) { return static_cast<double>(static_cast<float>(v)); };

  // CSV: the texts, then Python's csv module and float.
  const std::string csv = Csv();
  std::string error;
  const auto lines = twtest::ParseDelimited(twtest::ReadFileBytes(csv).substr(3), error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRows + 1));
  for (int i = 0; i < kRows; ++i) {
    EXPECT_EQ(lines[i + 1][1], doubles[i].text) << doubles[i].sql;
    if (i < kFloatRows) {
      EXPECT_EQ(lines[i + 1][2], floats[i].text) << floats[i].sql;
    }
  }
  const std::string script = folder.WriteFile("floats.py", R"PY(
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    for record in list(csv.reader(f, delimiter=";"))[1:]:
        print(" ".join(repr(float(v)) if v else "-" for v in record[1:]))
)PY");
  FILE* p = popen(("/usr/bin/python3 '" + script + "' '" + csv + "' 2>&1").c_str(), "r");
  ASSERT_TRUE(p);
  char line[256];
  for (int i = 0; i < kRows && std::fgets(line, sizeof line, p); ++i) {
    char d[128] = "", s[128] = "";
    ASSERT_EQ(std::sscanf(line, "%127s %127s", d, s), 2) << line;
    EXPECT_TRUE(SameBits(Number(d), keptD[i])) << doubles[i].sql << ": Python reads " << d;
    if (i < kFloatRows) {
      EXPECT_TRUE(SameBits(asSingle(Number(s)), keptS[i])) << floats[i].sql << ": Python reads " << s;
    }
  }
  EXPECT_EQ(pclose(p), 0);

  // XLSX: number cells with the same values (a spreadsheet has no negative zero).
  const std::string xlsx = folder.File("out.xlsx");
  TDBGridEhExportAsXlsx(grid).ExportToFile(W(xlsx));
  const twtest::XlsxBook book = twtest::ReadXlsx(xlsx);
  ASSERT_EQ(book.error, "");
  for (int i = 0; i < kRows; ++i) {
    const twtest::XlsxCell& cd = book.cells.at("B" + std::to_string(i + 2));
    EXPECT_EQ(cd.type, "n") << doubles[i].sql;
    EXPECT_EQ(Number(cd.value), keptD[i]) << doubles[i].sql << ": openpyxl reads " << cd.value;
    if (i >= kFloatRows) continue;
    const twtest::XlsxCell& cs = book.cells.at("C" + std::to_string(i + 2));
    EXPECT_EQ(cs.type, "n") << floats[i].sql;
    EXPECT_EQ(asSingle(Number(cs.value)), keptS[i]) << floats[i].sql << ": openpyxl reads " << cs.value;
  }

  // SQLite: the REAL column holds the number that the CSV text reads as.
  const std::string file = folder.File("out.sqlite3");
  {
    sqlite::TDISQLite3Database database(nullptr);
    database.SetDatabaseName(W(file));
    database.CreateDatabase();
    sqlite::TDISQLite3DataSetImporter importer(nullptr);
    importer.Database = &database;
    importer.DataSet = query;
    importer.TableName = u"VALS";
    query->First();
    importer.Execute();
  }
  sqlite3* lite = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &lite, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(lite, "select D, S from VALS order by ID", -1, &st, nullptr), SQLITE_OK);
  for (int i = 0; i < kRows && sqlite3_step(st) == SQLITE_ROW; ++i) {
    EXPECT_EQ(sqlite3_column_double(st, 0), Number(doubles[i].text)) << doubles[i].sql;
    if (i >= kFloatRows) continue;
    const double s = sqlite3_column_double(st, 1);
    EXPECT_EQ(s, Number(floats[i].text)) << floats[i].sql;
    EXPECT_EQ(asSingle(s), keptS[i]) << floats[i].sql;
  }
  sqlite3_finalize(st);
  sqlite3_close(lite);
}

// A value holding a line break of any kind is enclosed in quotes: a lone LF or CR outside
// quotes ended the record in every reader, and the values after it moved to wrong columns.
TEST_F(ExportValuesTest, CsvValuesWithLineBreaksStayOneRecordInPython) {
  db.Exec("create table MEMOS (ID integer, V varchar(20), M blob sub_type text)");
  db.Exec(
      "execute block as begin "
      "insert into MEMOS values (1, 'a' || ascii_char(10) || 'b', 'x' || ascii_char(10)); "
      "insert into MEMOS values (2, 'a' || ascii_char(13) || 'b', ascii_char(13)); "
      "insert into MEMOS values (3, ascii_char(10) || ascii_char(13), 'p' || ascii_char(13) || ascii_char(10) || 'q'); "
      "insert into MEMOS values (4, 'plain', ascii_char(10) || ascii_char(10) || 'z'); "
      "end");
  Open("select ID, V, M from MEMOS order by ID");
  const std::string csv = Csv();
  const std::string bytes = twtest::ReadFileBytes(csv);
  EXPECT_NE(bytes.find("\r\n1;\"a\nb\";\"x\n\"\r\n2;\"a\rb\";\"\r\"\r\n3;\"\n\r\";\"p\r\nq\"\r\n"
                       "4;plain;\"\n\nz\"\r\n"),
            std::string::npos)
      << bytes;
  std::string error;
  const auto records = PythonCsvRecords(folder, csv, error);
  EXPECT_EQ(error, "");
  const std::vector<std::vector<std::string>> expected = {
      {"ID", "V", "M"},
      {"1", "a\nb", "x\n"},
      {"2", "a\rb", "\r"},
      {"3", "\n\r", "p\r\nq"},
      {"4", "plain", "\n\nz"},
  };
  EXPECT_EQ(records, expected);
}

// CHAR and VARCHAR CHARACTER SET OCTETS hold bytes: the CSV has them in hexadecimal, as it has
// blobs. As text, 8F became U+FFFD and C3A9 read as "é".
TEST_F(ExportValuesTest, CsvOctetsAreHexadecimal) {
  db.Exec("create table BIN (ID integer, C char(2) character set octets, V varchar(4) character set octets)");
  db.Exec(
      "execute block as begin "
      "insert into BIN values (1, x'8F', x'C3A9'); "
      "insert into BIN values (2, x'C3A9', x'8F'); "
      "insert into BIN values (3, x'2020', x''); "
      "insert into BIN values (4, null, null); "
      "end");
  Open("select ID, C, V from BIN order by ID");
  const std::string csv = Csv();
  // A CHAR value is padded with zero bytes to its length.
  EXPECT_EQ(twtest::ReadFileBytes(csv),
            "\xEF\xBB\xBFID;C;V\r\n1;8F00;C3A9\r\n2;C3A9;8F\r\n3;2020;\r\n4;;\r\n");
  std::string error;
  const auto records = PythonCsvRecords(folder, csv, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1], (std::vector<std::string>{"1", "8F00", "C3A9"}));
}

}  // namespace
}  // namespace gridtest
