// The grid's copy to the clipboard: the cells it takes from the grid (selection, current cell,
// whole grid) and the five renderings it puts, each read back by a reader of its format: a CSV
// reader, an RTF reader of table cells, libxml2 for the XML workbook.
#include <cctype>
#include <cstdlib>

#include "grid/grid_fixture.h"
#include "grid/gridclipboard.h"
#include "ui/clipbrd.h"

namespace gridtest {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// --- Readers ------------------------------------------------------------------------------

// RFC 4180, strictly: a quoted field may hold anything, its quotes doubled; outside quotes no
// quote may appear. Every line ends with CR LF.
Rows ReadCsv(const std::string& s, std::string& error) {
  // Reads one field per pass of the loop and ends a row only at CR LF. On any error it stops, sets
  // error and returns the rows completed so far, so callers check error rather than the rows.
  Rows rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '"') {
      ++i;
      for (;;) {
        // The comma operator sets error and then returns rows, which leaves out the row being
        // read.
        if (i >= s.size()) return error = "unterminated quote", rows;
        if (s[i] == '"') {
          // Inside quotes a doubled quote adds one quote and stays in the field: "a""b" reads as
          // a"b.
          if (i + 1 < s.size() && s[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          // A lone quote closes the field. What follows must be a comma or CR LF, so "ab"c fails
          // at the CR LF check below.
          ++i;
          break;
        }
        field += s[i++];
      }
    } else {
      // A bare field ends at a comma, CR or LF. A lone CR or LF then fails the CR LF check, so a
      // line break inside a value must be quoted.
      while (i < s.size() && s[i] != ',' && s[i] != '\r' && s[i] != '\n') {
        if (s[i] == '"') return error = "quote inside a bare field", rows;
        field += s[i++];
      }
    }
    // An empty field, as between two commas, still adds an empty string, so later fields keep
    // their columns.
    row.push_back(field);
    field.clear();
    if (i < s.size() && s[i] == ',') {
      ++i;
      continue;
    }
    // At the end of the text, compare sees fewer than two characters and differs. So the last line
    // must end with CR LF too: "a,b" fails with "line does not end with CR LF at 3".
    if (s.compare(i, 2, "\r\n") != 0)
      return error = "line does not end with CR LF at " + std::to_string(i), rows;
    i += 2;
    // Rows are kept only here, so an empty text gives no rows and no error.
    rows.push_back(row);
    row.clear();
  }
  return rows;
}

// The cells of the tables of an RTF text (each \cell ends one, each \row a row), with whether
// a cell was bold. Knows groups, control words and symbols, \uN with one fallback character,
// \line and \tab; skips the font table.
struct RtfCell {
  std::string text;
  bool bold = false;
};
// text gathers the current cell in UTF-16 and is turned into UTF-8 at each \cell. bold is one
// flag, not saved per group, so a closing brace does not undo \b.
std::vector<std::vector<RtfCell>> ReadRtfTable(const std::string& s, std::string& error) {
  std::vector<std::vector<RtfCell>> rows;
  std::vector<RtfCell> row;
  std::u16string text;
  bool bold = false;
  int depth = 0, skipDepth = 0;
  int skipChars = 0;
  auto put = [&](char16_t ch) {
    if (skipDepth) return;
    if (skipChars > 0) {
      --skipChars;
      return;
    }
    text += ch;
  };
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    // Any byte from 0x80 up fails the read, so the rendering must write every character beyond
    // ASCII as an escape.
    if (static_cast<unsigned char>(c) >= 0x80) return error = "byte outside ASCII", rows;
    if (c == '{') {
      ++depth;
      // A group that opens with \fonttbl is skipped whole, nested groups included, until the brace
      // that closes it.
      if (s.compare(i + 1, 9, "\\fonttbl{") == 0 || s.compare(i + 1, 8, "\\fonttbl") == 0)
        skipDepth = depth;
      ++i;
    } else if (c == '}') {
      // depth is checked after the decrement, so a } with no open group fails at once.
      if (skipDepth == depth) skipDepth = 0;
      --depth;
      if (depth < 0) return error = "unbalanced }", rows;
      ++i;
    } else if (c == '\\') {
      ++i;
      // A backslash before a non-letter is a control symbol, and its character is taken as text:
      // \\, \{ and \} give \, { and }.
      if (i < s.size() && !std::isalpha(static_cast<unsigned char>(s[i]))) {
        put(static_cast<char16_t>(s[i]));
        ++i;
        continue;
      }
      std::string word;
      while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) word += s[i++];
      std::string num;
      if (i < s.size() && (s[i] == '-' || std::isdigit(static_cast<unsigned char>(s[i])))) {
        num += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num += s[i++];
      }
      // One space after a control word only ends the word and is not text.
      if (i < s.size() && s[i] == ' ') ++i;
      // Inside the font table, control words change nothing.
      if (skipDepth) continue;
      if (word == "u") {
        text += static_cast<char16_t>(std::stoi(num) & 0xFFFF);
        skipChars = 1;
      } else if (word == "line") {
        text += u'\n';
      } else if (word == "tab") {
        text += u'\t';
      } else if (word == "b") {
        // \b and \b1 turn bold on and \b0 turns it off. An empty parameter is not "0", so it
        // counts as on.
        bold = num != "0";
      } else if (word == "plain") {
        bold = false;
      } else if (word == "pard") {
        // \pard drops the text gathered since the last cell, so nothing outside a cell reaches the
        // next one.
        text.clear();
      } else if (word == "cell") {
        // A cell counts as bold when bold is on at the moment its \cell is read.
        row.push_back({U8(text), bold});
        text.clear();
      } else if (word == "row") {
        rows.push_back(row);
        row.clear();
      }
    } else if (c == '\r' || c == '\n') {
      // Only \line makes a break inside a cell, so the expected values are compared with CR LF
      // turned into LF.
      ++i;  // line breaks of the source are no text
    } else {
      put(static_cast<char16_t>(c));
      ++i;
    }
  }
  // Braces left open are reported, but the rows read so far are still returned.
  if (depth != 0) error = "unbalanced braces";
  return rows;
}

