/*
 * Puts grid cells on the clipboard in several formats at once. GridCopyCells reads one rectangle
 * of display texts into a TGridCopyCells: the whole grid, the active selection, or the current
 * cell alone. The CopyCellsAs functions each render that same value as tab-separated text, CSV, an
 * RTF table or an XML Spreadsheet. DBGridEh_DoCopyAction gathers the cells with the dataset's
 * controls disabled and renders every format first. It then writes all formats in one clipboard
 * session and clears the clipboard if any write throws.
 */
#include "grid/gridclipboard.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/fieldkind.h"
#include "os/os.h"
#include "ui/clipbrd.h"

namespace grid {
namespace {

// "-12", "3.25", "1e+20": what a spreadsheet reads as a number whatever its locale. Anything
// else ("inf", "1,5", an empty text) stays a string.
bool IsPlainNumber(const String& s) {
  // Scans optional minus, digits, an optional fraction with digits, then an optional exponent.
  // "-12.5e3" passes. "1." and ".5" fail because both sides of the point need digits.
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto digits = [&] {
    const std::size_t start = i;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i;
    return i > start;
  };
  if (i < n && s[i] == u'-') ++i;
  if (!digits()) return false;
  if (i < n && s[i] == u'.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    if (!digits()) return false;
  }
  // Trailing characters reject the text: "12 " is not a number.
  return i == n;
}

// Tabs and line breaks as blanks; a CR LF pair is one blank.
String Flatten(const String& s) {
  String out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t ch = s[i];
    // Skips the CR of a CR LF pair; the LF then yields the single blank, so "a\r\nb" becomes "a
    // b".
    if (ch == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') continue;
    out += ch == u'\t' || ch == u'\r' || ch == u'\n' ? u' ' : ch;
  }
  return out;
}

// The lines of a rendering: the titles (when asked for), then the rows.
template <class F>
void ForEachLine(const TGridCopyCells& cells, F&& line) {
  // The title line, when present, comes first and is flagged true so renderings can style it.
  if (cells.WithTitles) {
    std::vector<String> titles;
    for (const TGridCopyColumn& c : cells.Columns) titles.push_back(c.Title);
    line(titles, true);
  }
  for (const auto& row : cells.Rows) line(row, false);
}

// --- RTF --------------------------------------------------------------------------------------

void AppendRtfText(std::string& out, const String& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t ch = s[i];
    if (ch == u'\\' || ch == u'{' || ch == u'}') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch == u'\t') {
      out += "\\tab ";
    } else if (ch == u'\r' || ch == u'\n') {
      // A CR LF pair gives one \line, as does a lone CR or LF.
      if (ch == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      out += "\\line ";
    } else if (ch < 0x20) {
      // Other control characters have no meaning in a table cell.
    } else if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      // RTF writes \u with a signed 16-bit number; surrogate pairs as two of them.
      out += "\\u" + std::to_string(static_cast<std::int16_t>(ch)) + "?";
    }
  }
}

// --- XML --------------------------------------------------------------------------------------

// Characters that XML 1.0 cannot hold become U+FFFD; line breaks become character references so
// that no reader normalises them away.
void AppendXmlText(std::string& out, const String& s) {
  // The first pass works on UTF-16. It keeps valid surrogate pairs together and replaces lone
  // surrogates, so the UTF-8 conversion gets well-formed text.
  String clean;
  clean.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t ch = s[i];
    const bool high = ch >= 0xD800 && ch <= 0xDBFF;
    const bool low = ch >= 0xDC00 && ch <= 0xDFFF;
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      clean += ch;
      clean += s[++i];
    } else if (high || low || ch == 0xFFFE || ch == 0xFFFF ||
               (ch < 0x20 && ch != u'\t' && ch != u'\r' && ch != u'\n')) {
      clean += u'\uFFFD';
    } else {
      clean += ch;
    }
  }
  const std::string utf8 = os::StringToUtf8(clean);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char ch = utf8[i];
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // CR LF collapses to one &#10;, and a lone CR also becomes &#10;.
      case '\r':
        if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        out += "&#10;";
        break;
      case '\n': out += "&#10;"; break;
      default: out += ch;
    }
  }
}

}  // namespace

// --- The cells --------------------------------------------------------------------------------

