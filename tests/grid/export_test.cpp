// The dataset text exporter (CSV) and the grid's XLSX export, read back with a parser that
// follows the exporter's quoting rule and with openpyxl.
#include <unistd.h>

#include <clocale>

#include "grid/textexport.h"
#include "grid/xlsxexport.h"
#include "grid/xlsxwriter.h"
#include "grid_fixture.h"
#include "support/exportread.h"

namespace gridtest {
namespace {

using twtest::ParseDelimited;
using twtest::ReadFileBytes;
using twtest::ReadXlsx;

const std::string kBom = "\xEF\xBB\xBF";

// The export tests' database: the standard one (ALL_TYPES ...) and a table of texts that the
// quoting rule cares about.
twtest::StandardDatabase& ExportDatabase() {
  static twtest::StandardDatabase* db = [] {
    auto* d = new twtest::StandardDatabase();
    d->Exec("create table TEXTS (ID integer not null primary key, V varchar(40), \"Odd Name\" integer)");
    d->Exec(
        "execute block as begin "
        "insert into TEXTS values (1, 'plain', 1); "
        "insert into TEXTS values (2, null, null); "
        "insert into TEXTS values (3, '', 3); "
        "insert into TEXTS values (4, 'a b', 4); "
        "insert into TEXTS values (5, 'a;b', 5); "
        "insert into TEXTS values (6, 'say \"hi\"', 6); "
        "insert into TEXTS values (7, 'a' || ascii_char(13) || ascii_char(10) || 'b', 7); "
        "insert into TEXTS values (8, 'a' || ascii_char(10) || 'b', 8); "
        "insert into TEXTS values (9, 'a,b', 9); "
        "insert into TEXTS values (10, 'a' || ascii_char(9) || 'b', 10); "
        "insert into TEXTS values (11, 'a' || ascii_char(13) || 'b', 11); "
        "insert into TEXTS values (12, '\"', 12); "
        "insert into TEXTS values (13, 'Grüße ✓', 13); "
        "insert into TEXTS values (14, ' ', 14); "
        "end");
    d->Exec("create table EMPTY_T (ID integer, \"A B\" varchar(5))");
    twtest::AfterLastTest([] {
      delete db;
      db = nullptr;
    });
    return d;
  }();
  return *db;
}

class ExportTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    query->SetConnection(&ExportDatabase().Connection());
  }

  std::string Csv(const std::string& name = "out.csv") {
    const std::string path = folder.File(name);
    TDataSetTextExporterEh exporter(form);
    exporter.DataSet = query;
    exporter.ExportToFile(W(path));
    return ReadFileBytes(path);
  }

  std::vector<std::vector<std::string>> CsvLines(const std::string& bytes) {
    EXPECT_EQ(bytes.substr(0, 3), kBom);
    std::string error;
    auto lines = ParseDelimited(bytes.substr(3), error);
    EXPECT_EQ(error, "");
    return lines;
  }

  twtest::XlsxBook Xlsx(const std::string& name = "out.xlsx") {
    const std::string path = folder.File(name);
    TDBGridEhExportAsXlsx(grid).ExportToFile(W(path));
    twtest::XlsxBook book = ReadXlsx(path);
    EXPECT_EQ(book.error, "");
    return book;
  }

  twtest::TempFolder folder;
};

TEST_F(ExportTest, CsvOfAnEmptyDatasetIsTheMarkAndTheHeader) {
  Open("select * from EMPTY_T");
  EXPECT_EQ(Csv(), kBom + "ID;\"A B\"\r\n");
}

