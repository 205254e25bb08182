// An Office Open XML workbook of one worksheet, "Sheet1", written row by row: the zip package
// ([Content_Types].xml, _rels/.rels, docProps/app.xml, docProps/core.xml, xl/workbook.xml,
// xl/_rels/workbook.xml.rels, xl/theme/theme1.xml, xl/styles.xml, xl/worksheets/sheet1.xml)
// with Calibri 11 as the workbook's default font. Text goes into inline-string cells (type
// "inlineStr", the text in <is><t>, so that no shared-strings part has to collect it first),
// which spreadsheet programs read back with their blanks and line breaks, unlike cells of type
// "str"; numbers go into cells without a type. Rows stream into the compressed sheet as they
// are written; nothing of them is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/zipwriter.h"
#include "ui/filestream.h"

namespace grid {

using ui::String;

struct TXlsxFont {
  String Name = u"Calibri";
  int Size = 11;  // points
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  std::uint32_t Rgb = 0;  // 0xRRGGBB
  friend bool operator==(const TXlsxFont&, const TXlsxFont&) = default;
};

enum class TXlsxAlign : std::uint8_t { Left, Center, Right };

// A cell's look: font, horizontal alignment, thin borders (top and bottom in HorzRgb when
// Horz, left and right in VertRgb when Vert).
struct TXlsxStyle {
  TXlsxFont Font;
  TXlsxAlign Align = TXlsxAlign::Left;
  bool Horz = false, Vert = false;
  std::uint32_t HorzRgb = 0, VertRgb = 0;
  friend bool operator==(const TXlsxStyle&, const TXlsxStyle&) = default;
};

// Appends a cell's text as the sheet holds it: XML element content, with the characters that
// XML cannot hold (and a "_" that would read as the start of one) in the "_xHHHH_" escape that
// spreadsheet readers undo. Ill-formed UTF-8 bytes and lone surrogates become U+FFFD.
void AppendEscaped(std::string& out, std::u16string_view text);
void AppendEscapedUtf8(std::string& out, std::string_view text);
// Appends text as an attribute value between double quotes: every character that would end or
// change the value as a reference; characters that XML cannot hold become U+FFFD.
void AppendAttribute(std::string& out, std::u16string_view text);

class TXlsxWriter {
 public:
  // Creates the file (ui::EFCreateError when it cannot be created).
  explicit TXlsxWriter(const String& fileName);
  ~TXlsxWriter();

  // Before BeginSheet: the styles cells refer to (the index returned; equal styles share one)
  // and the columns' widths in characters (none: the sheet's default width).
  int AddStyle(const TXlsxStyle& style);
  void SetColumnWidths(std::vector<double> widths);

  // Writes the fixed parts and starts the sheet.
  void BeginSheet();
  void BeginRow();
  // A text cell; a number cell whose value is `number` as written ("-12", "0.5", "1e+20");
  // a cell without a value (a number cell for EmptyCell(style, false), else a text cell).
  void TextCell(int style, std::u16string_view text);
  void TextCellUtf8(int style, std::string_view text);
  void NumberCell(int style, std::string_view number);
  void EmptyCell(int style, bool text);
  void EndRow();
  // Ends the sheet, writes the styles and closes the package and the file.
  void Finish();

 private:
  void CellStart(int style, const char* type);
  void TextStart(int style, bool preserve);
  void FlushSheet();
  std::string StylesXml() const;
  std::string SheetStart() const;

  ui::TFileStream file_;
  TZipWriter zip_;
  std::vector<TXlsxStyle> styles_;
  std::vector<double> widths_;
  std::vector<std::string> columnNames_;  // "A", "B" ... "AA" ...
  std::string buf_;                       // sheet XML on its way into the zip
  std::string rowText_;
  std::uint32_t row_ = 0;
  std::size_t col_ = 0;
};

}  // namespace grid