// libxml2, loaded at run time: parses a document and answers XPath expressions.
class XmlDoc {
 public:
  // When the library does not load, lib_ stays null and nothing is parsed. The tests assert Loaded
  // and Parsed before they call Eval.
  explicit XmlDoc(const std::string& xml) {
    lib_ = os::LoadLibrary(u"libxml2.so.2");
    if (!lib_) return;
    read_ = Fn<void*(const char*, int, const char*, const char*, int)>("xmlReadMemory");
    freeDoc_ = Fn<void(void*)>("xmlFreeDoc");
    newCtx_ = Fn<void*(void*)>("xmlXPathNewContext");
    freeCtx_ = Fn<void(void*)>("xmlXPathFreeContext");
    registerNs_ = Fn<int(void*, const char*, const char*)>("xmlXPathRegisterNs");
    eval_ = Fn<void*(const char*, void*)>("xmlXPathEvalExpression");
    toString_ = Fn<char*(void*)>("xmlXPathCastToString");
    freeObj_ = Fn<void(void*)>("xmlXPathFreeObject");
    // libxml2's XML_PARSE_NONET option: the parser fetches nothing over the network.
    constexpr int kNoNet = 2048;
    doc_ = read_(xml.data(), static_cast<int>(xml.size()), "clipboard.xml", nullptr, kNoNet);
    if (!doc_) return;
    ctx_ = newCtx_(doc_);
    // XPath 1.0 matches namespaced elements only through a prefix, so the workbook's namespace is
    // bound to ss for every expression.
    registerNs_(ctx_, "ss", "urn:schemas-microsoft-com:office:spreadsheet");
  }
  ~XmlDoc() {
    if (ctx_) freeCtx_(ctx_);
    if (doc_) freeDoc_(doc_);
  }
  bool Loaded() const { return lib_ != nullptr; }
  bool Parsed() const { return doc_ != nullptr; }
  // The string value of an XPath expression.
  std::string Eval(const std::string& xpath) const {
    // A malformed expression gives no object. The placeholder matches no expected value, so the
    // check fails and shows it.
    void* obj = eval_(xpath.c_str(), ctx_);
    if (!obj) return "<bad xpath>";
    // Casting gives the string value: the first node's text for a node set, or the number as text
    // for count, as in "6".
    char* s = toString_(obj);
    std::string out = s ? s : "";
    std::free(s);  // libxml2's default allocator
    freeObj_(obj);
    return out;
  }

