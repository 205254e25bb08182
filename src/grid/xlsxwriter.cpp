/*
 * Streams a one-worksheet XLSX package into a zip archive over a newly created file. BeginSheet
 * writes the constant parts and opens the worksheet entry; BeginRow, the cell methods and EndRow
 * then append XML to buf_, which goes to that entry whenever it passes kFlushAt at a row's end.
 * Finish closes the sheet, writes styles.xml from the styles AddStyle collected, and closes the
 * zip and the file. Widths must be set before BeginSheet, while styles may be added until Finish.
 * Cell texts are XML-escaped, using the package's "_xHHHH_" form for characters XML cannot hold.
 */
#include "grid/xlsxwriter.h"

#include <cstdio>

namespace grid {
namespace {

// The sheet XML goes to the zip once buf_ holds 64 KiB at a row's end; the buffer is reserved at
// twice that.
constexpr std::size_t kFlushAt = 1 << 16;

// Each constant part is a single literal joined from adjacent strings, which these macros splice
// into.
#define XML_HEAD "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
#define NS_MAIN "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
#define NS_REL "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
#define NS_PKG_REL "http://schemas.openxmlformats.org/package/2006/relationships"
#define NS_DRAW "http://schemas.openxmlformats.org/drawingml/2006/main"

// Each Override names a part the writer puts in the package, styles.xml included even though it
// comes last; the .rels parts fall to the first default.
const char kContentTypes[] =
    XML_HEAD
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";

// rId1 leads to the workbook, the package's main part; the two properties parts hang off the root
// as well.
const char kRootRels[] =
    XML_HEAD
    "<Relationships xmlns=\"" NS_PKG_REL "\">"
    "<Relationship Id=\"rId3\" Type=\"" NS_REL "/extended-properties\" Target=\"docProps/app.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId1\" Type=\"" NS_REL "/officeDocument\" Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

// Declares one worksheet, named Sheet1 as in kWorkbook.
const char kApp[] =
    XML_HEAD
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
    "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
    "<Application>Tarnwick</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
    "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
    "<vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs>"
    "<TitlesOfParts><vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr></vt:vector></TitlesOfParts>"
    "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
    "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>";

const char kCore[] =
    XML_HEAD
    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
    "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<dc:creator>Tarnwick</dc:creator></cp:coreProperties>";

// The sheet's r:id must match the rId1 relationship in kWorkbookRels, which leads to
// worksheets/sheet1.xml.
const char kWorkbook[] =
    XML_HEAD
    "<workbook xmlns=\"" NS_MAIN "\" xmlns:r=\"" NS_REL "\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// The styles relationship targets styles.xml, which only Finish writes.
const char kWorkbookRels[] =
    XML_HEAD
    "<Relationships xmlns=\"" NS_PKG_REL "\">"
    "<Relationship Id=\"rId1\" Type=\"" NS_REL "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"" NS_REL "/theme\" Target=\"theme/theme1.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"" NS_REL "/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

// The Office theme: its colours and fonts (Calibri for the body, which the default font names
// as its scheme's minor font) and the three levels of fills, lines and effects a theme needs.
#define SOLID(c) "<a:solidFill><a:schemeClr val=\"" c "\"/></a:solidFill>"
// Line widths are in EMU, 12700 to the point: 9525 is 0.75 pt, 25400 is 2 pt and 38100 is 3 pt.
#define LINE(w) "<a:ln w=\"" w "\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">" SOLID("phClr") "<a:prstDash val=\"solid\"/></a:ln>"
const char kTheme[] =
    XML_HEAD
    "<a:theme xmlns:a=\"" NS_DRAW "\" name=\"Office Theme\"><a:themeElements>"
    "<a:clrScheme name=\"Office\">"
    "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
    "<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
    "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
    "<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink>"
    "</a:clrScheme>"
    "<a:fontScheme name=\"Office\">"
    "<a:majorFont><a:latin typeface=\"Cambria\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
    "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
    "</a:fontScheme>"
    "<a:fmtScheme name=\"Office\">"
    "<a:fillStyleLst>" SOLID("phClr") SOLID("phClr") SOLID("phClr") "</a:fillStyleLst>"
    "<a:lnStyleLst>" LINE("9525") LINE("25400") LINE("38100") "</a:lnStyleLst>"
    "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>"
    "<a:bgFillStyleLst>" SOLID("phClr") SOLID("phClr") SOLID("phClr") "</a:bgFillStyleLst>"
    "</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
#undef SOLID
#undef LINE

// Spreadsheet column letters are a base-26 count without a zero digit. Index 0 is "A" and 25 is
// "Z". Index 26 is "AA": n = 27 gives "A", then n = 1 puts another "A" in front. Index 701 is
// "ZZ".
std::string ColumnName(std::size_t index) {
  std::string name;
  for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

// Prefixes an opaque alpha byte: 0x996633 gives "FF996633"; bits above the low 24 are dropped.
std::string Argb(std::uint32_t rgb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "FF%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return buf;
}

// Writes digits backwards from the buffer's end; 24 bytes hold the 20 digits of the largest 64-bit
// value, and the do-loop writes "0" for zero.
void AppendUInt(std::string& out, std::uint64_t v) {
  char buf[24];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  out.append(p, buf + sizeof buf - p);
}

// Code points whose "_xHHHH_" escape spreadsheet readers undo: the C0 controls, "_" itself, the
// surrogates and U+FFFE, U+FFFF. LibreOffice leaves any other escape as text ("_x0041_" stays
// "_x0041_"), and openpyxl and Gnumeric undo none.
bool ReadersDecode(unsigned code) {
  return code < 0x20 || code == 0x5F || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE;
}

// Characters that XML cannot hold, which a cell's text carries as "_xHHHH_".
bool WrittenAsEscape(char32_t ch) {
  return (ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') || ch == 0xFFFE || ch == 0xFFFF;
}

// A UTF-16 unit is taken as it is, a surrogate half included; UTF-8 is decoded at `i`, giving
// U+FFFD when no character decodes there.
char32_t CharAt(std::u16string_view text, std::size_t i) { return text[i]; }
char32_t CharAt(std::string_view text, std::size_t i) {
  char32_t ch;
  return os::DecodeUtf8At(text, i, ch) ? ch : 0xFFFD;
}

// Whether a "_" followed by `next` would be read as an escape that readers undo: "xHHHH" (four
// hexadecimal digits of either case) of such a code point, closed by the text's own "_" or by
// the "_" that begins the escape of the character after the digits.
template <typename View>
bool StartsLikeEscape(View next) {
  // Six positions are needed: the "x", four digits and the place that must close the escape.
  if (next.size() < 6 || next[0] != 'x') return false;
  unsigned code = 0;
  for (int k = 1; k <= 4; ++k) {
    const auto c = next[k];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    code = code * 16 + digit;
  }
  // With "_x0001_", the "_" is followed by "x0001_": readers undo code 1, and position 5 is "_",
  // so the "_" is escaped. "_x0041_" is not escaped, since readers leave 0x41 alone. "_x001F"
  // followed by U+0002 also counts, because U+0002 is written as "_x0002_", whose "_" would close
  // it.
  return ReadersDecode(code) && (next[5] == '_' || WrittenAsEscape(CharAt(next, 5)));
}

// Text as XML element content. CR is kept as a reference (a reader would turn it into LF);
// characters that XML cannot hold are written in the package's own escape, "_xHHHH_". `next`
// is the text after the character: a "_" that begins what readers would undo as such an
// escape is itself escaped ("_x005F_"), or the user's text "_x0001_" would read as U+0001.
template <typename View>
void AppendEscapedChar(std::string& out, char32_t ch, View next) {
  switch (ch) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '\r': out += "&#13;"; return;
    case '_':
      if (StartsLikeEscape(next)) {
        out += "_x005F_";
        return;
      }
      out.push_back('_');
      return;
    default: break;
  }
  // Only controls below 0x20 and U+FFFE, U+FFFF reach here, so four hex digits always suffice:
  // U+0001 gives "_x0001_" and U+FFFE gives "_xFFFE_".
  if (WrittenAsEscape(ch)) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(ch));
    out += buf;
    return;
  }
  os::AppendUtf8(ch, out);
}

// Calls `f` with each code point of UTF-16 text and the text after it; a lone surrogate is
// U+FFFD.
template <typename F>
void ForEachCodePoint(std::u16string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t ch = text[i];
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // A high and a low surrogate combine: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600. ++i steps over the low half, so `next` starts after the pair.
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (ch >= 0xD800 && ch <= 0xDFFF) {
      // A surrogate half without its partner becomes U+FFFD before escaping.
      ch = 0xFFFD;
    }
    f(ch, text.substr(i + 1));
  }
}

}  // namespace

