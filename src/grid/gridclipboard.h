// The grid's copy to the clipboard: the cells of the selection (or of the current cell, or of
// the whole grid), and their renderings as tab-separated text, CSV, RTF and XML Spreadsheet.
// The renderings are free of the grid and of the clipboard, so that each can be tested alone.
#pragma once

#include <string>
#include <vector>

#include "grid/dbgrideh.h"

namespace grid {

struct TGridCopyColumn {
  String Title;
  int Width = 0;         // pixels
  bool Numeric = false;  // a field of a number type
};

// The cells of a copy: a row of texts per record, a text per column, as the columns show them.
struct TGridCopyCells {
  std::vector<TGridCopyColumn> Columns;
  bool WithTitles = false;  // the renderings start with a line of the column titles
  std::vector<std::vector<String>> Rows;
  String FontName = u"Tahoma";
  int FontSize = 10;       // points
  int PixelsPerInch = 96;  // the density of Columns' widths
  bool Empty() const { return Columns.empty() || (Rows.empty() && !WithTitles); }
};

// The cells a copy takes from the grid: with ForWholeGrid every visible column and record;
// else the visible columns and the records of the selected rectangle, with a title line when
// the grid shows titles; without a rectangle the current cell alone. Empty when the dataset is
// closed or there is no such cell. Records are read by number: the current record stays.
TGridCopyCells GridCopyCells(TCustomDBGridEh& grid, bool ForWholeGrid);

// Cells separated by a tab, lines by CR LF, nothing after the last line. Tabs and line breaks
// inside a cell become blanks (a CR LF one blank), as the grid shows them, except in a copy of
// one cell without titles, which is the cell's text as it is.
String CopyCellsAsText(const TGridCopyCells& cells);
// RFC 4180: fields separated by ",", a field holding a comma, a double quote or a line break in
// double quotes with its quotes doubled; every line ends with CR LF.
String CopyCellsAsCsv(const TGridCopyCells& cells);
// A Rich Text table, one table row per line, titles bold; every character outside ASCII as
// \uN with "?" for readers that do not know it. ASCII bytes only.
std::string CopyCellsAsRtf(const TGridCopyCells& cells);
// An Excel 2003 XML workbook ("XML Spreadsheet") of one worksheet: titles bold, values of number
// columns that read as plain numbers typed Number, every other value String, empty texts empty
// cells. UTF-8.
std::string CopyCellsAsXmlSpreadsheet(const TGridCopyCells& cells);

// Puts the cells of GridCopyCells on the clipboard in one opening: "XML Spreadsheet", "Rich
// Text Format", "Csv" (ANSI code page), CF_UNICODETEXT and CF_TEXT (ANSI code page), each with
// an end zero. Nothing happens when there is nothing to copy. The grid does not repaint while
// the records are read. Raises ui::EClipboardException when the clipboard cannot be opened.
void DBGridEh_DoCopyAction(TCustomDBGridEh* Grid, bool ForWholeGrid);

}  // namespace grid