 private:
  template <class F>
  F* Fn(const char* name) {
    // Looks up each function by name in lib_, which the constructor loads before any lookup.
    return reinterpret_cast<F*>(os::GetProcAddress(lib_, name));
  }
  void* lib_ = nullptr;
  void* doc_ = nullptr;
  void* ctx_ = nullptr;
  void* (*read_)(const char*, int, const char*, const char*, int) = nullptr;
  void (*freeDoc_)(void*) = nullptr;
  void* (*newCtx_)(void*) = nullptr;
  void (*freeCtx_)(void*) = nullptr;
  int (*registerNs_)(void*, const char*, const char*) = nullptr;
  void* (*eval_)(const char*, void*) = nullptr;
  char* (*toString_)(void*) = nullptr;
  void (*freeObj_)(void*) = nullptr;
};

// --- The renderings ---------------------------------------------------------------------------

// Cells that need every kind of care: separators and quotes, line breaks and tabs, an empty
// value, characters outside ASCII and outside the BMP, markup characters, a number column with
// a value that is no plain number.
TGridCopyCells TrickyCells() {
  // Each column is a title, a width in pixels and whether it holds numbers. ID is the only number
  // column.
  TGridCopyCells c;
  c.Columns = {{u"ID", 40, true}, {u"Name, \"full\"", 100, false}, {u"<tag> & {b}", 60, false}};
  c.WithTitles = true;
  c.Rows = {
      {u"1", u"plain", u"x"},
      {u"-2.5", u"quote \" and, comma", u"\\back{slash}"},
      {u"", u"line1\r\nline2\ttab", u"a\nb"},
      {u"1e+20", u"\u00FCn\u00EF \u20AC \U0001D11E", u"</Data>&amp;"},
      {u"inf", u"", u"tail "},
  };
  c.FontName = u"Tahoma";
  // At 120 pixels per inch, a pixel is 12 twips and 0.6 points: 40 px gives 480 twips and 24
  // points, as the RTF and XML tests check.
  c.PixelsPerInch = 120;
  return c;
}

// The cells a rendering should give back: the title row first, then each row, all in UTF-8.
std::vector<std::vector<std::string>> Expected(const TGridCopyCells& c) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> titles;
  for (const auto& col : c.Columns) titles.push_back(U8(col.Title));
  out.push_back(titles);
  for (const auto& r : c.Rows) {
    std::vector<std::string> row;
    for (const auto& v : r) row.push_back(U8(v));
    out.push_back(row);
  }
  return out;
}

std::string CrLfToLf(std::string s) {
  // Removes the CR of each CR LF and leaves a lone CR or LF alone, so "line1\r\nline2" becomes
  // "line1\nline2". This matches what an XML parser does to line ends.
  for (std::size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at, 1);
  return s;
}