void AppendEscaped(std::string& out, std::u16string_view text) {
  ForEachCodePoint(text, [&out](char32_t ch, std::u16string_view next) {
    // Printable ASCII other than the four characters with their own handling goes straight out;
    // everything else takes the full path.
    if (ch >= 0x20 && ch < 0x80 && ch != '&' && ch != '<' && ch != '>' && ch != '_')
      out.push_back(static_cast<char>(ch));
    else
      AppendEscapedChar(out, ch, next);
  });
}

void AppendEscapedUtf8(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A byte below 0x80 never belongs to a multi-byte UTF-8 sequence, so printable ASCII can be
    // copied byte by byte.
    if (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '>' && b != '_') {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    char32_t ch;
    const std::size_t n = os::DecodeUtf8At(text, i, ch);
    // An undecodable byte becomes one U+FFFD, and the scan resumes at the very next byte.
    if (n == 0) {
      ch = 0xFFFD;
      ++i;
    } else {
      i += n;
    }
    // `i` already points past the character, so the view is the text after it, as StartsLikeEscape
    // needs.
    AppendEscapedChar(out, ch, text.substr(i));
  }
}

// Attribute values, used for font names, take no "_xHHHH_" escape; characters XML cannot hold
// become U+FFFD instead.
void AppendAttribute(std::string& out, std::u16string_view text) {
  ForEachCodePoint(text, [&out](char32_t ch, std::u16string_view) {
    switch (ch) {
      case '&': out += "&amp;"; return;
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case '"': out += "&quot;"; return;
      // A reader turns these into blanks unless they are references.
      case '\t': out += "&#9;"; return;
      case '\n': out += "&#10;"; return;
      case '\r': out += "&#13;"; return;
      default: break;
    }
    // Other controls and U+FFFE, U+FFFF have no form in an attribute, so U+FFFD takes their place;
    // all else goes out as UTF-8.
    os::AppendUtf8(ch < 0x20 || ch == 0xFFFE || ch == 0xFFFF ? 0xFFFD : ch, out);
  });
}

