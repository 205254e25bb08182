// The dataset text exporter: the records of a dataset as delimited text in a UTF-8 file.
//
// The file begins with the UTF-8 byte-order mark; its first line holds the field names, then
// one line per record from the dataset's current record to its last, every field in field
// order. Values are separated by ValueDelimiter and every line ends with CR LF. A text holding
// a blank, the quote character, the delimiter, a CR or an LF is put in quote characters, with
// each quote inside doubled; empty text never is. (A line break outside quotes would end the
// record in every reader, a lone LF as much as CR LF.) A null value and an empty text both give
// an empty value. The value texts, the same whatever the system's regional settings:
//   date-times  "2020-03-06T14:05:09" (no fraction of a second)
//   dates       "2020-03-06"
//   times       "14:05:09"
//   floats      the shortest text that reads back as exactly the value kept, "." as the
//               point: "0.1", "9007199254740992", "1.7976931348623157E308" (RoundTripText)
//   blobs and   the whole content in hexadecimal, two upper-case digits a byte: "00FF10"
//   CHARACTER SET OCTETS values
//   the rest    the field's text as the data layer gives it ("." in decimals)
// Records are written as the dataset is walked, through a buffer of the exporter's own; they
// are never collected first.
#pragma once

#include <array>
#include <string>

#include "data/db.h"
#include "ui/classes.h"

namespace grid {

using ui::String;

enum TExportImportEncodingEh { eieUTF8Eh };  // UTF-8 with its byte-order mark

// Appends `text` (UTF-8) as one value of a delimited line: as it is, or in `quote` with each
// quote inside doubled when it holds a blank, the quote, the delimiter, a CR or an LF.
void AppendDelimitedValue(std::string_view text, std::string_view delimiter, std::string_view quote,
                          std::string& out);

class TDataSetTextExporterEh : public ui::TComponent {
 public:
  explicit TDataSetTextExporterEh(ui::TComponent* owner);

  TExportImportEncodingEh Encoding = eieUTF8Eh;
  data::TDataSet* DataSet = nullptr;
  String ValueDelimiter = u";";
  char16_t QuoteChar = u'"';
  String LineBreak;  // empty: CR LF
  bool IsExportFieldNames = true;
  int ExportRecordsCount = -1;  // -1: every record to the last

  // Creates the file anew (ui::EFCreateError when it cannot be created; nothing is written
  // then) and writes the records from the dataset's current one. The dataset's controls stay
  // disabled while it works, and it goes back to the record it started from, also after a
  // failure. When writing fails the lines written so far stay in the file, which is closed,
  // and the error passes on.
  void ExportToFile(const String& FileName);

  // The text of one field's value for the current record, before quoting.
  static void AppendValueText(const data::TField& field, std::string& out);
  // Appends `text` (UTF-8) quoted as the rules above say.
  void AppendQuoted(std::string_view text, std::string& out) const;

 private:
  // Quotes, as the rules above say, the text that `out` holds from `at` on, in place.
  void QuoteAppended(std::size_t at, std::string& out);

  std::string delimiter_, quote_, lineBreak_;
  bool singleByteRule_ = false;          // the delimiter and the quote are one byte each
  std::array<bool, 256> encloses_{};     // then: the bytes that put a text in quotes
  unsigned char quoteByte_ = 0;
  std::string scratch_;
};

}  // namespace grid