TEST(CopyRenderings, TextIsTabSeparatedWithBlanksForBreaksInsideCells) {
  const TGridCopyCells c = TrickyCells();
  // Every row but the last ends with CR LF. Each break or tab inside a cell becomes one space, so
  // "line1\r\nline2\ttab" reads "line1 line2 tab".
  EXPECT_EQ(U8(CopyCellsAsText(c)),
            "ID\tName, \"full\"\t<tag> & {b}\r\n"
            "1\tplain\tx\r\n"
            "-2.5\tquote \" and, comma\t\\back{slash}\r\n"
            "\tline1 line2 tab\ta b\r\n"
            "1e+20\t\u00FCn\u00EF \u20AC \U0001D11E\t</Data>&amp;\r\n"
            "inf\t\ttail ");

  // One cell without titles is the cell's text as it is.
  TGridCopyCells one;
  one.Columns = {{u"NOTE", 50, false}};
  one.Rows = {{u"first\r\nsecond\tthird"}};
  EXPECT_EQ(U8(CopyCellsAsText(one)), "first\r\nsecond\tthird");
  // An empty cell is an empty text.
  one.Rows = {{u""}};
  EXPECT_EQ(U8(CopyCellsAsText(one)), "");
}

TEST(CopyRenderings, CsvReadsBackToTheSameCells) {
  const TGridCopyCells c = TrickyCells();
  const std::string csv = U8(CopyCellsAsCsv(c));
  std::string error;
  const Rows rows = ReadCsv(csv, error);
  // ReadCsv also demands CR LF after the last line, which the text rendering leaves out.
  EXPECT_EQ(error, "") << csv;
  EXPECT_EQ(rows, Expected(c)) << csv;
  // Only the fields that need them are quoted.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "ID,\"Name, \"\"full\"\"\",<tag> & {b}");
}