namespace {

std::string Attribute(const String& text) {
  std::string out;
  AppendAttribute(out, text);
  return out;
}

}  // namespace

TXlsxWriter::TXlsxWriter(const String& fileName) : file_(fileName), zip_(file_) {
  buf_.reserve(kFlushAt * 2);
}

TXlsxWriter::~TXlsxWriter() = default;

// Style indexes are 1-based, matching the cellXfs list that StylesXml writes after its default
// entry. The first style gives 1, an equal one gives 1 again, and a different one gives 2. The
// search is linear over the styles added.
int TXlsxWriter::AddStyle(const TXlsxStyle& style) {
  for (std::size_t i = 0; i < styles_.size(); ++i)
    if (styles_[i] == style) return static_cast<int>(i) + 1;
  styles_.push_back(style);
  return static_cast<int>(styles_.size());  // 0 is the workbook's default style
}

// Only SheetStart reads the widths, so widths set after BeginSheet never reach the file.
void TXlsxWriter::SetColumnWidths(std::vector<double> widths) { widths_ = std::move(widths); }

// Writes one col element per column, with 1-based min and max; %.10g gives a 64-pixel column's
// width as 9.142857143. No widths means no cols element at all.
std::string TXlsxWriter::SheetStart() const {
  std::string s = XML_HEAD "<worksheet xmlns=\"" NS_MAIN "\" xmlns:r=\"" NS_REL "\">"
                  "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                  "<sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!widths_.empty()) {
    s += "<cols>";
    for (std::size_t i = 0; i < widths_.size(); ++i) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "<col min=\"%zu\" max=\"%zu\" width=\"%.10g\" customWidth=\"1\"/>",
                    i + 1, i + 1, widths_[i]);
      s += buf;
    }
    s += "</cols>";
  }
  s += "<sheetData>";
  return s;
}