TGridCopyCells GridCopyCells(TCustomDBGridEh& grid, bool ForWholeGrid) {
  TGridCopyCells cells;
  // Font and DPI are recorded even when no cells follow; RTF and XML use them for fonts and column
  // widths.
  cells.FontName = grid.Font().Name();
  cells.FontSize = grid.Font().Size();
  cells.PixelsPerInch = os::ScreenDpi();
  data::TDataSet* ds = grid.DataSet();
  if (!ds || !ds->Active() || grid.Columns().Count() == 0) return cells;
  const int count = ds->RecordCount();
  const TCustomDBGridEh::TSelectionRect& sel = grid.Selection();

  // top 1 and bottom 0 make the row loop run zero times unless a branch below sets a range.
  int first = 0, last = -1, top = 1, bottom = 0;
  if (ForWholeGrid) {
    first = 0;
    last = grid.Columns().Count() - 1;
    // The whole grid covers records 1 to RecordCount.
    bottom = count;
    cells.WithTitles = grid.Options().Contains(dgTitles);
  } else if (sel.Active) {
    first = sel.LeftCol;
    last = sel.RightCol;
    top = std::max(1, sel.TopRecNo);
    // The selection is clamped to the existing records: a selection of 0 to 50 over 30 records
    // copies 1 to 30.
    bottom = std::min(count, sel.BottomRecNo);
    cells.WithTitles = grid.Options().Contains(dgTitles);
  } else {
    first = last = grid.SelectedIndex();
    top = bottom = ds->RecNo();
    // The single current cell is copied without titles. There is nothing to copy without a
    // selected column or a current record.
    if (first < 0 || top < 1) return cells;
  }

  std::vector<TColumnEh*> columns;
  // The column range is clamped to Columns. Skipping hidden columns here keeps cells.Columns and
  // every row the same length and order.
  for (int i = std::max(0, first); i <= last && i < grid.Columns().Count(); ++i) {
    TColumnEh* c = grid.Columns()[i];
    if (!c->Visible()) continue;
    columns.push_back(c);
    data::TField* f = c->Field();
    // Numeric marks number fields; only the XML rendering uses it, to type cells.
    cells.Columns.push_back({c->Title().Caption(), c->Width(), f && data::IsNumberType(f->DataType())});
  }
  if (columns.empty()) return cells;
  for (int recNo = top; recNo <= bottom; ++recNo) {
    std::vector<String> row;
    row.reserve(columns.size());
    for (TColumnEh* c : columns) row.push_back(c->ValueTextAt(recNo));
    cells.Rows.push_back(std::move(row));
  }
  return cells;
}

// --- Renderings -------------------------------------------------------------------------------

String CopyCellsAsText(const TGridCopyCells& cells) {
  // A single value cannot break a table, so it keeps its tabs and line breaks. Otherwise each
  // value is flattened, so it cannot add columns or rows.
  const bool oneCell = !cells.WithTitles && cells.Rows.size() == 1 && cells.Columns.size() == 1;
  String out;
  bool firstLine = true;
  ForEachLine(cells, [&](const std::vector<String>& line, bool) {
    // Lines are separated by CR LF with none after the last, unlike CSV, which ends every line.
    if (!firstLine) out += u"\r\n";
    firstLine = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) out += u'\t';
      out += oneCell ? line[i] : Flatten(line[i]);
    }
  });
  return out;
}

String CopyCellsAsCsv(const TGridCopyCells& cells) {
  String out;
  ForEachLine(cells, [&](const std::vector<String>& line, bool) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) out += u',';
      const String& v = line[i];
      // Quotes only values holding a comma, quote, CR or LF, doubling inner quotes: a"b becomes
      // "a""b".
      if (v.find_first_of(u",\"\r\n") == String::npos) {
        out += v;
        continue;
      }
      out += u'"';
      for (char16_t ch : v) {
        if (ch == u'"') out += u'"';
        out += ch;
      }
      out += u'"';
    }
    out += u"\r\n";
  });
  return out;
}

std::string CopyCellsAsRtf(const TGridCopyCells& cells) {
  String font;
  for (char16_t ch : cells.FontName)
    if (ch != u';') font += ch;  // the font table ends a name at ";"
  std::string out = "{\\rtf1\\ansi\\ansicpg" + std::to_string(os::AnsiCodePage()) +
                    "\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 ";
  // Tahoma stands in when the name is empty or held only semicolons.
  AppendRtfText(out, font.empty() ? String(u"Tahoma") : font);
  // \fs counts half-points, so a size of 10 gives \fs20; the clamp keeps it within 1 to 1000
  // points.
  const std::string size = "\\fs" + std::to_string(2 * std::clamp(cells.FontSize, 1, 1000));
  out += ";}}\r\n\\uc1\\f0" + size + "\r\n";
  // The row definition: the right edge of each cell in twips.
  std::string rowDef = "\\trowd\\trgaph60\\trleft0";
  // 96 DPI is assumed when the screen DPI is unknown.
  const int dpi = cells.PixelsPerInch > 0 ? cells.PixelsPerInch : 96;
  long long right = 0;
  for (const TGridCopyColumn& c : cells.Columns) {
    // Pixels become twips (1440 per inch) and add up, because \cellx gives each cell's right edge.
    // Widths of 100 pixels at 96 DPI give 1500, 3000, and so on. A width below 1 counts as 1.
    right += os::MulDiv(std::max(c.Width, 1), 1440, dpi);
    rowDef +=
        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
        "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
        std::to_string(right);
  }
  ForEachLine(cells, [&](const std::vector<String>& line, bool title) {
    // Every row, titles included, repeats the same row definition.
    out += rowDef + "\r\n";
    for (const String& v : line) {
      out += "\\pard\\intbl\\plain\\f0" + size;
      // The title row is bold. The space ends the control word before the text.
      out += title ? "\\b " : " ";
      AppendRtfText(out, v);
      out += "\\cell\r\n";
    }
    out += "\\row\r\n";
  });
  out += "\\pard\r\n}";
  return out;
}