TEST(CopyRenderings, RtfIsATableOfTheSameCellsWithBoldTitles) {
  const TGridCopyCells c = TrickyCells();
  const std::string rtf = CopyCellsAsRtf(c);
  // Asserted first so that the reader only runs on text that opens as RTF.
  ASSERT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u) << rtf;
  std::string error;
  const auto table = ReadRtfTable(rtf, error);
  EXPECT_EQ(error, "") << rtf;
  std::vector<std::vector<std::string>> texts;
  for (std::size_t r = 0; r < table.size(); ++r) {
    std::vector<std::string> row;
    for (const RtfCell& cell : table[r]) {
      row.push_back(cell.text);
      // Only the title row, where r is 0, may be bold.
      EXPECT_EQ(cell.bold, r == 0) << "row " << r << " cell " << cell.text;
    }
    texts.push_back(row);
  }
  auto expected = Expected(c);
  for (auto& row : expected)
    for (auto& v : row) v = CrLfToLf(v);
  EXPECT_EQ(texts, expected) << rtf;
  // Cell edges in twips from the widths in pixels at 120 DPI: 40 px = 480, + 100 px = 1680, ...
  EXPECT_NE(rtf.find("\\cellx480"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cellx1680"), std::string::npos) << rtf;
  // The last edge is 40 + 100 + 60 = 200 px, which at 12 twips each is 2400.
  EXPECT_NE(rtf.find("\\cellx2400"), std::string::npos) << rtf;
}

TEST(CopyRenderings, XmlSpreadsheetParsesWithTypedCells) {
  const TGridCopyCells c = TrickyCells();
  const std::string xml = CopyCellsAsXmlSpreadsheet(c);
  XmlDoc doc(xml);
  ASSERT_TRUE(doc.Loaded()) << "libxml2.so.2: " << U8(os::LastLoadError());
  ASSERT_TRUE(doc.Parsed()) << xml;
  // Six rows: the title row and the five rows of TrickyCells.
  EXPECT_EQ(doc.Eval("count(/ss:Workbook/ss:Worksheet/ss:Table/ss:Row)"), "6");
  EXPECT_EQ(doc.Eval("count(//ss:Column)"), "3");
  EXPECT_EQ(doc.Eval("//ss:Column[1]/@ss:Width"), "24") << "40 px at 120 DPI in points";
  const auto expected = Expected(c);
  for (std::size_t r = 0; r < expected.size(); ++r)
    for (std::size_t k = 0; k < expected[r].size(); ++k) {
      const std::string cell =
          "//ss:Row[" + std::to_string(r + 1) + "]/ss:Cell[" + std::to_string(k + 1) + "]";
      // string() joins the cell's text. CR LF is expected as LF, since the parser normalizes line
      // ends.
      EXPECT_EQ(doc.Eval("string(" + cell + ")"), CrLfToLf(expected[r][k])) << cell;
    }
  // Titles bold; numbers typed only in the number column and only when they read as numbers;
  // an empty value is an empty cell.
  EXPECT_EQ(doc.Eval("//ss:Row[1]/ss:Cell[2]/@ss:StyleID"), "title");
  EXPECT_EQ(doc.Eval("//ss:Style[@ss:ID='title']/ss:Font/@ss:Bold"), "1");
  // In the ID column, 1, -2.5 and 1e+20 are typed as numbers while inf is text. Columns without
  // the number flag are text, and so are titles.
  const std::vector<std::pair<std::string, std::string>> types = {
      {"//ss:Row[2]/ss:Cell[1]", "Number"}, {"//ss:Row[3]/ss:Cell[1]", "Number"},
      {"//ss:Row[5]/ss:Cell[1]", "Number"}, {"//ss:Row[6]/ss:Cell[1]", "String"},
      {"//ss:Row[2]/ss:Cell[2]", "String"}, {"//ss:Row[1]/ss:Cell[1]", "String"}};
  for (const auto& [cell, type] : types)
    EXPECT_EQ(doc.Eval(cell + "/ss:Data/@ss:Type"), type) << cell;
  EXPECT_EQ(doc.Eval("count(//ss:Row[4]/ss:Cell[1]/ss:Data)"), "0") << "an empty cell";
  EXPECT_EQ(doc.Eval("count(//ss:Row[4]/ss:Cell)"), "3") << "empty cells keep their place";
}

TEST(CopyRenderings, XmlSpreadsheetReplacesWhatXmlCannotHold) {
  TGridCopyCells c;
  c.Columns = {{u"T", 10, false}};
  // The literal is split so that \x01 is not read together with b as the single escape \x01b. A
  // lone high surrogate follows it.
  c.Rows = {{String(u"a\x01"
                    "b") +
             char16_t(0xD800) + u"c"}};
  const std::string xml = CopyCellsAsXmlSpreadsheet(c);
  XmlDoc doc(xml);
  ASSERT_TRUE(doc.Loaded());
  ASSERT_TRUE(doc.Parsed()) << xml;
  // The control character and the unpaired surrogate each come back as U+FFFD.
  EXPECT_EQ(doc.Eval("string(//ss:Row[1]/ss:Cell[1])"), "a\uFFFDb\uFFFDc");
}

// --- The cells from the grid and the clipboard ------------------------------------------------

class CopyTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // Code page 1252 fixes the bytes expected in the ANSI text format.
    os::sim::ClearClipboard();
    os::sim::SetAnsiCodePage(1252);
  }
  void TearDown() override {
    os::sim::ClearClipboard();
    GridTest::TearDown();
  }
  // Returns the first item of the format. "<absent>" matches no expected bytes.
  static std::string Bytes(unsigned format) {
    for (const auto& item : os::sim::ClipboardContents())
      if (item.format == format) return item.data;
    return "<absent>";
  }
};