std::string TXlsxWriter::StylesXml() const {
  // Fonts: the default first, then one per distinct font of the styles.
  std::vector<TXlsxFont> fonts;
  std::vector<std::size_t> fontOf;
  // fontOf[i] is 1-based like AddStyle's indexes, since font 0 is the default written first; equal
  // fonts map to one entry.
  for (const TXlsxStyle& st : styles_) {
    std::size_t f = 0;
    while (f < fonts.size() && !(fonts[f] == st.Font)) ++f;
    if (f == fonts.size()) fonts.push_back(st.Font);
    fontOf.push_back(f + 1);
  }
  // Borders: none first, then one per distinct border.
  struct Border {
    bool h, v;
    std::uint32_t hr, vr;
    bool operator==(const Border&) const = default;
  };
  std::vector<Border> borders;
  std::vector<std::size_t> borderOf;
  for (const TXlsxStyle& st : styles_) {
    // An absent side's colour is zeroed, so styles that differ only in an unused colour share one
    // border.
    const Border b{st.Horz, st.Vert, st.Horz ? st.HorzRgb : 0, st.Vert ? st.VertRgb : 0};
    std::size_t i = 0;
    while (i < borders.size() && !(borders[i] == b)) ++i;
    if (i == borders.size()) borders.push_back(b);
    borderOf.push_back(i + 1);
  }

  std::string s = XML_HEAD "<styleSheet xmlns=\"" NS_MAIN "\">";
  s += "<fonts count=\"" + std::to_string(fonts.size() + 1) + "\">";
  s += "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
       "<scheme val=\"minor\"/></font>";
  for (const TXlsxFont& f : fonts) {
    s += "<font>";
    if (f.Bold) s += "<b/>";
    if (f.Italic) s += "<i/>";
    if (f.StrikeOut) s += "<strike/>";
    if (f.Underline) s += "<u/>";
    s += "<sz val=\"" + std::to_string(f.Size) + "\"/><color rgb=\"" + Argb(f.Rgb) +
         "\"/><name val=\"" + Attribute(f.Name) + "\"/></font>";
  }
  s += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
       "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
  s += "<borders count=\"" + std::to_string(borders.size() + 1) + "\">";
  s += "<border><left/><right/><top/><bottom/><diagonal/></border>";
  // Vertical lines give the left and right sides, and horizontal lines give top and bottom, each
  // thin in its colour; a side that is off is an empty element.
  for (const Border& b : borders) {
    const std::string v = b.v ? "<color rgb=\"" + Argb(b.vr) + "\"/>" : std::string();
    const std::string h = b.h ? "<color rgb=\"" + Argb(b.hr) + "\"/>" : std::string();
    auto side = [](const char* name, bool on, const std::string& color) {
      return on ? std::string("<") + name + " style=\"thin\">" + color + "</" + name + ">"
                : std::string("<") + name + "/>";
    };
    s += "<border>" + side("left", b.v, v) + side("right", b.v, v) + side("top", b.h, h) +
         side("bottom", b.h, h) + "<diagonal/></border>";
  }
  s += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
       "borderId=\"0\"/></cellStyleXfs>";
  // Entry i + 1 is style i, the index AddStyle returned, after the default at 0.
  s += "<cellXfs count=\"" + std::to_string(styles_.size() + 1) + "\">";
  s += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (std::size_t i = 0; i < styles_.size(); ++i) {
    // Indexed by the TXlsxAlign value, so this order must follow the enum's.
    static const char* const kAlign[] = {"left", "center", "right"};
    s += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(fontOf[i]) +
         "\" fillId=\"0\" borderId=\"" + std::to_string(borderOf[i]) +
         "\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\" applyAlignment=\"1\">"
         "<alignment horizontal=\"" + kAlign[static_cast<int>(styles_[i].Align)] + "\"/></xf>";
  }
  s += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
       "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
  return s;
}

