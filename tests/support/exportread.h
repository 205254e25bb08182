// Reading export files back for the tests: a parser for the delimited text the dataset text
// exporter writes, and an XLSX reader that runs python3-openpyxl (and `unzip -t`) over a file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace twtest {

// The whole file's bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);

// Lines end in CR LF, values are separated by ";"; a value in double quotes may hold anything,
// a doubled quote standing for one. Outside quotes a lone CR or LF is part of the value. Sets
// `error` when the text breaks those rules (an unfinished quote, text after a closing quote,
// no CR LF at the end).
std::vector<std::vector<std::string>> ParseDelimited(const std::string& text, std::string& error);

// Runs a shell command; its standard output, and its exit status as pclose gives it.
std::string RunCommand(const std::string& command, int& status);
// A text as one word of a shell command, in single quotes.
std::string ShellQuoted(const std::string& text);

// What openpyxl reads from a workbook.
struct XlsxCell {
  std::string type;   // openpyxl's data_type: "s" text, "n" number
  std::string value;  // the value as JSON ("\"abc\"", "12", "1.5", "null"), non-ASCII as \uXXXX
  std::string font;   // "Name size [b]"
  std::string align;  // the horizontal alignment ("left", "right", "center", "None")
  std::string border; // "left right top bottom" styles and colours, "thin:FFC0C0C0 ..."
};
struct XlsxBook {
  std::string error;                        // what failed: openpyxl, unzip -t
  std::vector<std::string> sheets;          // sheet names
  std::vector<std::string> parts;           // the zip's entries, in order
  std::map<std::string, double> widths;     // column letter -> width
  std::map<std::string, XlsxCell> cells;    // "A1" -> cell
  int maxRow = 0, maxColumn = 0;
  std::string defaultFont;                  // the workbook's first font: "Calibri 11"
};
XlsxBook ReadXlsx(const std::string& path);

}  // namespace twtest