TEST_F(CopyTest, CellsOfTheCurrentCellTheRectangleAndTheWholeGrid) {
  Open("select ID, NAME, NOTE, AMOUNT from NUMS where ID <= 9 order by ID");
  // With no selection, the copy takes only the current cell: record 4, column 1, without titles.
  query->SetRecNo(4);
  grid->SetSelectedIndex(1);
  TGridCopyCells one = GridCopyCells(*grid, false);
  EXPECT_FALSE(one.WithTitles);
  ASSERT_EQ(one.Columns.size(), 1u);
  EXPECT_EQ(U8(one.Columns[0].Title), "NAME");
  ASSERT_EQ(one.Rows.size(), 1u);
  EXPECT_EQ(U8(one.Rows[0][0]), "name 4");

  // NOTE is null on record 7; AMOUNT is a number column; NAME hidden drops out.
  grid->SelectRect(1, 6, 3, 8);
  // A rectangle brings titles. The null NOTE of record 7 becomes an empty cell between two tabs.
  TGridCopyCells rect = GridCopyCells(*grid, false);
  EXPECT_TRUE(rect.WithTitles);
  EXPECT_EQ(
      U8(CopyCellsAsText(rect)),
      "NAME\tNOTE\tAMOUNT\r\nname 6\tnote 6\t9.00\r\nname 7\t\t10.50\r\nname 8\tnote 8\t12.00");
  ASSERT_EQ(rect.Columns.size(), 3u);
  EXPECT_FALSE(rect.Columns[0].Numeric);
  EXPECT_TRUE(rect.Columns[2].Numeric);
  EXPECT_EQ(rect.Columns[0].Width, grid->Columns()[1]->Width());
  // Hiding NAME after the selection drops it from the next gathering, which reads the grid anew.
  grid->Columns()[1]->SetVisible(false);
  EXPECT_EQ(U8(CopyCellsAsText(GridCopyCells(*grid, false))),
            "NOTE\tAMOUNT\r\nnote 6\t9.00\r\n\t10.50\r\nnote 8\t12.00");
  EXPECT_EQ(query->RecNo(), 4) << "the current record stays";

  // Passing true takes every visible column and every record, whatever the selection.
  const TGridCopyCells all = GridCopyCells(*grid, true);
  EXPECT_EQ(all.Columns.size(), 3u);
  EXPECT_EQ(all.Rows.size(), 9u);

  query->Close();
  // A closed dataset gives nothing to copy.
  EXPECT_TRUE(GridCopyCells(*grid, false).Empty());
}

TEST_F(CopyTest, CopyPutsFiveFormatsInOneOpening) {
  Open("select ID, NAME from NUMS where ID <= 5 order by ID");
  grid->SelectRect(0, 2, 1, 3);
  query->SetRecNo(5);
  // The copy walks records 2 and 3 while the current record is 5. It must come back to 5 and
  // repaint at most once.
  const int paintsBefore = grid->PaintRequests();
  DBGridEh_DoCopyAction(grid, false);
  EXPECT_EQ(query->RecNo(), 5);
  EXPECT_LE(grid->PaintRequests() - paintsBefore, 1) << "one repaint at the end at most";

  // All five formats go in under a single opening of the clipboard.
  EXPECT_EQ(os::sim::ClipboardOpenCount(), 1);
  std::vector<unsigned> formats;
  for (const auto& item : os::sim::ClipboardContents()) formats.push_back(item.format);
  const std::vector<unsigned> expected = {os::RegisterClipboardFormat(u"XML Spreadsheet"),
                                          os::RegisterClipboardFormat(u"Rich Text Format"),
                                          os::RegisterClipboardFormat(u"Csv"), os::cfUnicodeText,
                                          os::cfText};
  EXPECT_EQ(formats, expected);
  for (unsigned f : expected) EXPECT_GE(f, 1u);

  const std::string text = "ID\tNAME\r\n2\tname 2\r\n3\tname 3";
  // cfText holds code page bytes ending in a NUL. cfUnicodeText is UTF-16LE, so each ASCII
  // character is followed by a zero byte and the NUL becomes two zero bytes.
  EXPECT_EQ(Bytes(os::cfText), text + std::string(1, '\0'));
  std::string utf16;
  for (char ch : text + '\0') utf16 += std::string{ch, '\0'};
  EXPECT_EQ(Bytes(os::cfUnicodeText), utf16);
  EXPECT_EQ(U8(ui::Clipboard()->AsText()), text);
  // The format is looked up as "csv" though it was put as "Csv", so the test expects format names
  // to match regardless of case.
  EXPECT_EQ(Bytes(os::RegisterClipboardFormat(u"csv")),
            "ID,NAME\r\n2,name 2\r\n3,name 3\r\n" + std::string(1, '\0'));
  const std::string rtf = Bytes(os::RegisterClipboardFormat(u"Rich Text Format"));
  EXPECT_EQ(rtf.back(), '\0');
  std::string error;
  // The clipboard's closing NUL is cut off before the RTF is read.
  const auto table = ReadRtfTable(rtf.substr(0, rtf.size() - 1), error);
  EXPECT_EQ(error, "");
  // Three rows: the titles and records 2 and 3.
  EXPECT_EQ(table.size(), 3u);
  const std::string xml = Bytes(os::RegisterClipboardFormat(u"XML Spreadsheet"));
  // The XML is cut at the first NUL, the clipboard's terminator.
  XmlDoc doc(xml.substr(0, xml.find('\0')));
  ASSERT_TRUE(doc.Parsed()) << xml;
  EXPECT_EQ(doc.Eval("//ss:Row[3]/ss:Cell[2]"), "name 3");
  EXPECT_EQ(doc.Eval("//ss:Row[3]/ss:Cell[1]/ss:Data/@ss:Type"), "Number");
}

