// The journeys that export through the system's save dialog:
//   export  "Export..." from the grid's context menu, twice: in the system's save dialog (a
//           picture of the screen) the user types a name ending in ".csv", then one ending in
//           ".xlsx" (beside the screenshot), and presses Save; the CSV file's bytes are checked
//           here, the XLSX file is left for a reader of that format
//   sqlite  the same with a name ending in ".sqlite3": the rows of the table on show go to a
//           table of an SQLite file, read back with the sqlite3 library
#include "lister/steps.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace lister {
namespace {

// The file that an export journey writes: beside the screenshot, with `extension` (a Unix path).
String ExportFile(const String& extension) {
  const String path =
      g_options->screenshot.empty() ? String(u"/tmp/lister-export.png") : g_options->screenshot;
  return path.substr(0, path.rfind(u'.')) + extension;
}

// The name that the save dialog of Wine gives for a Unix path.
String WindowsName(const String& unixPath) {
  String name = u"Z:" + unixPath;
  std::replace(name.begin(), name.end(), u'/', u'\\');
  return name;
}

std::string ReadBytes(const String& unixPath) {
  std::string bytes;
  if (FILE* f = std::fopen(U8(unixPath).c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

bool FileThere(const String& unixPath) {
  FILE* f = std::fopen(U8(unixPath).c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The answer of the sqlite3 library to `sql` on the file `path` (a Unix path): the rows, a line
// each, values joined by "|".
std::string SqliteRows(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    out = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) out = sqlite3_errmsg(db);
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      out += (i ? "|" : "") + std::string(text ? text : "NULL");
    }
    out += "\n";
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// The system's save dialog, while it is up.
HWND SaveDialog() {
  HWND wnd = ::FindWindowW(L"#32770", L"Save As");
  return wnd && ::IsWindowVisible(wnd) ? wnd : nullptr;
}

BOOL CALLBACK FirstEdit(HWND wnd, LPARAM found) {
  if (ClassOf(wnd) != "Edit") return TRUE;
  *reinterpret_cast<HWND*>(found) = wnd;
  return FALSE;
}

// The edit of the save dialog's file name field: the field itself (edt1), or the edit inside
// the combo box (cmb13) that newer dialogs have there.
HWND FileNameField(HWND dialog) {
  HWND name = ::GetDlgItem(dialog, 0x480);
  if (!name) {
    HWND combo = ::GetDlgItem(dialog, 0x47C);
    if (combo) ::EnumChildWindows(combo, FirstEdit, reinterpret_cast<LPARAM>(&name));
  }
  if (!name) throw Abort{"no file name field in the save dialog"};
  return name;
}

// "Export..." from the context menu; in the save dialog the user types the name of
// ExportFile(extension) and presses Save; the export ends without an error box and leaves the
// viewer as it was.
std::vector<Step> ExportThroughDialog(const String& extension) {
  const std::string ext = U8(extension);
  return {
      {"the table on show is CUSTOMERS, its second record current",
       [] {
         const GridWindows g = RequireGrid();
         CHECK_EQ(TextOf(g.w.combo), String(u"CUSTOMERS"));
         g.model->DataSet()->First();
         g.model->DataSet()->MoveBy(1);
         CHECK_EQ(g.model->DataSet()->RecNo(), 2);
         return true;
       }},
      RightClickGrid(),
      ChooseFromMenu("the user presses the access letter of Export...", u"Export..."),
      {"the save dialog comes up over the viewer; the user types a name ending in " + ext,
       [extension] {
         HWND dialog = SaveDialog();
         if (!dialog) return false;
         CHECK_EQ(::GetAncestor(::GetWindow(dialog, GW_OWNER), GA_ROOT), g_session->lister);
         HWND name = FileNameField(dialog);
         CHECK_EQ(U8(TextOf(name)), std::string("sample.csv"));
         PaintNow();
         ::RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
         SaveScreenshotOf(nullptr, u"-dialog" + extension);
         std::remove(U8(ExportFile(extension)).c_str());
         TypeInto(name, WindowsName(ExportFile(extension)));
         return true;
       }},
      {"the user presses Save",
       [extension] {
         HWND dialog = SaveDialog();
         if (!dialog) throw Abort{"the save dialog went away"};
         const String typed = TextOf(FileNameField(dialog));
         if (typed != WindowsName(ExportFile(extension))) return false;
         ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
         std::printf("export file: %s\n", U8(WindowsName(ExportFile(extension))).c_str());
         return true;
       }},
      {"the dialog closes, the file is written without an error box, the viewer is as before",
       [extension] {
         if (SaveDialog()) return false;
         if (HWND box = ErrorBox()) {
           CHECK_MSG(false, "error box: " + U8(BoxText(box)));
           ::PostMessageW(box, WM_COMMAND, IDOK, 0);
           return true;
         }
         const GridWindows g = RequireGrid();
         if (g.model->DataSet()->ControlsDisabled() || !FileThere(ExportFile(extension))) return false;
         CHECK_EQ(g.model->DataSet()->RecNo(), 2);
         CHECK_MSG(::GetFocus() == g.w.grid, "the focus is in " + U8(DescribeFocus()));
         return true;
       }},
  };
}

}  // namespace

std::vector<Step> Export(const Options&) {
  std::vector<Step> steps = {Opened()};
  for (const auto& step : ExportThroughDialog(u".csv")) steps.push_back(step);
  steps.push_back({"the CSV file holds the rows of CUSTOMERS as the format says, byte for byte", [] {
                     const std::string csv = ReadBytes(ExportFile(u".csv"));
                     const std::string head =
                         "\xEF\xBB\xBFID;NAME;CITY;COUNTRY;EMAIL;SINCE\r\n"
                         "1;\"Ana Ribeiro\";Lisbon;Portugal;ana.ribeiro@example.pt;2019-03-14\r\n"
                         "2;\"Bj\xC3\xB6rn Lindqvist\";Uppsala;Sweden;bjorn@example.se;2020-11-02\r\n";
                     CHECK_EQ(csv.substr(0, head.size()), head);
                     std::size_t lines = 0, lone = 0;
                     for (std::size_t i = 0; i < csv.size(); ++i)
                       if (csv[i] == '\n') (i > 0 && csv[i - 1] == '\r') ? ++lines : ++lone;
                     CHECK_EQ(lines, std::size_t{13});
                     CHECK_EQ(lone, std::size_t{0});
                     CHECK(csv.size() >= 2 && csv.substr(csv.size() - 2) == "\r\n");
                     return true;
                   }});
  for (const auto& step : ExportThroughDialog(u".xlsx")) steps.push_back(step);
  steps.push_back({"the XLSX file is a zip container", [] {
                     const std::string xlsx = ReadBytes(ExportFile(u".xlsx"));
                     CHECK_EQ(xlsx.substr(0, 4), std::string("PK\x03\x04"));
                     return true;
                   }});
  steps.push_back(Close());
  return steps;
}

std::vector<Step> Sqlite(const Options&) {
  auto steps = ExportThroughDialog(u".sqlite3");
  steps.insert(steps.begin(), Opened());
  steps.push_back({"the sqlite3 library reads the table back", [] {
                     const std::string file = U8(ExportFile(u".sqlite3"));
                     CHECK_EQ(SqliteRows(file, "select name from sqlite_master"), std::string("CUSTOMERS\n"));
                     CHECK_EQ(SqliteRows(file, "select count(*) from CUSTOMERS"), std::string("12\n"));
                     CHECK_EQ(SqliteRows(file, "select NAME, CITY from CUSTOMERS where ID = 2"),
                              std::string("Bj\xC3\xB6rn Lindqvist|Uppsala\n"));
                     return true;
                   }});
  steps.push_back(Close());
  return steps;
}

}  // namespace lister