// The fixed parts go first, each whole. The sheet entry is then left open for the rows, which
// FlushSheet writes into. styles.xml follows at Finish, so styles added after BeginSheet still
// count.
void TXlsxWriter::BeginSheet() {
  const std::pair<const char*, const char*> parts[] = {
      {"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRootRels},
      {"docProps/app.xml", kApp},             {"docProps/core.xml", kCore},
      {"xl/workbook.xml", kWorkbook},         {"xl/_rels/workbook.xml.rels", kWorkbookRels},
      {"xl/theme/theme1.xml", kTheme},
  };
  for (const auto& [name, text] : parts) {
    zip_.BeginEntry(name);
    zip_.Write(text);
  }
  zip_.BeginEntry("xl/worksheets/sheet1.xml");
  buf_ = SheetStart();
}

// Writes into whichever zip entry is open, which between BeginSheet and Finish is the sheet.
void TXlsxWriter::FlushSheet() {
  zip_.Write(buf_);
  buf_.clear();
}

// row_ is raised before use, and its text is kept in rowText_ for every cell reference in the row.
void TXlsxWriter::BeginRow() {
  ++row_;
  col_ = 0;
  rowText_.clear();
  AppendUInt(rowText_, row_);
  buf_ += "<row r=\"";
  buf_ += rowText_;
  buf_ += "\">";
}

// Column names are cached and grown as cells reach new columns. col_ advances with each cell, so
// the third cell of row 2 is "C2" and no column can be skipped.
void TXlsxWriter::CellStart(int style, const char* type) {
  while (columnNames_.size() <= col_) columnNames_.push_back(ColumnName(columnNames_.size()));
  buf_ += "<c r=\"";
  buf_ += columnNames_[col_++];
  buf_ += rowText_;
  buf_ += '"';
  // Style 0, the default, is left out, and a null type writes no t attribute.
  if (style > 0) {
    buf_ += " s=\"";
    AppendUInt(buf_, static_cast<std::uint64_t>(style));
    buf_ += '"';
  }
  if (type) {
    buf_ += " t=\"";
    buf_ += type;
    buf_ += '"';
  }
}

namespace {

// Leading or trailing blanks (spaces, tabs, line breaks) are the text's own only under
// xml:space="preserve".
template <typename View>
bool NeedsPreserve(View text) {
  auto blank = [](auto c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

}  // namespace

void TXlsxWriter::TextStart(int style, bool preserve) {
  // Inline strings keep the text in the cell, so no shared-string table has to be held for the
  // whole sheet.
  CellStart(style, "inlineStr");
  buf_ += preserve ? "><is><t xml:space=\"preserve\">" : "><is><t>";
}

void TXlsxWriter::TextCell(int style, std::u16string_view text) {
  TextStart(style, NeedsPreserve(text));
  AppendEscaped(buf_, text);
  buf_ += "</t></is></c>";
}

void TXlsxWriter::TextCellUtf8(int style, std::string_view text) {
  TextStart(style, NeedsPreserve(text));
  AppendEscapedUtf8(buf_, text);
  buf_ += "</t></is></c>";
}

void TXlsxWriter::NumberCell(int style, std::string_view number) {
  CellStart(style, nullptr);
  // The text goes in unescaped, so callers pass only number text.
  buf_ += "><v>";
  buf_ += number;
  buf_ += "</v></c>";
}

void TXlsxWriter::EmptyCell(int style, bool text) {
  // With text, this writes a "str" cell with an empty value; without it, a self-closed cell that
  // carries only its style.
  CellStart(style, text ? "str" : nullptr);
  buf_ += text ? "><v></v></c>" : "/>";
}

void TXlsxWriter::EndRow() {
  buf_ += "</row>";
  // Flushing only at a row's end lets buf_ run past kFlushAt by up to one row.
  if (buf_.size() >= kFlushAt) FlushSheet();
}

// The sheet XML is closed and flushed before the styles entry begins, and only then are the zip
// finished and the file closed; without Finish the package is incomplete.
void TXlsxWriter::Finish() {
  buf_ += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
          "header=\"0.3\" footer=\"0.3\"/></worksheet>";
  FlushSheet();
  zip_.BeginEntry("xl/styles.xml");
  zip_.Write(StylesXml());
  zip_.Finish();
  file_.Close();
}

}  // namespace grid
