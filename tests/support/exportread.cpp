/*
 * Helpers that read back what an export wrote: a file's raw bytes, a semicolon-separated text
 * parsed into records, and an XLSX workbook read into an XlsxBook. The XLSX path first tests the
 * archive with unzip, then runs a Python script with openpyxl and parses its tab-separated output
 * lines. RunCommand and ShellQuoted serve that path, and both paths it hands to the shell are
 * single-quoted. Failures come back as an error string or field, not as exceptions.
 */
#include "support/exportread.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace twtest {

// Binary mode keeps each CR LF as written, so ParseDelimited can insist on them.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Fields end at ';' and records at CR LF; a quoted field may hold ';', line breaks and doubled
// quotes. For example, "a;\"b\"\"c\"\r\n" gives one record {"a", "b\"c"}. On malformed text it
// returns the records finished so far and sets `error`. Empty text gives no records and no error.
std::vector<std::vector<std::string>> ParseDelimited(const std::string& text, std::string& error) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> line;
  std::string value;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= n) {
          error = "unfinished quote";
          return lines;
        }
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      // After a closing quote only a separator or a line end may follow, so "\"b\"x" is refused at
      // the x.
      if (i < n && text[i] != ';' && text.compare(i, 2, "\r\n") != 0) {
        error = "text after a closing quote at byte " + std::to_string(i);
        return lines;
      }
    }
    while (i < n && text[i] != ';' && text.compare(i, 2, "\r\n") != 0) value += text[i++];
    // Text that ends inside a field means the last record lacked its CR LF.
    if (i >= n) {
      error = "no CR LF after the last line";
      return lines;
    }
    line.push_back(value);
    value.clear();
    if (text[i] == ';') {
      ++i;
      // A ';' as the last byte promises another field that never comes.
      if (i >= n) {
        error = "no CR LF after the last line";
        return lines;
      }
    } else {
      // CR LF closes the record, which holds every field gathered since the last line end.
      i += 2;
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  return lines;
}

namespace {

// Prints one tab-separated line per fact: zip parts, sheet names, the first sheet's size, custom
// column widths, the default font, and for each cell its coordinate, type, JSON value, font,
// alignment and four border sides. json.dumps escapes tabs and newlines, so a cell value stays
// inside one field and one line.
const char kReader[] = R"PY(
import json, sys, zipfile
from openpyxl import load_workbook
path = sys.argv[1]
with zipfile.ZipFile(path) as z:
    for name in z.namelist():
        print("part\t" + name)
wb = load_workbook(path)
for name in wb.sheetnames:
    print("sheet\t" + name)
ws = wb.worksheets[0]
print("size\t%d\t%d" % (ws.max_row, ws.max_column))
for letter, dim in sorted(ws.column_dimensions.items()):
    if dim.customWidth:
        print("width\t%s\t%r" % (letter, dim.width))
f0 = wb._fonts[0]
print("deffont\t%s %s" % (f0.name, int(f0.sz)))
def side(s):
    return "%s:%s" % (s.style, s.color.rgb if s.color is not None else "")
for row in ws.iter_rows():
    for c in row:
        f = c.font
        font = "%s %s%s" % (f.name, int(f.sz), " b" if f.b else "")
        b = c.border
        border = " ".join(side(s) for s in (b.left, b.right, b.top, b.bottom))
        print("\t".join(["cell", c.coordinate, c.data_type, json.dumps(c.value), font,
                         str(c.alignment.horizontal), border]))
)PY";

// Splits on every tab and keeps empty fields, so "a\t\tb" gives {"a", "", "b"}, and a line without
// tabs gives one field.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) return out;
    at = tab + 1;
  }
}

}  // namespace

// `status` is pclose's wait status, or -1 when popen fails. Only stdout is read, so callers add
// 2>&1 to capture error text.
std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

// Each single quote becomes '\'' (close, escaped quote, reopen), so "it's" becomes 'it'\''s'.
std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

XlsxBook ReadXlsx(const std::string& path) {
  XlsxBook book;
  int status = 0;
  // Tests the archive before openpyxl, so a broken zip is reported in unzip's words.
  const std::string test = RunCommand("unzip -tq " + ShellQuoted(path) + " 2>&1", status);
  if (status != 0) {
    book.error = "unzip -t: " + test;
    return book;
  }
  // The script is written beside the workbook and removed after the run, whatever its status.
  const std::string script = path + ".read.py";
  {
    std::ofstream f(script);
    f << kReader;
  }
  // Debian's own interpreter, which python3-openpyxl installs for.
  const std::string out = RunCommand("/usr/bin/python3 " + ShellQuoted(script) + " " + ShellQuoted(path) + " 2>&1", status);
  std::remove(script.c_str());
  if (status != 0) {
    book.error = "openpyxl: " + out;
    return book;
  }
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto f = Split(line);
    if (f[0] == "part") book.parts.push_back(f[1]);
    else if (f[0] == "sheet") book.sheets.push_back(f[1]);
    else if (f[0] == "size") book.maxRow = std::atoi(f[1].c_str()), book.maxColumn = std::atoi(f[2].c_str());
    else if (f[0] == "width") book.widths[f[1]] = std::atof(f[2].c_str());
    else if (f[0] == "deffont") book.defaultFont = f[1];
    else if (f[0] == "cell" && f.size() >= 7) book.cells[f[1]] = XlsxCell{f[2], f[3], f[4], f[5], f[6]};
  }
  return book;
}

}  // namespace twtest
