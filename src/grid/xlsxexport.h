// The grid's export to an XLSX workbook (xlsxwriter.h): the grid's visible columns in display
// order, each as wide as in the grid (pixels / 7 characters), a row of the column titles, then
// one row per record of the dataset from its first to its last, in its order and under its
// filter. Every cell carries the grid's look: its font (the title font for titles), the
// column's alignment and thin borders in the grid's line colours.
//
// Cells by field type, from the fields' values (not from what the grid shows):
//   SmallInt, Integer, Word, Float, Currency, BCD, AutoInc, FMTBcd, Single
//                                   a number ("." as the decimal separator)
//   Bytes                           a number cell without a value
//   VarBytes, Blob, Graphic, ParadoxOle, DBaseOle, TypedBinary, OraBlob
//                                   a text cell without a value
//   Date, DateTime before 1900      a text cell with the text the grid shows
//   Date, DateTime, Time            text "YYYY-MM-DD", with " HH:MM:SS" when the time of day is
//                                   not midnight (a time's date is 30 December 1899)
//   every other type                text: the field's text
//   null                            a cell without a value
#pragma once

#include "grid/dbgrideh.h"
#include "grid/xlsxwriter.h"

namespace grid {

// An export that the format cannot hold.
class EXlsxExportError : public ui::Exception {
 public:
  using Exception::Exception;
  String ClassName() const override { return u"EXlsxExportError"; }
};

class TDBGridEhExportAsXlsx {
 public:
  explicit TDBGridEhExportAsXlsx(TCustomDBGridEh* grid);

  // The rows of one worksheet, the title row included.
  static constexpr int kSheetRows = 1048576;

  // Creates the file anew (ui::EFCreateError when it cannot be created; nothing is written
  // then) and writes the workbook. Records that do not fit one worksheet below the title row
  // raise EXlsxExportError before the file is touched. The dataset's controls stay disabled while it works, and
  // the dataset goes back to the record that was current, also after a failure, which leaves
  // an incomplete file behind.
  void ExportToFile(const String& FileName);

  // The cell of a field's value for the current record; `column` shows the field.
  static void WriteCell(TXlsxWriter& writer, int style, const TColumnEh& column,
                        const data::TField& field);

 private:
  TCustomDBGridEh* grid_;
};

}  // namespace grid