TEST_F(ExportTest, CsvQuotesBlanksDelimitersQuotesAndLineBreaksOnly) {
  Open("select V, ID from TEXTS order by ID");
  const std::string bytes = Csv();
  // The exact bytes of the lines that the rule decides: a lone LF or CR is enclosed too.
  EXPECT_NE(bytes.find("\r\nplain;1\r\n;2\r\n;3\r\n\"a b\";4\r\n\"a;b\";5\r\n\"say \"\"hi\"\"\";6\r\n"
                       "\"a\r\nb\";7\r\n\"a\nb\";8\r\na,b;9\r\na\tb;10\r\n\"a\rb\";11\r\n\"\"\"\";12\r\n"),
            std::string::npos)
      << bytes;
  const auto lines = CsvLines(bytes);
  const std::vector<std::string> expected = {
      "plain", "", "", "a b", "a;b", "say \"hi\"", "a\r\nb", "a\nb", "a,b", "a\tb", "a\rb", "\"",
      "Grüße ✓", " "};
  ASSERT_EQ(lines.size(), expected.size() + 1);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"V", "ID"}));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i + 1][0], expected[i]) << "ID " << i + 1;
    EXPECT_EQ(lines[i + 1][1], std::to_string(i + 1));
  }
}

TEST_F(ExportTest, CsvHeaderHoldsFieldNamesQuotedByTheSameRule) {
  Open("select ID, \"Odd Name\", V as \"x;y\" from TEXTS where ID = 1");
  // The grid's titles do not matter: the header is the fields' names.
  grid->Columns()[0]->Title().SetCaption(u"Number");
  EXPECT_EQ(Csv(), kBom + "ID;\"Odd Name\";\"x;y\"\r\n1;1;plain\r\n");
}

TEST_F(ExportTest, CsvValueTextsPerFieldType) {
  // A comma-decimal locale for the C library changes nothing in the texts.
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  Open("select * from ALL_TYPES order by ID");
  const auto lines = CsvLines(Csv());
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_EQ(lines.size(), 4u);
  std::map<std::string, std::size_t> col;
  for (std::size_t i = 0; i < lines[0].size(); ++i) col[lines[0][i]] = i;
  struct Case {
    std::string field;
    std::string row1, row2, row3;
  };
  const Case cases[] = {
      {"C_CHAR", "abc", "", ""},
      {"C_VARCHAR", "Grüße, 日本 ✓", "", ""},
      {"C_SMALLINT", "-12", "", "-32768"},
      {"C_BIGINT", "9007199254740993", "", "-9223372036854775808"},
      {"C_NUMERIC_2", "1234.50", "", "-0.05"},
      // Floats: every digit that reads back as the value kept, "." whatever the locale.
      {"C_FLOAT", "0.1", "", "-15000000000"},
      {"C_DOUBLE", "3.141592653589793", "", "-2.5E-300"},
      // Binary values in hexadecimal, like blobs.
      {"C_CHAR_OCTETS", "00FF1020", "", "01000000"},
      {"C_VARCHAR_OCTETS", "C3A9", "", ""},
      {"C_DATE", "2020-03-06", "", "0001-01-01"},
      {"C_TIME", "14:05:09", "", "00:00:00"},
      {"C_TIMESTAMP", "2020-03-06T14:05:09", "", "1899-12-29T06:00:00"},
      {"C_BOOLEAN", "True", "", "False"},
      {"C_MEMO", "line 1\r\nline 2\nGrüße\rend", "", ""},
      {"C_BLOB", "89504E470D0A1A0A00FF", "", ""},
  };
  auto text = [&](const std::string& field, int recNo, const std::string& expected) {
    if (expected != "*") return expected;
    query->SetRecNo(recNo);
    const std::string t = U8(query->FieldByName(W(field))->AsString());
    EXPECT_EQ(t.find(','), std::string::npos) << t;
    return t;
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(col.count(c.field)) << c.field;
    const std::size_t i = col[c.field];
    EXPECT_EQ(lines[1][i], text(c.field, 1, c.row1)) << c.field;
    EXPECT_EQ(lines[2][i], c.row2) << c.field;
    EXPECT_EQ(lines[3][i], text(c.field, 3, c.row3)) << c.field;
  }
}

