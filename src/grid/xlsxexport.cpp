/*
 * Turns a grid's visible columns and its dataset's records into a one-sheet XLSX workbook through
 * TXlsxWriter. ExportToFile first refuses a record count the sheet cannot hold. It then gives each
 * visible column a title style, a data style and a width before opening the sheet, because the
 * writer puts the widths into the sheet's start. It writes the title row and walks the dataset
 * from First to Eof, handing each field to WriteCell, which picks a number, text or valueless cell
 * by field type.
 */
#include "grid/xlsxexport.h"

#include <cmath>
#include <string>

#include "data/fieldkind.h"

namespace grid {
namespace {

// 0x00BBGGRR (after the system colours are resolved) to 0xRRGGBB.
std::uint32_t Rgb(ui::TColor color) {
  // ColorToRGB gives 0x00BBGGRR, so the low and high bytes swap places: 0x00336699 gives 0x99 <<
  // 16 | 0x6600 | 0x33 = 0x996633.
  const std::uint32_t c = os::ColorToRGB(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TXlsxFont FontOf(const ui::TFont& font) {
  TXlsxFont f;
  f.Name = font.Name();
  f.Size = font.Size();
  const ui::TFontStyles st = font.Style();
  f.Bold = st.Contains(ui::fsBold);
  f.Italic = st.Contains(ui::fsItalic);
  f.Underline = st.Contains(ui::fsUnderline);
  f.StrikeOut = st.Contains(ui::fsStrikeOut);
  f.Rgb = Rgb(font.Color());
  return f;
}

TXlsxAlign AlignOf(ui::TAlignment a) {
  switch (a) {
    case ui::taRightJustify: return TXlsxAlign::Right;
    case ui::taCenter: return TXlsxAlign::Center;
    default: return TXlsxAlign::Left;
  }
}

// Days since 30 December 1899 of 1 January 1900.
constexpr double k1900 = 2.0;

// "YYYY-MM-DD", and " HH:MM:SS" after it unless the time of day is midnight, from the data
// layer's "YYYY-MM-DD[ HH:MM:SS[.ffff]]" (or "HH:MM:SS[.ffff]" of a time).
String DateTimeText(const data::TField& field) {
  String text = field.AsString();
  // A time gets the date 30 December 1899 in front, so it takes the same path as a date-time:
  // "14:05:09" becomes "1899-12-30 14:05:09". A text under 19 characters, or with no blank at
  // position 10, is a date alone and keeps its first 10 characters.
  if (field.DataType() == data::ftTime) text = u"1899-12-30 " + text;
  if (text.size() < 19 || text[10] != u' ') return text.substr(0, 10);
  // The compare covers everything from position 11 on. So "2020-03-06 00:00:00" counts as midnight
  // and gives "2020-03-06", while "2020-03-06 00:00:00.5" does not and gives "2020-03-06
  // 00:00:00".
  const bool midnight = text.compare(11, String::npos, u"00:00:00") == 0;
  return midnight ? text.substr(0, 10) : text.substr(0, 19);
}

}  // namespace

TDBGridEhExportAsXlsx::TDBGridEhExportAsXlsx(TCustomDBGridEh* grid) : grid_(grid) {}

void TDBGridEhExportAsXlsx::WriteCell(TXlsxWriter& w, int style, const TColumnEh& column,
                                      const data::TField& field) {
  using namespace data;
  if (field.IsNull()) {
    w.EmptyCell(style, false);
    return;
  }
  switch (field.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftFMTBcd: case ftSingle: {
      // A float gets every digit that it needs to read back as the value kept.
      const bool isFloat = KindOf(field.DataType()) == FieldKind::Float;
      // Floats take the round-trip text at the current row, and the other numeric types take
      // AsString; NumberCell writes either text unchanged as the cell's value.
      const std::string number = isFloat ? field.RoundTripTextAt(field.DataSet()->CurrentRow())
                                         : os::StringToUtf8(field.AsString());
      // An infinity or NaN has no number form in a sheet; its text keeps the file readable.
      if (isFloat && !std::isfinite(field.AsFloat())) {
        w.TextCellUtf8(style, number);
        return;
      }
      w.NumberCell(style, number);
      return;
    }
    // Bytes give a typeless cell without a value, while the binary types below give an empty text
    // cell.
    case ftBytes:
      w.EmptyCell(style, false);
      return;
    case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob:
      w.EmptyCell(style, true);
      return;
    case ftDate:
    case ftDateTime:
      // Date-time values count days from 30 December 1899, so anything under 2.0 lies before 1
      // January 1900: 31 December 1899 is 1.0 and goes out as the column's display text.
      if (field.AsDateTime() < k1900) {
        w.TextCell(style, column.DisplayText());
        return;
      }
      w.TextCell(style, DateTimeText(field));
      return;
    case ftTime:
      w.TextCell(style, DateTimeText(field));
      return;
    default:
      w.TextCell(style, field.AsString());
      return;
  }
}

void TDBGridEhExportAsXlsx::ExportToFile(const String& FileName) {
  data::TDataSet* ds = grid_->DataSet();
  if (!ds) throw ui::EInvalidOperation(u"The grid has no dataset to export");
  ds->CheckActive();
  // A sheet with more rows than a worksheet holds is cut short by every spreadsheet program,
  // most of them without a word: refuse it before anything is written.
  const int records = ds->RecordCount();
  // The title row takes one of the kSheetRows rows, so 1048575 records pass and 1048576 raise; the
  // throw comes before TXlsxWriter opens the file.
  if (records > kSheetRows - 1)
    throw EXlsxExportError(u"The export has " + os::Utf8ToString(std::to_string(records)) +
                           u" rows and a title row, but an XLSX worksheet holds " +
                           os::Utf8ToString(std::to_string(kSheetRows)) +
                           u" rows in all. Export to a CSV or SQLite file, which holds every row.");

  std::vector<const TColumnEh*> columns;
  for (int i = 0; i < grid_->Columns().Count(); ++i)
    if (grid_->Columns()[i]->Visible()) columns.push_back(grid_->Columns()[i]);

  TXlsxWriter w(FileName);
  const TDBGridOptions opts = grid_->Options();
  const bool horz = opts.Contains(dgRowLines), vert = opts.Contains(dgColLines);
  std::vector<int> titleStyle, dataStyle;
  std::vector<double> widths;
  // AddStyle hands back the index of an equal style already added, so columns that look alike
  // share one entry.
  for (const TColumnEh* c : columns) {
    TXlsxStyle title;
    title.Font = FontOf(c->Title().Font());
    title.Horz = horz;
    title.Vert = vert;
    title.HorzRgb = title.VertRgb = Rgb(kGridFixedLineColor);
    titleStyle.push_back(w.AddStyle(title));
    TXlsxStyle cell;
    cell.Font = FontOf(grid_->Font());
    cell.Align = AlignOf(c->Alignment());
    cell.Horz = horz;
    cell.Vert = vert;
    cell.HorzRgb = cell.VertRgb = Rgb(kGridDataLineColor);
    dataStyle.push_back(w.AddStyle(cell));
    // The width is pixels over 7: a 64-pixel column is 9.142857... characters wide.
    widths.push_back(c->Width() / 7.0);
  }
  // Must come before BeginSheet, which writes the widths into the sheet's start.
  w.SetColumnWidths(std::move(widths));

  ds->DisableControls();
  const data::TBookmark start = ds->GetBookmark();
  auto restore = [&] {
    if (ds->BookmarkValid(start)) ds->GotoBookmark(start);
    ds->EnableControls();
  };
  try {
    w.BeginSheet();
    w.BeginRow();
    for (std::size_t i = 0; i < columns.size(); ++i) w.TextCell(titleStyle[i], columns[i]->Title().Caption());
    w.EndRow();
    std::vector<const data::TField*> fields;
    for (const TColumnEh* c : columns) fields.push_back(c->Field());
    // The walk starts from First whatever record was current; the bookmark taken above brings the
    // old one back.
    for (ds->First(); !ds->Eof(); ds->Next()) {
      w.BeginRow();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (fields[i])
          WriteCell(w, dataStyle[i], *columns[i], *fields[i]);
        else
          w.EmptyCell(dataStyle[i], true);
      }
      w.EndRow();
    }
    w.Finish();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace grid
