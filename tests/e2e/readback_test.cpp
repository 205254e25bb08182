// Hard values exported through the viewer's export command in all three formats and read back by
// the programs people open the files with: Python's csv module, openpyxl, Gnumeric (ssconvert),
// LibreOffice Calc (headless) and Python's sqlite3. Every cell of every reader is compared with
// the value the database holds, mapped to the form each format is meant to give it (readback.py
// below says which form and why). A spreadsheet program that is not installed is skipped, and
// the test prints that it was.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "e2e_fixture.h"
#include "support/exportread.h"

namespace e2e {
namespace {

// The columns of HARD: one of every column type, and what the reader script compares by
// (widedec: a decimal of more than 4 places).
struct Column {
  // The column's name in HARD and in the script's header checks.
  const char* name;
  const char* type;  // SQL
  const char* kind;  // the script's kind: int, bigint, float, single, dec, date, time, ts, bool,
                     // text, memo, varbytes, bytes, blob
};
// The order here is the order of HARD's columns after ID, of each JSON row and of the script's
// `names` and `kinds`, so an entry added or moved changes all of them at once.
const Column kColumns[] = {
    {"C_SMALLINT", "smallint", "int"},
    {"C_INTEGER", "integer", "int"},
    {"C_BIGINT", "bigint", "bigint"},
    {"C_DEC_9_2", "decimal(9,2)", "dec"},
    {"C_NUM_18_4", "numeric(18,4)", "dec"},
    {"C_NUM_18_6", "numeric(18,6)", "widedec"},
    {"C_FLOAT", "float", "single"},
    {"C_DOUBLE", "double precision", "float"},
    {"C_DATE", "date", "date"},
    {"C_TIME", "time", "time"},
    {"C_TIMESTAMP", "timestamp", "ts"},
    {"C_BOOLEAN", "boolean", "bool"},
    {"C_CHAR", "char(8)", "text"},
    {"C_TEXT", "varchar(200)", "text"},
    {"C_MEMO", "blob sub_type text", "memo"},
    {"C_OCTETS", "varchar(16) character set octets", "varbytes"},
    {"C_CHAR_OCTETS", "char(4) character set octets", "bytes"},
    {"C_BLOB", "blob sub_type binary", "blob"},
};

// Linear search by name; an unknown name records a test failure and returns 0, so the caller still
// has a valid index to write to.
int ColumnIndex(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kColumns); ++i)
    if (name == kColumns[i].name) return static_cast<int>(i);
  ADD_FAILURE() << "no column " << name;
  return 0;
}