TEST_F(ExportTest, CsvBlobIsUpperCaseHex) {
  ExportDatabase().Exec("recreate table BLOBS (ID integer, B blob sub_type binary)");
  ExportDatabase().Exec("insert into BLOBS values (1, x'00FF10')");
  ExportDatabase().Exec("insert into BLOBS values (2, x'')");
  Open("select * from BLOBS order by ID");
  EXPECT_EQ(Csv(), kBom + "ID;B\r\n1;00FF10\r\n2;\r\n");
}

TEST_F(ExportTest, CsvFollowsTheViewFromTheCurrentRecordAndGoesBack) {
  Open("select ID, V from TEXTS");
  query->SetSortedFields(u"ID DESC");
  query->SetFilter(u"ID <= 5");
  query->SetFiltered(true);
  query->SetRecNo(2);  // ID 4
  EXPECT_EQ(Csv(), kBom + "ID;V\r\n4;\"a b\"\r\n3;\r\n2;\r\n1;plain\r\n");
  EXPECT_EQ(query->FieldByName(u"ID")->AsInteger(), 4);
  EXPECT_FALSE(query->ControlsDisabled());
}

TEST_F(ExportTest, FileThatCannotBeCreatedRaisesAndLeavesNothing) {
  Open("select ID from TEXTS");
  query->SetRecNo(3);
  const std::string path = folder.File("no-such-folder/out.csv");
  TDataSetTextExporterEh exporter(form);
  exporter.DataSet = query;
  try {
    exporter.ExportToFile(W(path));
    FAIL() << "no error";
  } catch (const ui::EFCreateError& e) {
    EXPECT_EQ(U8(e.Message()), "Cannot create file \"" + path + "\". No such file or directory");
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  EXPECT_EQ(query->RecNo(), 3);
  EXPECT_FALSE(query->ControlsDisabled());
  try {
    TDBGridEhExportAsXlsx(grid).ExportToFile(W(folder.File("no-such-folder/out.xlsx")));
    FAIL() << "no error";
  } catch (const ui::EFCreateError&) {
  }
  EXPECT_EQ(query->RecNo(), 3);
}

TEST_F(ExportTest, FailedWriteKeepsWhatWasWrittenClosesAndRestores) {
  // /dev/full takes the file's creation and refuses every byte written to it.
  Open("select ID, V from TEXTS");
  query->SetRecNo(5);
  TDataSetTextExporterEh exporter(form);
  exporter.DataSet = query;
  EXPECT_THROW(exporter.ExportToFile(u"/dev/full"), ui::EWriteError);
  EXPECT_EQ(query->RecNo(), 5);
  EXPECT_FALSE(query->ControlsDisabled());
  EXPECT_THROW(TDBGridEhExportAsXlsx(grid).ExportToFile(u"/dev/full"), ui::EWriteError);
  EXPECT_EQ(query->RecNo(), 5);
  EXPECT_FALSE(query->ControlsDisabled());
}

TEST_F(ExportTest, ClosedDatasetRaisesBeforeAnyFileIsMade) {
  Open("select ID from TEXTS");
  query->SetName(u"ZQuery1");
  query->Close();
  TDataSetTextExporterEh exporter(form);
  exporter.DataSet = query;
  const std::string path = folder.File("closed.csv");
  try {
    exporter.ExportToFile(W(path));
    FAIL() << "no error";
  } catch (const ui::EDatabaseError& e) {
    EXPECT_EQ(U8(e.Message()), "ZQuery1: Cannot perform this operation on a closed dataset");
  }
  EXPECT_THROW(TDBGridEhExportAsXlsx(grid).ExportToFile(W(folder.File("closed.xlsx"))),
               ui::EDatabaseError);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  EXPECT_NE(access(folder.File("closed.xlsx").c_str(), F_OK), 0);
}

TEST_F(ExportTest, XlsxPackageSheetColumnsAndTitles) {
  Open("select ID, V, \"Odd Name\" from TEXTS order by ID");
  grid->Columns()[0]->SetWidth(70);
  grid->Columns()[1]->Title().SetCaption(u"Value ✓");
  grid->Columns()[2]->SetVisible(false);
  const twtest::XlsxBook book = Xlsx();
  EXPECT_EQ(book.parts, (std::vector<std::string>{
                            "[Content_Types].xml", "_rels/.rels", "docProps/app.xml",
                            "docProps/core.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                            "xl/theme/theme1.xml", "xl/worksheets/sheet1.xml", "xl/styles.xml"}));
  EXPECT_EQ(book.sheets, (std::vector<std::string>{"Sheet1"}));
  EXPECT_EQ(book.defaultFont, "Calibri 11");
  EXPECT_EQ(book.maxColumn, 2);
  EXPECT_EQ(book.maxRow, 15);
  ASSERT_EQ(book.widths.count("A"), 1u);
  EXPECT_NEAR(book.widths.at("A"), 10.0, 1e-6);
  EXPECT_NEAR(book.widths.at("B"), grid->Columns()[1]->Width() / 7.0, 1e-6);
  EXPECT_EQ(book.cells.at("A1").value, "\"ID\"");
  EXPECT_EQ(book.cells.at("B1").value, "\"Value \\u2713\"");
  EXPECT_EQ(book.cells.at("A2").type, "n");
  EXPECT_EQ(book.cells.at("A2").value, "1");
  EXPECT_EQ(book.cells.at("B2").type, "s");
  EXPECT_EQ(book.cells.at("B2").value, "\"plain\"");
  EXPECT_EQ(book.cells.at("B3").value, "null");        // null
  EXPECT_EQ(book.cells.at("B8").value, "\"a\\r\\nb\"");  // CR LF kept
  EXPECT_EQ(book.cells.at("B13").value, "\"\\\"\"");
  EXPECT_EQ(book.cells.at("B15").value, "\" \"");
}

TEST_F(ExportTest, XlsxCellsPerFieldType) {
  Open("select * from ALL_TYPES order by ID");
  const twtest::XlsxBook book = Xlsx();
  std::map<std::string, std::string> colOf;  // field -> letter
  for (int i = 0; i < grid->Columns().Count(); ++i)
    colOf[U8(grid->Columns()[i]->FieldName())] = std::string(1, static_cast<char>('A' + i));
  struct Case {
    std::string field;
    int row;
    std::string type, value;
  };
  const Case cases[] = {
      {"C_INTEGER", 2, "n", "123456"},
      {"C_SMALLINT", 4, "n", "-32768"},
      {"C_NUMERIC_2", 2, "n", "1234.5"},
      {"C_DOUBLE", 2, "n", "3.141592653589793"},  // every digit, not the grid's 15
      {"C_FLOAT", 2, "n", "0.1"},
      {"C_BIGINT", 2, "s", "\"9007199254740993\""},    // text: no digits lost
      {"C_BOOLEAN", 2, "s", "\"True\""},
      {"C_VARCHAR", 2, "s", "\"Gr\\u00fc\\u00dfe, \\u65e5\\u672c \\u2713\""},
      {"C_DATE", 2, "s", "\"2020-03-06\""},
      {"C_TIMESTAMP", 2, "s", "\"2020-03-06 14:05:09\""},
      {"C_TIME", 2, "s", "\"1899-12-30 14:05:09\""},
      {"C_TIME", 4, "s", "\"1899-12-30\""},
      {"C_CHAR_OCTETS", 2, "n", "null"},   // ftBytes: a number cell without a value
      // Binary values: a text cell ("str") without a value.
      {"C_VARCHAR_OCTETS", 2, "str", "null"},
      {"C_BLOB", 2, "str", "null"},
      {"C_MEMO", 2, "s", "\"line 1\\r\\nline 2\\nGr\\u00fc\\u00dfe\\rend\""},
      {"C_INTEGER", 3, "n", "null"},
      {"C_VARCHAR", 3, "n", "null"},
  };
  for (const Case& c : cases) {
    const std::string at = colOf.at(c.field) + std::to_string(c.row);
    ASSERT_EQ(book.cells.count(at), 1u) << c.field;
    EXPECT_EQ(book.cells.at(at).type, c.type) << c.field << " " << at;
    EXPECT_EQ(book.cells.at(at).value, c.value) << c.field << " " << at;
  }
  // Before 1900: the text the grid shows for the cell.
  query->SetRecNo(3);
  for (const char* field : {"C_DATE", "C_TIMESTAMP"}) {
    const TColumnEh* column = grid->Columns()[colOf.at(field)[0] - 'A'];
    EXPECT_EQ(book.cells.at(colOf.at(field) + "4").value, "\"" + U8(column->DisplayText()) + "\"");
  }
}

TEST_F(ExportTest, XlsxStylesFollowTheGrid) {
  Open("select ID, V from TEXTS order by ID");
  grid->Font().SetName(u"Verdana");
  grid->Font().SetSize(9);
  grid->Columns()[0]->Title().Font().SetStyle({ui::fsBold});
  grid->Columns()[0]->SetAlignment(ui::taRightJustify);
  const twtest::XlsxBook book = Xlsx();
  EXPECT_EQ(book.cells.at("A2").font, "Verdana 9");
  EXPECT_EQ(book.cells.at("A2").align, "right");
  EXPECT_EQ(book.cells.at("B2").align, "left");
  EXPECT_NE(book.cells.at("A1").font.find(" b"), std::string::npos) << book.cells.at("A1").font;
  EXPECT_EQ(book.cells.at("A1").align, "left");
  EXPECT_EQ(book.cells.at("A2").border, "thin:FFC0C0C0 thin:FFC0C0C0 thin:FFC0C0C0 thin:FFC0C0C0");
  EXPECT_EQ(book.cells.at("A1").border, "thin:FFA0A0A0 thin:FFA0A0A0 thin:FFA0A0A0 thin:FFA0A0A0");
}

// A font name is an attribute value of xl/styles.xml: a quote in it used to end the value and
// leave a package that no reader opens.
TEST_F(ExportTest, XlsxFontNamesWithXmlSpecialsReadBackAsSet) {
  Open("select ID, V from TEXTS order by ID");
  const std::string name = "Say \"Hi\" &amp; <Co> 'x' \xE2\x9C\x93";
  grid->Font().SetName(W(name));
  grid->Columns()[0]->Title().Font().SetName(u"A\"B");
  const twtest::XlsxBook book = Xlsx();
  // openpyxl's font text is "<name> <size>".
  EXPECT_EQ(book.cells.at("A2").font, name + " 8");
  EXPECT_EQ(book.cells.at("A1").font.substr(0, 4), "A\"B ");
}

// A worksheet holds 1,048,576 rows; the title row takes one. A view of 1024 x 1024 records
// does not fit, one record fewer does. The export that does not fit says so before it touches
// the file (an older file of that name stays as it was); the one that fits writes every row.
TEST_F(ExportTest, XlsxRefusesMoreRowsThanAWorksheetHoldsBeforeWriting) {
  const std::string numbers =
      "with recursive N (I) as (select 1 from rdb$database union all "
      "select I + 1 from N where I < 1024) select A.I * 1024 + B.I as K from N A cross join N B";
  Open(numbers);
  ASSERT_EQ(query->RecordCount(), 1048576);
  const std::string path = folder.WriteFile("big.xlsx", "older file");
  query->SetRecNo(7);
  try {
    TDBGridEhExportAsXlsx(grid).ExportToFile(W(path));
    FAIL() << "no error";
  } catch (const ui::Exception& e) {
    EXPECT_EQ(U8(e.ClassName()), "EXlsxExportError");
    EXPECT_EQ(U8(e.Message()),
              "The export has 1048576 rows and a title row, but an XLSX worksheet holds 1048576 "
              "rows in all. Export to a CSV or SQLite file, which holds every row.");
  }
  EXPECT_EQ(ReadFileBytes(path), "older file");
  EXPECT_EQ(query->RecNo(), 7);
  EXPECT_FALSE(query->ControlsDisabled());

  Open(numbers + " where A.I > 1 or B.I > 1");
  ASSERT_EQ(query->RecordCount(), 1048575);
  TDBGridEhExportAsXlsx(grid).ExportToFile(W(path));
  // The last row's reference, without reading a million rows back.
  int status = 0;
  const std::string tail = twtest::RunCommand(
      "unzip -p " + twtest::ShellQuoted(path) + " xl/worksheets/sheet1.xml | tail -c 300", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(tail.find("<row r=\"1048576\"><c r=\"A1048576\""), std::string::npos) << tail;
}

TEST_F(ExportTest, XlsxWalksTheWholeViewInItsOrderAndGoesBack) {
  Open("select ID, V from TEXTS");
  query->SetSortedFields(u"ID DESC");
  query->SetFilter(u"ID > 10");
  query->SetFiltered(true);
  query->SetRecNo(3);  // ID 12
  const twtest::XlsxBook book = Xlsx();
  EXPECT_EQ(book.maxRow, 5);
  EXPECT_EQ(book.cells.at("A2").value, "14");
  EXPECT_EQ(book.cells.at("A5").value, "11");
  EXPECT_EQ(query->FieldByName(u"ID")->AsInteger(), 12);
  EXPECT_FALSE(query->ControlsDisabled());
}

TEST_F(ExportTest, XlsxOfAnEmptyDatasetHasTheTitlesOnly) {
  Open("select * from EMPTY_T");
  const twtest::XlsxBook book = Xlsx();
  EXPECT_EQ(book.maxRow, 1);
  EXPECT_EQ(book.cells.at("B1").value, "\"A B\"");
}

}  // namespace
}  // namespace gridtest

namespace grid {
namespace {

// A cell's text that already reads as one of the package's "_xHHHH_" escapes that spreadsheet
// programs undo (LibreOffice undoes those of control characters, "_", U+FFFE and U+FFFF, and
// the surrogates; no reader here undoes others) keeps its "_" escaped, so that the programs show
// the text as it was; any other lookalike is written as it stands, which every reader shows as
// typed.
TEST(XlsxCellText, EscapeLookalikesAndControlsReadBackAsWritten) {
  const std::pair<std::string, std::string> cases[] = {
      {"_x0041_", "_x0041_"},
      {"__x0041__", "__x0041__"},
      {"_x00e9_ and _x00E9_", "_x00e9_ and _x00E9_"},
      {"_x0001_ and _x001f_", "_x005F_x0001_ and _x005F_x001f_"},
      {"_x005F_ _x005f_", "_x005F_x005F_ _x005F_x005f_"},
      {"_xD83D_ _xFFFE_ _xffff_", "_x005F_xD83D_ _x005F_xFFFE_ _x005F_xffff_"},
      {"_x0020_ _x007F_ _xFFFD_", "_x0020_ _x007F_ _xFFFD_"},
      {"_X0001_", "_X0001_"},          // not the escape: the x is upper case
      {"_x000g_ _x001_ _x", "_x000g_ _x001_ _x"},  // not four hexadecimal digits
      {"a_b_", "a_b_"},
      {"\x01_x0001_", "_x0001__x005F_x0001_"},
      {std::string("_x0001\0", 7), "_x005F_x0001_x0000_"},  // the next escape closes it
      {"_x0001\xEF\xBF\xBE", "_x005F_x0001_xFFFE_"},        // so does that of U+FFFE
      {"_x0001_x0001_", "_x005F_x0001_x005F_x0001_"},
      {"_x0001", "_x0001"},  // never closed
      {"_x0001 _", "_x0001 _"},
      {"<&>\r\t\n\x1F", "&lt;&amp;&gt;&#13;\t\n_x001F_"},
  };
  for (const auto& [text, xml] : cases) {
    std::string fromUtf8, fromUtf16;
    AppendEscapedUtf8(fromUtf8, text);
    AppendEscaped(fromUtf16, os::Utf8ToString(text));
    EXPECT_EQ(fromUtf8, xml) << text;
    EXPECT_EQ(fromUtf16, xml) << text;
  }
}

}  // namespace
}  // namespace grid