std::string CopyCellsAsXmlSpreadsheet(const TGridCopyCells& cells) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
      " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
      " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
      " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
      " <Styles>\r\n"
      "  <Style ss:ID=\"Default\" ss:Name=\"Normal\"><Font ss:FontName=\"";
  AppendXmlText(out, cells.FontName);
  out += "\"/></Style>\r\n  <Style ss:ID=\"title\"><Font ss:FontName=\"";
  AppendXmlText(out, cells.FontName);
  out +=
      "\" ss:Bold=\"1\"/></Style>\r\n"
      " </Styles>\r\n"
      " <Worksheet ss:Name=\"Sheet1\">\r\n"
      "  <Table>\r\n";
  const int dpi = cells.PixelsPerInch > 0 ? cells.PixelsPerInch : 96;
  for (const TGridCopyColumn& c : cells.Columns)
    out += "   <Column ss:Width=\"" + std::to_string(os::MulDiv(std::max(c.Width, 1), 72, dpi)) +
           "\"/>\r\n";
  ForEachLine(cells, [&](const std::vector<String>& line, bool title) {
    out += "   <Row>\r\n";
    for (std::size_t i = 0; i < line.size(); ++i) {
      const String& v = line[i];
      // Empty data values become an empty cell; empty titles still get the bold style.
      if (v.empty() && !title) {
        out += "    <Cell/>\r\n";
        continue;
      }
      const bool number =
          !title && i < cells.Columns.size() && cells.Columns[i].Numeric && IsPlainNumber(v);
      out += title ? "    <Cell ss:StyleID=\"title\">" : "    <Cell>";
      out += number ? "<Data ss:Type=\"Number\">" : "<Data ss:Type=\"String\">";
      AppendXmlText(out, v);
      out += "</Data></Cell>\r\n";
    }
    out += "   </Row>\r\n";
  });
  out +=
      "  </Table>\r\n"
      " </Worksheet>\r\n"
      "</Workbook>\r\n";
  return out;
}

// --- The copy action --------------------------------------------------------------------------

void DBGridEh_DoCopyAction(TCustomDBGridEh* Grid, bool ForWholeGrid) {
  if (!Grid) return;
  data::TDataSet* ds = Grid->DataSet();
  if (!ds || !ds->Active()) return;
  TGridCopyCells cells;
  // Controls stay disabled only while the cells are read and are enabled again on both paths,
  // including when reading throws.
  ds->DisableControls();
  try {
    cells = GridCopyCells(*Grid, ForWholeGrid);
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  // With nothing to copy, the clipboard is left untouched.
  if (cells.Empty()) return;

  // Everything is rendered before the clipboard is touched: a failure leaves it as it was.
  const String text = CopyCellsAsText(cells);
  struct Format {
    unsigned id;
    std::string bytes;
  };
  std::vector<Format> formats;
  auto registered = [&](const char16_t* name, std::string bytes) {
    // Each registered format ends with a zero byte. A format whose registration returns 0 is left
    // out rather than failing the copy.
    bytes.push_back('\0');
    if (const unsigned id = os::RegisterClipboardFormat(name))
      formats.push_back({id, std::move(bytes)});
  };
  registered(u"XML Spreadsheet", CopyCellsAsXmlSpreadsheet(cells));
  registered(u"Rich Text Format", CopyCellsAsRtf(cells));
  // CSV goes out in the ANSI code page; RTF and XML are written by their renderers as they are.
  registered(u"Csv", os::StringToAnsi(CopyCellsAsCsv(cells)));
  // The plain text goes out as both Unicode and ANSI text, for readers of either.
  formats.push_back({os::cfUnicodeText, ui::UnicodeTextBytes(text)});
  formats.push_back({os::cfText, ui::AnsiTextBytes(text)});

  ui::TClipboard* clipboard = ui::Clipboard();
  clipboard->Open();
  try {
    for (Format& f : formats) clipboard->SetBuffer(f.id, f.bytes);
  } catch (...) {
    // Clears the clipboard so that no partial set of formats remains, then closes it and rethrows.
    clipboard->Clear();
    clipboard->Close();
    throw;
  }
  clipboard->Close();
}

}  // namespace grid