// A JSON string: UTF-8 passes, the rest of what JSON cannot hold is \u-escaped.
std::string Json(const std::string& s) {
  // Bytes from 0x80 up pass unchanged, so a UTF-8 sequence stays whole in the JSON text.
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Text as an SQL expression: printable runs as literals, control characters (which a statement's
// text may not carry) as ascii_char().
std::string SqlText(const std::string& s) {
  // An empty text would otherwise leave `out` empty, which is not an expression.
  if (s.empty()) return "''";
  std::string out, run;
  bool open = false;
  // Closes the pending literal, joining it to what came before with `||`.
  auto flush = [&] {
    if (!open) return;
    if (!out.empty()) out += " || ";
    out += "'" + run + "'";
    run.clear();
    open = false;
  };
  // "a\r\nb" becomes 'a' || ascii_char(13) || ascii_char(10) || 'b'; a single quote in a run is
  // doubled.
  for (unsigned char c : s) {
    if (c < 0x20) {
      flush();
      if (!out.empty()) out += " || ";
      out += "ascii_char(" + std::to_string(c) + ")";
    } else {
      open = true;
      run += c == '\'' ? std::string("''") : std::string(1, static_cast<char>(c));
    }
  }
  flush();
  return out;
}

// `%a` writes the exact bits as hexadecimal floating-point text (0.5 gives 0x1p-1), which the
// script reads back with `float.fromhex`.
std::string Hex(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", d);
  return buf;
}

// The shortest of 9 and 17 significant digits is enough to name every float and double.
std::string Digits(double d, int digits) {
  // Used with 17 digits for the SQL literals of FLOAT and DOUBLE PRECISION.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, d);
  return buf;
}

// One row of HARD: the column that holds a value (the others are null), the SQL of the value,
// and the value as the script reads it (JSON).
struct Value {
  std::string column, sql, json;
};

// Each entry becomes one row of HARD, its ID being its position plus one, with only its own column
// set.
std::vector<Value> HardValues() {
  std::vector<Value> v;
  // Appends one row: the column, its SQL expression and the JSON the script will compare with.
  auto plain = [&](const char* column, const std::string& sql, const std::string& json) {
    v.push_back({column, sql, json});
  };
  // Whole numbers go to the script as JSON strings, which it turns into Python integers without
  // going through a double.
  for (const char* n : {"-32768", "32767", "0"}) plain("C_SMALLINT", n, "\"" + std::string(n) + "\"");
  for (const char* n : {"-2147483648", "2147483647"}) plain("C_INTEGER", n, "\"" + std::string(n) + "\"");
  // 9007199254740993 is 2^53 + 1, which no double holds: it survives only if the number is never
  // made a double.
  for (const char* n : {"-9223372036854775808", "9223372036854775807", "9007199254740993"})
    plain("C_BIGINT", n, "\"" + std::string(n) + "\"");
  for (const char* n : {"1234.5", "-0.05", "9999999.99"}) plain("C_DEC_9_2", n, "\"" + std::string(n) + "\"");
  // The last value is -2^63 / 10^4, the smallest a numeric(18,4) holds.
  for (const char* n : {"12345678901234.5678", "-0.0001", "-922337203685477.5808"})
    plain("C_NUM_18_4", n, "\"" + std::string(n) + "\"");
  for (const char* n : {"123456789012.345678", "0.000001"}) plain("C_NUM_18_6", n, "\"" + std::string(n) + "\"");
  // FLOAT: values whose text needs 8 or 9 digits to come back, and the extremes (the largest
  // named as a power of two: the server refuses its literal).
  for (const float f : {16777216.0f, 1.17549435e-38f, 1.4e-45f, 123456.79f, 1.0000001f, 0.1f,
                        0.3f, -1.5e10f, 33554436.0f})
    plain("C_FLOAT", Digits(f, 17), "\"" + Hex(f) + "\"");
  // (2^24 − 1) · 2^104 is the largest float, 3.4028234663852886e38, named without a literal.
  for (const char* sign : {"", "-"})
    plain("C_FLOAT", std::string(sign) + "power(2e0, 104) * 16777215",
          "\"" + Hex(std::string(sign) == "-" ? -3.4028234663852886e38 : 3.4028234663852886e38) + "\"");
  // DOUBLE PRECISION: the extremes, subnormals, 2^53 and values needing 17 digits. The server
  // refuses literals near the ends of the range; powers of two name those exactly.
  for (const double d : {1.7976931348623157e308, -1.7976931348623157e308, 9007199254740992.0,
                         0.1, 0.30000000000000004, 3.141592653589793, 123456789.12345678, 1e22,
                         1e-300})
    plain("C_DOUBLE", Digits(d, 17), "\"" + Hex(d) + "\"");
  // 2^-1022 is the smallest normal double, less 2^-1074 the largest subnormal, 2^-1074 the
  // smallest subnormal, then a negative subnormal and negative zero.
  const std::pair<const char*, double> tiny[] = {
      {"power(2e0, -1022)", 2.2250738585072014e-308},
      {"power(2e0, -1022) - power(2e0, -1074)", 2.225073858507201e-308},
      {"power(2e0, -1074)", 4.9406564584124654e-324},
      {"-3 * power(2e0, -1074)", -1.48219693752373963e-323},
      {"-0e0", -0.0},
  };
  for (const auto& [sql, d] : tiny) plain("C_DOUBLE", sql, "\"" + Hex(d) + "\"");
  // Dates either side of 1899-12-30, the day the script counts from as EPOCH; those before 1900
  // are kept in the grid's display form below.
  for (const char* d : {"0001-01-01", "1899-12-29", "1899-12-30", "1899-12-31", "1900-01-01",
                        "2020-03-06", "9999-12-31"})
    plain("C_DATE", "date '" + std::string(d) + "'", "\"" + std::string(d) + "\"");
  // Four decimals of a second, the finest the script's comparisons allow for.
  for (const char* t : {"00:00:00.0000", "14:05:09.5000", "23:59:59.9999"})
    plain("C_TIME", "time '" + std::string(t) + "'", "\"" + std::string(t) + "\"");
  for (const char* t : {"0001-01-01 00:00:00.0000", "1899-12-29 06:00:00.0000",
                        "1899-12-30 00:00:00.0000", "1900-01-01 12:00:00.0000",
                        "2020-03-06 14:05:09.1234", "2020-03-06 00:00:00.0000",
                        "9999-12-31 23:59:59.9999"})
    plain("C_TIMESTAMP", "timestamp '" + std::string(t) + "'", "\"" + std::string(t) + "\"");
  plain("C_BOOLEAN", "true", "true");
  plain("C_BOOLEAN", "false", "false");
  // Texts: into a VARCHAR and a text blob alike.
  const std::string texts[] = {
      "", " ", "  both  ", " lead", "trail ", ";", "a;b", "say \"hi\"", "\"", "a,b", "a\tb",
      "\ttabs\t", "a\r\nb", "a\nb", "a\rb", "\r\n", "\n", "\r", "line 1\r\nline 2\nline 3\rend\n",
      "=1+2", "=SUM(A1:A3)", "+1", "-1", "@x", "0123", "1e5", "12", "TRUE", "<&>'\"",
      "Grüße, 日本 ✓", "\xF0\x9F\x98\x80 \xF0\x90\x8D\x88", "x\x01y", "\x1F\x02\x0B\x0C",
      "_x0041_", "_x0001_", "_x005F_", "a_x000D_b", "_x0001\x01", "_x00e9_ and _xFFFE_", "_",
  };
  // Each text goes into two rows, one for the VARCHAR and one for the text blob.
  for (const std::string& t : texts) {
    plain("C_TEXT", SqlText(t), Json(t));
    plain("C_MEMO", SqlText(t), Json(t));
  }
  // The expected texts carry no padding of the char(8) column; a leading space is kept.
  plain("C_CHAR", "'ab'", Json("ab"));
  plain("C_CHAR", "' x'", Json(" x"));
  plain("C_CHAR", "'12345678'", Json("12345678"));
  // Binary values.
  for (const char* h : {"00FF8FC3A9", "C3A9", "", "0D0A"}) {
    plain("C_OCTETS", "x'" + std::string(h) + "'", "\"" + std::string(h) + "\"");
    plain("C_BLOB", "x'" + std::string(h) + "'", "\"" + std::string(h) + "\"");
  }
  plain("C_CHAR_OCTETS", "x'00FF1020'", "\"00FF1020\"");
  // A one-byte value in char(4) octets is padded with zero bytes, so the expected hex is 01000000.
  plain("C_CHAR_OCTETS", "x'01'", "\"01000000\"");
  return v;
}

// The 40,000-character memo: 1,000 lines of 38 characters and CR LF, made in the database.
std::string LongMemo() {
  // With "!!" and CR LF each line is 40 characters, and 1,000 lines make 40,000; the text must
  // match the loop in the insert block exactly.
  std::string line = "0123456789 abcdefghij ÄÖÜ 0123456789";  // 36 characters
  line += "!!\r\n";
  std::string memo;
  for (int i = 0; i < 1000; ++i) memo += line;
  return memo;
}

// Reads the three files with every reader and compares each cell with the database's values.
const char kScript[] = R"PY(
import csv, datetime, decimal, gzip, json, math, os, re, shutil, sqlite3, struct, subprocess, sys
import xml.etree.ElementTree as ET

spec = json.load(open(sys.argv[1], encoding="utf-8"))
csv_path, xlsx_path, sqlite_path, work = sys.argv[2:6]
cols = spec["columns"]
rows = spec["rows"]
kinds = [c["kind"] for c in cols]
names = [c["name"] for c in cols]
diffs = []
counts = {}

def diff(reader, r, c, want, got):
    diffs.append("%s row %d %s: expected %r, read %r" % (reader, r + 2, names[c], want, got))

# The database's values, typed.
def value(r, c):
    v = rows[r][c]
    if v is None:
        return None
    k = kinds[c]
    if k in ("int", "bigint"):
        return int(v)
    if k in ("float", "single"):
        return float.fromhex(v)
    if k in ("dec", "widedec"):
        return decimal.Decimal(v)
    if k == "date":
        return datetime.date.fromisoformat(v)
    if k == "time":
        return v  # "HH:MM:SS.ffff"
    if k == "ts":
        return v  # "YYYY-MM-DD HH:MM:SS.ffff"
    if k in ("varbytes", "bytes", "blob"):
        return bytes.fromhex(v)
    return v

def ts_parts(v):
    d = datetime.date.fromisoformat(v[:10])
    h, m, s = int(v[11:13]), int(v[14:16]), int(v[17:19])
    frac = int(v[20:24])
    return d, h, m, s, frac

def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]

def same_float(kind, want, got):
    # FLOAT holds a 32-bit value: any text that reads back to it is right.
    if kind == "single":
        try:
            return f32(got) == want
        except OverflowError:
            return False
    return got == want and math.copysign(1, got) == math.copysign(1, want)

def jd(days, seconds):
    return days + 2415018.5 + seconds / 86400

EPOCH = datetime.date(1899, 12, 30)

# ---- CSV (Python's csv module) -------------------------------------------------------------
# The forms asked for: a null and an empty text are both empty; dates as YYYY-MM-DD, times as
# HH:MM:SS and timestamps as YYYY-MM-DDTHH:MM:SS, without fractions of a second; booleans as the
# data layer's True/False; binary values (blobs and OCTETS) in upper-case hexadecimal.
def csv_check():
    with open(csv_path, encoding="utf-8", newline="") as f:
        assert f.read(1) == "\ufeff", "no byte-order mark"
        data = list(csv.reader(f, delimiter=";", quotechar='"'))
    if data[0] != ["ID"] + names:
        diffs.append("csv header: %r" % data[0])
    if len(data) - 1 != len(rows):
        diffs.append("csv: %d records read, %d rows exported" % (len(data) - 1, len(rows)))
        return
    n = 0
    for r, rec in enumerate(data[1:]):
        if len(rec) != len(cols) + 1 or rec[0] != str(r + 1):
            diffs.append("csv row %d: %d values, ID %r" % (r + 2, len(rec), rec[0]))
            continue
        for c, got in enumerate(rec[1:]):
            n += 1
            k, want = kinds[c], value(r, c)
            if want is None:
                if got != "":
                    diff("csv", r, c, "", got)
                continue
            if k in ("int", "bigint"):
                ok = got == str(want)
            elif k in ("float", "single"):
                try:
                    ok = same_float(k, want, float(got))
                except ValueError:
                    ok = False
            elif k in ("dec", "widedec"):
                try:
                    ok = decimal.Decimal(got) == want
                except decimal.InvalidOperation:
                    ok = False
            elif k == "date":
                ok = got == want.isoformat()
            elif k == "time":
                ok = got == want[:8]
            elif k == "ts":
                ok = got == want[:10] + "T" + want[11:19]
            elif k == "bool":
                ok = got == ("True" if want else "False")
            elif k in ("varbytes", "bytes", "blob"):
                ok = got == want.hex().upper()
            else:
                ok = got == want
            if not ok:
                diff("csv", r, c, want, got)
    counts["csv"] = n

# ---- XLSX: what each cell is meant to hold --------------------------------------------------
# Numbers: SMALLINT, INTEGER, FLOAT, DOUBLE PRECISION and the decimals, the decimals as the
# nearest double (a sheet's numbers are doubles). Text: BIGINT (no digits lost), booleans, texts,
# dates as YYYY-MM-DD with " HH:MM:SS" when not midnight (no fraction; a time on 1899-12-30), a
# date before 1900 as the grid shows it. Binary values: an empty cell. Null: an empty cell.
def xlsx_want(r, c):
    k, want = kinds[c], value(r, c)
    if want is None or k in ("varbytes", "bytes", "blob"):
        return ("empty", None)
    if k in ("int",):
        return ("n", want)
    if k in ("float", "single"):
        return ("n", want)
    if k in ("dec", "widedec"):
        return ("n", float(want))
    if k == "bigint":
        return ("s", str(want))
    if k == "bool":
        return ("s", "True" if want else "False")
    if k == "date":
        if want < datetime.date(1900, 1, 1):
            return ("s", spec["shown"]["%d,%d" % (r, c)])
        return ("s", want.isoformat())
    if k in ("time", "ts"):
        t = "1899-12-30 " + want if k == "time" else want
        if k == "ts" and t[:10] < "1900-01-01":
            return ("s", spec["shown"]["%d,%d" % (r, c)])
        return ("s", t[:10] if t[11:19] == "00:00:00" else t[:19])
    return ("s", want)

def decoded_by_none(text):
    # The package's own escapes, as written: openpyxl and Gnumeric leave them as text (XML
    # cannot hold these characters, and neither reader undoes the escape).
    out, i = [], 0
    while i < len(text):
        ch = text[i]
        if (ord(ch) < 0x20 and ch not in "\t\n\r") or ch in "\ufffe\uffff":
            out.append("_x%04X_" % ord(ch))
        elif ch == "_" and re.match(r"x([0-9A-Fa-f]{4})", text[i + 1:i + 6]) and len(text) > i + 6:
            code = int(text[i + 2:i + 6], 16)
            nxt = text[i + 6]
            decoded = code < 0x20 or code == 0x5F or 0xD800 <= code <= 0xDFFF or code >= 0xFFFE
            closes = nxt == "_" or (ord(nxt) < 0x20 and nxt not in "\t\n\r") or nxt in "\ufffe\uffff"
            out.append("_x005F_" if decoded and closes else "_")
        else:
            out.append(ch)
        i += 1
    return "".join(out)

def check_cell(reader, r, c, kind_got, got, text_form, number_form, keeps_empty):
    kind, want = xlsx_want(r, c)
    if kind == "s" and want == "" and not keeps_empty:
        kind = "empty"
    if kind == "empty":
        ok = got is None or got == ""
    elif kind == "n":
        # A spreadsheet shows no sign of a zero, and openpyxl reads "-0" as the integer 0.
        try:
            if kinds[c] == "single":
                ok = kind_got == "n" and f32(float(got)) == f32(number_form(want))
            else:
                ok = kind_got == "n" and float(got) == number_form(want)
        except (TypeError, ValueError, OverflowError):
            ok = False
    else:
        want = text_form(want)
        ok = kind_got == "s" and got == want
    if not ok:
        diff(reader, r, c, (kind, want), (kind_got, got))

def grid_check(reader, cells, text_form=lambda t: t, number_form=lambda n: n, keeps_empty=True):
    # cells: {(row, col): (kind, value)} of the data rows (0-based), titles under row -1; the
    # sheet's column 0 holds ID, the columns of `names` follow.
    for c, name in enumerate(["ID"] + names):
        t = cells.pop((-1, c - 1), None)
        if t != ("s", name):
            diffs.append("%s title %d: %r" % (reader, c, t))
    n = 0
    for r in range(len(rows)):
        ident = cells.pop((r, -1), None)
        if ident is None or ident[0] != "n" or float(ident[1]) != r + 1:
            diffs.append("%s row %d: ID %r" % (reader, r + 2, ident))
        for c in range(len(cols)):
            n += 1
            kind_got, got = cells.pop((r, c), ("empty", None))
            check_cell(reader, r, c, kind_got, got, text_form, number_form, keeps_empty)
    extra = list(cells)
    if extra:
        diffs.append("%s: cells outside the table: %r" % (reader, extra[:5]))
    counts[reader] = n

def openpyxl_check():
    from openpyxl import load_workbook
    ws = load_workbook(xlsx_path).worksheets[0]
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind = {"n": "n", "s": "s", "str": "s"}.get(cell.data_type, cell.data_type)
            cells[(cell.row - 2, cell.column - 2)] = (kind, cell.value)
    grid_check("openpyxl", cells, decoded_by_none)

def gnumeric_check():
    if not shutil.which("ssconvert"):
        print("SKIP Gnumeric: ssconvert is not installed (Debian package gnumeric)")
        return
    out = os.path.join(work, "book.gnumeric")
    p = subprocess.run(["ssconvert", xlsx_path, out], capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        diffs.append("ssconvert failed: " + p.stderr)
        return
    raw = gzip.open(out).read()
    # Gnumeric writes a CR of a text as it stands, which any XML parser would make a LF.
    raw = raw.replace(b"\r", b"&#13;")
    ns = "{http://www.gnumeric.org/v10.dtd}"
    cells = {}
    for cell in ET.fromstring(raw).iter(ns + "Cell"):
        vt = cell.get("ValueType")
        kind = {"60": "s", "40": "n", "30": "n"}.get(vt, vt)
        cells[(int(cell.get("Row")) - 1, int(cell.get("Col")) - 1)] = (kind, cell.text or "")
    grid_check("gnumeric", cells, decoded_by_none)

def lo_csv(path):
    # LibreOffice's CSV with every text cell in quotes: (quoted, text) per cell.
    data = open(path, encoding="utf-8", newline="").read()
    recs, rec, i, n = [], [], 0, len(data)
    while i < n:
        if data[i] == '"':
            j, buf = i + 1, []
            while True:
                if data[j] == '"':
                    if j + 1 < n and data[j + 1] == '"':
                        buf.append('"'); j += 2; continue
                    break
                buf.append(data[j]); j += 1
            rec.append((True, "".join(buf))); i = j + 1
        else:
            j = i
            while j < n and data[j] not in ",\n":
                j += 1
            rec.append((False, data[i:j])); i = j
        if i < n and data[i] == ",":
            i += 1
            if i >= n or data[i] == "\n":
                rec.append((False, ""))
        if i < n and data[i] == "\n":
            recs.append(rec); rec = []; i += 1
    if rec:
        recs.append(rec)
    return recs

def lo_number(n):
    # LibreOffice writes its numbers (in CSV as in its own files) with 15 significant digits,
    # the largest double excepted: what it holds can be compared to that precision only.
    return n if abs(n) == 1.7976931348623157e308 else float("%.15g" % n)

def lo_text(t):
    # LibreOffice keeps a text of several lines as paragraphs: a CR in such a text, alone or
    # before a LF, comes back as a LF. A text of one line keeps its CR.
    return t.replace("\r\n", "\n").replace("\r", "\n") if "\n" in t else t

def libreoffice_check():
    soffice = shutil.which("soffice")
    if not soffice:
        print("SKIP LibreOffice: soffice is not installed (Debian package libreoffice-calc-nogui)")
        return
    profile = os.path.join(work, "lo-profile")
    env = dict(os.environ, TMPDIR=work, HOME=work)
    p = subprocess.run([soffice, "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false",
                        "--outdir", work, xlsx_path], capture_output=True, text=True, env=env,
                       timeout=600)
    out = os.path.join(work, os.path.splitext(os.path.basename(xlsx_path))[0] + ".csv")
    if not os.path.exists(out):
        diffs.append("LibreOffice wrote nothing: " + p.stdout + p.stderr)
        return
    cells = {}
    for r, rec in enumerate(lo_csv(out)):
        for c, (quoted, text) in enumerate(rec):
            if text == "" and not quoted:
                continue
            cells[(r - 1, c - 1)] = ("s", text) if quoted else ("n", text)
    # An empty text comes out of LibreOffice as an empty cell.
    grid_check("libreoffice", cells, lo_text, lo_number, keeps_empty=False)

# ---- SQLite (Python's sqlite3) ----------------------------------------------------------------
# The values bound: integers and booleans (1, 0) as INTEGER; FLOAT, DOUBLE PRECISION and the
# decimals as the REAL nearest to the value; dates, times and timestamps as Julian day numbers
# (a time: its fraction of a day plus 0.5); texts as TEXT, a text blob's line breaks made CR LF;
# binary values as BLOBs.
def sqlite_check():
    con = sqlite3.connect(sqlite_path)
    tables = [t for (t,) in con.execute("select name from sqlite_master where type = 'table'")]
    if tables != ["HARD"]:
        diffs.append("sqlite tables: %r" % tables)
        return
    got_rows = con.execute("select * from HARD order by ID").fetchall()
    got_names = [d[0] for d in con.execute("select * from HARD").description]
    if got_names != ["ID"] + names:
        diffs.append("sqlite columns: %r" % got_names)
        return
    n = 0
    for r, rec in enumerate(got_rows):
        for c, got in enumerate(rec[1:]):
            n += 1
            k, want = kinds[c], value(r, c)
            if want is None:
                ok = got is None
            elif k in ("int", "bigint"):
                ok = type(got) is int and got == want
            elif k == "bool":
                ok = type(got) is int and got == (1 if want else 0)
            elif k == "float":
                # SQLite keeps a whole REAL as an integer on disk, which drops the sign of -0.0.
                ok = type(got) is float and got == want
            elif k == "single":
                # The REAL narrows back to the FLOAT held: the float widened, or the double of
                # its shortest text (0.1 for the float nearest 0.1).
                ok = type(got) is float and f32(got) == want
            elif k == "widedec":
                # Decimals of more than 4 places keep their exact text.
                ok = type(got) is str and decimal.Decimal(got) == want
            elif k == "dec":
                ok = type(got) is float and got == float(want)
            # Columns DATE, TIME and DATETIME have numeric affinity: SQLite keeps a whole day
            # number as an INTEGER. The tolerance is below the server's 0.1 ms.
            elif k == "date":
                ok = type(got) in (int, float) and got == (want - EPOCH).days + 2415018.5
            elif k == "time":
                secs = int(want[0:2]) * 3600 + int(want[3:5]) * 60 + int(want[6:8]) + int(want[9:13]) / 10000
                ok = type(got) in (int, float) and abs(got - (secs / 86400 + 0.5)) < 1e-9
            elif k == "ts":
                d, h, m, s, frac = ts_parts(want)
                exp = jd((d - EPOCH).days, h * 3600 + m * 60 + s + frac / 10000)
                ok = type(got) in (int, float) and abs(got - exp) < 1e-9
            elif k in ("varbytes", "bytes", "blob"):
                ok = type(got) is bytes and got == want
            elif k == "memo":
                ok = got == re.sub(r"\r\n|\r|\n|\u2028", "\r\n", want)
            else:
                ok = got == want
            if not ok:
                diff("sqlite", r, c, want, got)
    if len(got_rows) != len(rows):
        diffs.append("sqlite: %d rows" % len(got_rows))
    counts["sqlite"] = n

import time
took = {}
for check in (csv_check, sqlite_check, openpyxl_check, gnumeric_check, libreoffice_check):
    start = time.monotonic()
    try:
        check()
    except Exception as e:
        diffs.append("%s: %s: %s" % (check.__name__, type(e).__name__, e))
    took[check.__name__[:-6]] = time.monotonic() - start
for reader, n in counts.items():
    print("READ %s: %d cells compared (%.1f s)" % (reader, n, took.get(reader, 0)))
for d in diffs:
    print("DIFF " + d)
)PY";

// Supplies the file name for each export's save dialog.
class ReadBack : public ViewerTest {
 protected:
  // The handler takes the path by value, fills it in as the chosen file name and returns true,
  // which accepts the dialog.
  void Answer(const std::string& path) {
    os::sim::SetSaveDialogHandler([path](os::sim::SaveDialogCall& call) {
      call.params.fileName = W(path);
      return true;
    });
  }
};

TEST_F(ReadBack, HardValuesComeBackFromEveryReader) {
  // ID is the primary key, and the columns follow in the order of `kColumns`.
  std::string create = "create table HARD (ID integer not null primary key";
  for (const Column& c : kColumns) create += std::string(", ") + c.name + " " + c.type;
  create += ")";
  twtest::TempDatabase& db = Database({create});
  const std::vector<Value> values = HardValues();
  // One block of inserts (a statement each would take seconds), the long memo, a row of nulls.
  const std::size_t memoRow = values.size() + 1;
  std::string block =
      "execute block as declare m blob sub_type text = ''; declare i integer = 0; begin ";
  // Each value row sets ID and its single column; the other columns stay null.
  for (std::size_t i = 0; i < values.size(); ++i)
    block += "insert into HARD (ID, " + values[i].column + ") values (" + std::to_string(i + 1) +
             ", " + values[i].sql + "); ";
  // The memo is built in the database from the same line as `LongMemo`, CR and LF added with
  // `ascii_char`.
  block +=
      "while (i < 1000) do begin m = m || '0123456789 abcdefghij ÄÖÜ 0123456789!!' || "
      "ascii_char(13) || ascii_char(10); i = i + 1; end "
      "insert into HARD (ID, C_MEMO) values (" + std::to_string(memoRow) + ", :m); end";
  db.Exec(block);
  db.Exec("insert into HARD (ID) values (" + std::to_string(memoRow + 1) + ")");

  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  // HARD is the only table, so it is the one opened at load.
  ASSERT_EQ(U8(f->comboTables->Text()), "HARD");
  data::TDataSet& ds = *f->ZQuery1;
  // Every value row, the memo row and the null row must be loaded, or the export would miss some.
  ASSERT_EQ(ds.RecordCount(), static_cast<int>(values.size() + 2)) << "the row limit cut the table";

  // What the database holds, as the script reads it; and what the grid shows for the dates
  // before 1900, which the XLSX file holds as text.
  std::string rowsJson, shown;
  ds.First();
  for (std::size_t r = 0; !ds.Eof(); ds.Next(), ++r) {
    // Columns without a value are JSON `null`, which the script reads as None.
    std::vector<std::string> cells(std::size(kColumns), "null");
    if (r < values.size()) cells[ColumnIndex(values[r].column)] = values[r].json;
    // `r` counts from 0 while IDs count from 1, hence `r + 1`.
    if (r + 1 == memoRow) cells[ColumnIndex("C_MEMO")] = Json(LongMemo());
    rowsJson += std::string(rowsJson.empty() ? "" : ",\n") + "[";
    for (std::size_t c = 0; c < cells.size(); ++c) rowsJson += (c ? "," : "") + cells[c];
    rowsJson += "]";
    for (const char* date : {"C_DATE", "C_TIMESTAMP"}) {
      const data::TField* field = ds.FieldByName(W(date));
      // A date-time below 2.0 falls before 1900-01-01 (1899-12-30 is 0, 1900-01-01 is 2); only
      // those need the grid's text.
      if (field->IsNull() || field->AsDateTime() >= 2.0) continue;
      // Grid column 0 holds ID, so a HARD column's index is shifted by one.
      const grid::TColumnEh* column = f->DBGrid->Columns()[ColumnIndex(date) + 1];
      // Keys take the form "row,column" with 0-based numbers, the form `xlsx_want` looks them up
      // by.
      shown += std::string(shown.empty() ? "" : ",") + "\"" + std::to_string(r) + "," +
               std::to_string(ColumnIndex(date)) + "\":" + Json(U8(column->DisplayText()));
    }
  }
  // The fixture holds what it means to: the doubles exactly (the FLOAT values are checked by
  // what the SQLite file holds), the long memo whole.
  ds.SetRecNo(static_cast<int>(memoRow));
  ASSERT_EQ(U8(ds.FieldByName(u"C_MEMO")->AsString()), LongMemo());
  // Checks that each DOUBLE PRECISION literal or expression gave exactly the double its hex text
  // names.
  for (std::size_t r = 0; r < values.size(); ++r) {
    if (values[r].column != "C_DOUBLE") continue;
    ds.SetRecNo(static_cast<int>(r + 1));
    const double held = ds.FieldByName(W(values[r].column))->AsFloat();
    EXPECT_EQ("\"" + Hex(held) + "\"", values[r].json) << values[r].sql;
  }
  // Puts the dataset back on its first record before exporting.
  ds.First();

  twtest::TempFolder out;
  std::string columnsJson;
  for (const Column& c : kColumns)
    columnsJson += std::string(columnsJson.empty() ? "" : ",") + "{\"name\":\"" + c.name +
                   "\",\"kind\":\"" + c.kind + "\"}";
  // The spec holds the column names and kinds, the rows and the shown dates, the three keys the
  // script reads.
  out.WriteFile("spec.json", "{\"columns\":[" + columnsJson + "],\n\"rows\":[" + rowsJson +
                                 "],\n\"shown\":{" + shown + "}}");
  // The three exports run the same handler; they differ only in the file name answered to the save
  // dialog.
  for (const char* name : {"hard.csv", "hard.xlsx", "hard.sqlite3"}) {
    Answer(out.File(name));
    ui::RunGuarded(f, [&] { f->mnExportClick(f); });
  }
  // No box may come up during any of the three exports.
  EXPECT_TRUE(os::sim::MessageBoxes().empty()) << BoxTexts()[0];

  const std::string script = out.WriteFile("readback.py", kScript);
  const std::string work = out.File("work");
  std::filesystem::create_directory(work);
  int status = 0;
  // The arguments follow the order the script takes from `sys.argv`: spec, CSV, XLSX, SQLite file
  // and work folder; `2>&1` brings Python's errors into the report.
  const std::string report = twtest::RunCommand(
      "/usr/bin/python3 " + twtest::ShellQuoted(script) + " " + twtest::ShellQuoted(out.File("spec.json")) +
          " " + twtest::ShellQuoted(out.File("hard.csv")) + " " + twtest::ShellQuoted(out.File("hard.xlsx")) +
          " " + twtest::ShellQuoted(out.File("hard.sqlite3")) + " " + twtest::ShellQuoted(work) + " 2>&1",
      status);
  // The script catches each reader's exceptions and records them as differences, so a non-zero
  // status means it failed outside its checks.
  EXPECT_EQ(status, 0) << report;
  // Skips and counts go to the test's output; every difference fails.
  std::vector<std::string> differences;
  std::size_t at = 0;
  // A last line without a newline is still taken, as `npos` is mapped to the end of the report.
  while (at < report.size()) {
    std::size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(at, end - at);
    // The five-character "DIFF " prefix is dropped; every other line, such as skips and cell
    // counts, is printed.
    if (line.rfind("DIFF ", 0) == 0)
      differences.push_back(line.substr(5));
    else if (!line.empty())
      std::printf("%s\n", line.c_str());
    at = end + 1;
  }
  EXPECT_EQ(differences.size(), 0u);
  // Each difference becomes its own failure, naming the reader, row, column and both values.
  for (const std::string& d : differences) ADD_FAILURE() << d;
  // CSV, openpyxl and SQLite must each have run; Gnumeric and LibreOffice may be skipped when not
  // installed.
  EXPECT_NE(report.find("READ csv:"), std::string::npos) << report;
  EXPECT_NE(report.find("READ openpyxl:"), std::string::npos) << report;
  EXPECT_NE(report.find("READ sqlite:"), std::string::npos) << report;
}

}  // namespace
}  // namespace e2e