TEST_F(CopyTest, TextFormatsInTheAnsiCodePageAndUtf16) {
  Open(
      "select cast('caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x83' as varchar(20)) as V from rdb$database");
  DBGridEh_DoCopyAction(grid, false);
  // Windows-1252 holds é and €, not the snowman.
  EXPECT_EQ(Bytes(os::cfText), std::string("caf\xE9 \x80 ?") + '\0');
  EXPECT_EQ(U8(ui::Clipboard()->AsText()), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x83");
  // CSV is also written in the code page, with CR LF after the row and a closing NUL.
  EXPECT_EQ(Bytes(os::RegisterClipboardFormat(u"Csv")), std::string("caf\xE9 \x80 ?\r\n") + '\0');
}

TEST_F(CopyTest, ABusyClipboardRaisesAndKeepsWhatItHeld) {
  Open("select ID from NUMS where ID <= 3");
  ui::Clipboard()->SetAsText(u"before");
  // While it is busy the clipboard cannot be opened, so the copy must raise before it changes
  // anything.
  os::sim::SetClipboardBusy(true);
  try {
    DBGridEh_DoCopyAction(grid, false);
    ADD_FAILURE() << "no exception";
  } catch (const ui::Exception& e) {
    EXPECT_EQ(U8(e.ClassName()), "EClipboardException");
    EXPECT_EQ(U8(e.Message()), "Cannot open clipboard");
  }
  // The dataset's controls are enabled again after the failure.
  EXPECT_FALSE(query->ControlsDisabled());
  os::sim::SetClipboardBusy(false);
  EXPECT_EQ(U8(ui::Clipboard()->AsText()), "before");
  // The clipboard object is usable again.
  DBGridEh_DoCopyAction(grid, false);
  EXPECT_EQ(U8(ui::Clipboard()->AsText()), "1");
}

TEST_F(CopyTest, NothingToCopyLeavesTheClipboardAlone) {
  DBGridEh_DoCopyAction(grid, false);  // closed dataset
  Open("select ID from NUMS where ID < 0");
  DBGridEh_DoCopyAction(grid, false);  // no record
  DBGridEh_DoCopyAction(nullptr, false);
  // Neither the closed dataset, nor the query with no record, nor the null grid opens the
  // clipboard even once.
  EXPECT_EQ(os::sim::ClipboardOpenCount(), 0);
}

}  // namespace
}  // namespace gridtest
