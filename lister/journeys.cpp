// Scripted user sessions against the sample database (lister/sample.sql), driven with window
// messages the way a user's keys and clicks arrive, and read back with WM_GETTEXT and the
// controls' own messages:
//   browse  the database opens and lists its tables; picking another table shows its rows and
//           the status line follows
//   query   a typed query shows its rows; a bad one shows the "Tarnwick Error" box, which is
//           read and closed
//   escape  Esc in the grid closes the Lister, and the viewer with it
//   menu    a right click on the grid shows the context menu (a picture of the screen), read
//           back from the native menu; its "Close", chosen with its access letter, closes the
//           Lister as Esc does
//   find    Ctrl+F in the grid opens the find dialog; the typed text and Enter (Find Next) make
//           the cell holding it current (a picture of the screen); Esc closes the dialog and
//           leaves the viewer open with its usual selection drawing
//   filter  CUSTOMERS filtered through a filter cell's native edit (Enter applies, Esc cancels
//           every filter and leaves the viewer open), sorted by title clicks, filtered by a
//           value with Alt + click and back; Ctrl+Shift+F opens the search panel, whose typed
//           text moves to the record holding it
//   export  "Export..." from the grid's context menu, twice: in the system's save dialog (a
//           picture of the screen) the user types a name ending in ".csv", then one ending in
//           ".xlsx" (beside the screenshot), and presses Save; the CSV file's bytes are checked
//           here, the XLSX file is left for a reader of that format
//   sqlite  the same with a name ending in ".sqlite3": the rows of the table on show go to a
//           table of an SQLite file, read back with the sqlite3 library
//   strip   a query of one row, then of none: the grid's vertical scroll bar stays and its whole
//           client area is painted (the pixels right of the last column are the background)
//   record  a typed query of one row with a long text, a rich-text document and a PNG picture
//           (drawn here); Enter in the grid opens the record view: the text in a memo, the rich
//           text rendered by the system's rich edit, the picture drawn (a picture of the window);
//           Esc closes it and leaves the viewer open
//   tableinfo  the context menu's "Table Info..." opens the table information window for ORDERS
//           (pictures of its pages "Table", "Table Triggers" and "DB Procedures"), then for the
//           view (its page "View SQL"); Esc closes it each time
//   login   (any database whose server refuses the login of the settings) the login dialog comes
//           up while the file loads; --login says how the user answers it:
//             open:PW     types PW over the preset password and presses Enter: the database
//                         opens, its tables and status line are printed ("tables: ...",
//                         "status: ...") for the caller to compare
//             refused:PW  the same, but the server refuses PW: the "Tarnwick" box shows the
//                         server's message ("error box: ..."), and nothing loads
//             cancel      types into both fields, then clicks Cancel: nothing loads, no box
//             escape      types into the user name, then presses Esc: the same
//             limits      types names and passwords too long for the fields and in other
//                         scripts, checks what the fields keep, moves between the fields with
//                         Alt+U and Alt+P, then presses Enter in the user name: refused
// The steps run from a timer of the Lister's window, started before the file is loaded; the
// message loops of modal windows (the login dialog, the error box) dispatch it as well. A step
// returns false while what it waits for has not happened yet; after ten seconds it fails and
// the journey ends.
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

#include "grid/dbctrls.h"
#include "grid/dbgrideh.h"
#include "grid/finddlg.h"
#include "lister/capture.h"
#include "lister/lister.h"
// After the Windows headers that lister.h brings: the tab control's messages.
#include <commctrl.h>
#include "settings/settings.h"
#include "tests/support/tableinfo_window.h"
#include "tests/win/check.h"
#include "ui/controls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"
#include "viewer/mainform.h"

namespace lister {
namespace {

using os::String;
using os::win32::FromW;
using os::win32::W;

constexpr UINT_PTR kJourneyTimer = 3;
constexpr DWORD kStepTimeoutMs = 10000;

// The rows and fields of the sample's tables.
struct TableShape {
  int records;
  int fields;
};
const std::map<String, TableShape> kTables = {
    {u"CUSTOMERS", {12, 6}}, {u"PRODUCTS", {10, 5}}, {u"ORDERS", {15, 5}}, {u"ORDER_LINES", {20, 5}}};
const String kView = u"OPEN_ORDERS";

struct Step {
  std::string what;
  std::function<bool()> run;
};

struct Journey {
  std::vector<Step> steps;
  std::size_t next = 0;
  DWORD stepStarted = 0;
  bool running = false;
  bool done = false;
};

Journey g_journey;
Session* g_session = nullptr;
const Options* g_options = nullptr;

// A step that finds the session in a state the rest of the journey cannot go on from throws
// this: the failure is counted and the Lister closes.
struct Abort {
  std::string why;
};

String Trim(const String& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] <= u' ') ++a;
  while (b > a && s[b - 1] <= u' ') --b;
  return s.substr(a, b - a);
}

String TextOf(HWND wnd) {
  const int n = static_cast<int>(::SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0));
  String text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
  const int got = static_cast<int>(
      ::SendMessageW(wnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(W(text.data()))));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::string ClassOf(HWND wnd) {
  char name[64] = "";
  ::GetClassNameA(wnd, name, sizeof name);
  return name;
}

// The text of a message box: its static controls' (the icon's has none).
String BoxText(HWND box) {
  String text;
  for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (ClassOf(c) == "Static") text += TextOf(c);
  return text;
}

bool Contains(const String& text, const String& part) { return text.find(part) != String::npos; }

std::string U8(const String& s) { return os::StringToUtf8(s); }

// The viewer's windows, found by their classes and texts as a user's tool would.
struct ViewerWindows {
  HWND combo = nullptr, edit = nullptr, button = nullptr, status = nullptr, grid = nullptr;
};

BOOL CALLBACK CollectChild(HWND wnd, LPARAM param) {
  auto* found = reinterpret_cast<ViewerWindows*>(param);
  const std::string cls = ClassOf(wnd);
  if (cls == "Button" && TextOf(wnd) == u"Query") found->button = wnd;
  if (cls == "TarnwickWindow") {
    // The status line is the one panel with a caption; the grid is the large window that
    // takes the focus with Tab.
    if (!TextOf(wnd).empty()) found->status = wnd;
    RECT r{};
    ::GetWindowRect(wnd, &r);
    if ((::GetWindowLongPtrW(wnd, GWL_STYLE) & WS_TABSTOP) && r.bottom - r.top > 100) found->grid = wnd;
  }
  return TRUE;
}

// The table chooser and the query line stand beside the Query button, in the top bar (the
// grid has editors of its own).
ViewerWindows Find() {
  ViewerWindows found;
  if (!g_session->viewer || !::IsWindow(g_session->viewer)) return found;
  ::EnumChildWindows(g_session->viewer, CollectChild, reinterpret_cast<LPARAM>(&found));
  if (!found.button) return found;
  for (HWND c = ::GetWindow(::GetParent(found.button), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (ClassOf(c) == "ComboBox") found.combo = c;
    if (ClassOf(c) == "Edit") found.edit = c;
  }
  return found;
}

std::vector<String> ComboItems(HWND combo) {
  std::vector<String> items;
  const int n = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    const int len = static_cast<int>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0));
    String item(static_cast<std::size_t>(len > 0 ? len : 0) + 1, u'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(W(item.data())));
    item.resize(static_cast<std::size_t>(len > 0 ? len : 0));
    items.push_back(Trim(item));
  }
  return items;
}

// Keys as the message loop delivers them to the focus window.
void PostKey(HWND wnd, UINT vk) {
  ::PostMessageW(wnd, WM_KEYDOWN, vk, 1);
  ::PostMessageW(wnd, WM_KEYUP, vk, 1 | (3u << 30));
}

// Replaces the text of an edit as a user does: everything selected, then typed over.
void TypeInto(HWND edit, const String& text) {
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  for (char16_t ch : text) ::PostMessageW(edit, WM_CHAR, ch, 1);
}

// The status line as the viewer writes it for a table of that shape (the table's own counts
// on both sides of each slash).
void CheckStatusFor(const String& status, int index, int count, const TableShape& shape) {
  const String expected = u"Table: " + os::Utf8ToString(std::to_string(index + 1)) + u"/" +
                          os::Utf8ToString(std::to_string(count)) + u",  Records: " +
                          os::Utf8ToString(std::to_string(shape.records)) + u"/" +
                          os::Utf8ToString(std::to_string(shape.records)) + u",  Fields: " +
                          os::Utf8ToString(std::to_string(shape.fields)) + u"/" +
                          os::Utf8ToString(std::to_string(shape.fields));
  CHECK_EQ(status, expected);
}

// Text drawn in the grid: dark pixels in its client area.
int DarkPixels(HWND wnd) {
  WindowPixels pixels;
  if (!ReadWindowPixels(wnd, pixels)) return -1;
  int dark = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const COLORREF c = pixels.At(x, y);
      if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) ++dark;
    }
  return dark;
}

void SaveScreenshot() {
  if (g_options->screenshot.empty()) return;
  std::string error;
  CHECK_MSG(SaveWindowPng(g_session->lister, g_options->screenshot, &error), error);
  std::printf("screenshot: %s\n", U8(g_options->screenshot).c_str());
}

// The screenshot's name with `suffix` before its extension ("x.png" -> "x-error.png").
String ScreenshotPath(const String& suffix) {
  String path = g_options->screenshot;
  const std::size_t dot = path.rfind(u'.');
  path.insert(dot == String::npos ? path.size() : dot, suffix);
  return path;
}

// A picture of `wnd` (frame included), or of the whole screen when `wnd` is null.
void SaveScreenshotOf(HWND wnd, const String& suffix) {
  if (g_options->screenshot.empty()) return;
  const String path = ScreenshotPath(suffix);
  std::string error;
  CHECK_MSG(wnd ? SaveWindowPng(wnd, path, &error) : SaveScreenPng(path, &error), error);
  std::printf("screenshot: %s\n", U8(path).c_str());
}

// --- The journeys ------------------------------------------------------------------------------

Step Opened() {
  return {"the database opens in the viewer", [] {
            if (!g_session->loaded) return false;
            CHECK_MSG(g_session->viewer != nullptr, "ListLoadW returned no window");
            if (!g_session->viewer) return true;
            CHECK_EQ(::GetParent(g_session->viewer), g_session->lister);
            const ViewerWindows w = Find();
            CHECK(w.combo && w.edit && w.button && w.status && w.grid);
            RECT lister{}, viewer{};
            ::GetClientRect(g_session->lister, &lister);
            ::GetClientRect(g_session->viewer, &viewer);
            CHECK_MSG(lister.right == viewer.right && lister.bottom == viewer.bottom,
                      "viewer " + std::to_string(viewer.right) + "x" + std::to_string(viewer.bottom) +
                          " in a client area of " + std::to_string(lister.right) + "x" +
                          std::to_string(lister.bottom));
            return true;
          }};
}

Step Close() {
  return {"the Lister closes", [] {
            ::PostMessageW(g_session->lister, WM_CLOSE, 0, 0);
            return true;
          }};
}

std::vector<Step> Browse() {
  auto chosen = std::make_shared<String>();
  return {
      Opened(),
      {"the tables are listed, the first one open",
       [] {
         const ViewerWindows w = Find();
         const std::vector<String> items = ComboItems(w.combo);
         CHECK_MSG(items.size() >= 5, std::to_string(items.size()) + " items");
         if (items.size() < 5) return true;
         // User tables first, then the view, then the system tables.
         std::vector<String> user(items.begin(), items.begin() + 4);
         std::sort(user.begin(), user.end());
         CHECK_EQ(U8(user[0] + u" " + user[1] + u" " + user[2] + u" " + user[3]),
                  std::string("CUSTOMERS ORDERS ORDER_LINES PRODUCTS"));
         CHECK_EQ(items[4], kView);
         // System tables follow when the settings show them.
         for (std::size_t i = 5; i < items.size(); ++i)
           CHECK_MSG(items[i].find(u'$') != String::npos, U8(items[i]));
         CHECK_EQ(static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0)), 0);
         CheckStatusFor(TextOf(w.status), 0, static_cast<int>(items.size()), kTables.at(items[0]));
         CHECK_MSG(Contains(TextOf(w.edit), items[0]), U8(TextOf(w.edit)));
         CHECK_MSG(DarkPixels(w.grid) > 200, "dark pixels in the grid: " + std::to_string(DarkPixels(w.grid)));
         return true;
       }},
      {"the user picks the next table with the keyboard",
       [chosen] {
         const ViewerWindows w = Find();
         *chosen = ComboItems(w.combo).at(1);
         ::SetFocus(w.combo);
         PostKey(w.combo, VK_DOWN);
         return true;
       }},
      {"its rows show and the status line follows",
       [chosen] {
         const ViewerWindows w = Find();
         const String status = TextOf(w.status);
         if (!Contains(status, u"Table: 2/")) return false;
         const int count = static_cast<int>(::SendMessageW(w.combo, CB_GETCOUNT, 0, 0));
         CHECK_EQ(static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0)), 1);
         CheckStatusFor(status, 1, count, kTables.at(*chosen));
         CHECK_MSG(Contains(TextOf(w.edit), *chosen), U8(TextOf(w.edit)));
         CHECK_MSG(DarkPixels(w.grid) > 200, "dark pixels in the grid: " + std::to_string(DarkPixels(w.grid)));
         SaveScreenshot();
         return true;
       }},
      Close(),
  };
}

std::vector<Step> Query() {
  auto before = std::make_shared<String>();
  return {
      Opened(),
      {"the user types a query and presses the Query button",
       [] {
         const ViewerWindows w = Find();
         TypeInto(w.edit, u"select ID, NAME from CUSTOMERS where CITY = 'Lisbon'");
         ::PostMessageW(w.button, BM_CLICK, 0, 0);
         return true;
       }},
      {"its rows show",
       [] {
         const ViewerWindows w = Find();
         const String status = TextOf(w.status);
         if (!Contains(status, u"Records: 3/")) return false;
         CHECK_MSG(Contains(status, u"Fields: 2/"), U8(status));
         CHECK_MSG(DarkPixels(w.grid) > 100, "dark pixels in the grid: " + std::to_string(DarkPixels(w.grid)));
         SaveScreenshot();
         return true;
       }},
      {"the user runs a query on a table that does not exist",
       [before] {
         const ViewerWindows w = Find();
         *before = TextOf(w.status);
         TypeInto(w.edit, u"select * from NO_SUCH_TABLE");
         ::PostMessageW(w.button, BM_CLICK, 0, 0);
         return true;
       }},
      {"the error box shows the server's message",
       [] {
         HWND box = ::FindWindowW(nullptr, W(u"Tarnwick Error"));
         if (!box || !::IsWindowVisible(box)) return false;
         const String text = BoxText(box);
         std::printf("error box: %s\n", U8(text).c_str());
         CHECK_MSG(Contains(text, u"NO_SUCH_TABLE"), U8(text));
         CHECK_EQ(::GetWindow(box, GW_OWNER), g_session->lister);
         if (!g_options->screenshot.empty()) {
           String path = g_options->screenshot;
           const std::size_t dot = path.rfind(u'.');
           path.insert(dot == String::npos ? path.size() : dot, u"-error");
           std::string error;
           CHECK_MSG(SaveWindowPng(box, path, &error), error);
           std::printf("screenshot: %s\n", U8(path).c_str());
         }
         ::PostMessageW(box, WM_COMMAND, IDOK, 0);
         return true;
       }},
      {"the box closes and the viewer stays",
       [before] {
         HWND box = ::FindWindowW(nullptr, W(u"Tarnwick Error"));
         if (box && ::IsWindowVisible(box)) return false;
         CHECK(::IsWindow(g_session->viewer));
         CHECK(::IsWindowEnabled(g_session->lister));
         return true;
       }},
      Close(),
  };
}

std::vector<Step> Escape() {
  return {
      Opened(),
      {"the user presses Esc in the grid",
       [] {
         const ViewerWindows w = Find();
         ::SetFocus(w.grid);
         CHECK_EQ(::GetFocus(), w.grid);
         PostKey(::GetFocus(), VK_ESCAPE);
         return true;
       }},
  };
}

// --- Export ------------------------------------------------------------------------------------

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

std::vector<Step> ExportThroughDialog(const String& extension);

std::vector<Step> Sqlite() {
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

// --- Filtering and sorting ----------------------------------------------------------------------

// The grid's model behind its window, found through the library the Lister links; it tells
// where the filter cells, titles and data cells lie and what the rows hold, so that the clicks
// land where a user's would.
grid::TCustomDBGridEh* GridModel(HWND wnd) {
  return wnd ? dynamic_cast<grid::TCustomDBGridEh*>(ui::FindControl(os::win32::FromHwnd(wnd))) : nullptr;
}

struct GridWindows {
  ViewerWindows w;
  grid::TCustomDBGridEh* model = nullptr;
};

GridWindows RequireGrid() {
  GridWindows g{Find(), nullptr};
  if (!g.w.grid || !g.w.status) throw Abort{"the viewer lacks its grid or status line"};
  g.model = GridModel(g.w.grid);
  if (!g.model || !g.model->DataSet()) throw Abort{"the grid's window has no grid model with a dataset"};
  return g;
}

int ColumnNamed(grid::TCustomDBGridEh* model, const String& name) {
  for (int i = 0; i < model->Columns().Count(); ++i)
    if (model->Columns()[i]->FieldName() == name) return i;
  throw Abort{"no column " + U8(name)};
}

// The grid column of a column (the indicator counted).
int GridCol(grid::TCustomDBGridEh* model, int colIndex) {
  return colIndex + (model->IndicatorWidth() > 0 ? 1 : 0);
}

// The client rectangle of a record's cell in a column; empty when not in view.
ui::TRect RecordCell(grid::TCustomDBGridEh* model, int colIndex, int recNo) {
  return model->CellRect(GridCol(model, colIndex), model->TopRow() + recNo - model->TopRecNo());
}

// "Records: n/m" of the status line: n (-1 when the line does not hold it).
int ShownRecords(const String& status) {
  const String key = u"Records: ";
  const std::size_t at = status.find(key);
  if (at == String::npos) return -1;
  int n = 0;
  std::size_t i = at + key.size();
  if (i >= status.size() || status[i] < u'0' || status[i] > u'9') return -1;
  for (; i < status.size() && status[i] >= u'0' && status[i] <= u'9'; ++i) n = n * 10 + (status[i] - u'0');
  return n;
}

// A left click at a client point, as the mouse delivers it: the move there, the press, the
// release (the button state in wParam; Shift, Ctrl and Alt come from the key state).
void PostClick(HWND wnd, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  ::PostMessageW(wnd, WM_MOUSEMOVE, 0, at);
  ::PostMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(wnd, WM_LBUTTONUP, 0, at);
}

void PostClickIn(HWND wnd, const ui::TRect& r) {
  PostClick(wnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Modifier keys held down: the thread's key state, which GetKeyState reports while the posted
// click or key is handled. The keys go up again once the journey's next step runs (timer
// messages come after every posted message).
void HoldKeys(std::initializer_list<int> keys) {
  BYTE state[256];
  ::GetKeyboardState(state);
  for (int vk : {VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_LCONTROL, VK_MENU, VK_LMENU}) state[vk] = 0;
  for (int vk : keys) {
    state[vk] = 0x80;
    if (vk == VK_SHIFT) state[VK_LSHIFT] = 0x80;
    if (vk == VK_CONTROL) state[VK_LCONTROL] = 0x80;
    if (vk == VK_MENU) state[VK_LMENU] = 0x80;
  }
  ::SetKeyboardState(state);
}

void ReleaseKeys() { HoldKeys({}); }

bool KeyHeld(int vk) { return ::GetKeyState(vk) < 0; }

// Makes sure the windows have painted before a picture is taken.
void PaintNow() { ::RedrawWindow(g_session->lister, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

String DescribeFocus() {
  HWND focus = ::GetFocus();
  return focus ? os::Utf8ToString(ClassOf(focus)) + u" \"" + TextOf(focus) + u"\"" : String(u"nothing");
}

// The texts of a column on the records on show, for the messages.
std::string ColumnTexts(grid::TCustomDBGridEh* model, int colIndex) {
  std::string out;
  const int n = model->DataSet()->RecordCount();
  for (int r = 1; r <= n; ++r) out += (r > 1 ? ", " : "") + U8(model->Columns()[colIndex]->DisplayTextAt(r));
  return out;
}

// The CUSTOMERS rows, those of NAME's filter "%an%" (Ana Ribeiro, Chiara Bianchi, Émilie Durand,
// Hiroshi Tanaka) and those of Portugal.
constexpr int kAll = 12, kNameMatches = 4, kPortugal = 3;

std::vector<Step> Filter() {
  const String nameFilter = u"%an%";
  auto filterEdit = std::make_shared<HWND>(nullptr);
  auto portugalRecNo = std::make_shared<int>(0);
  return {
      Opened(),
      {"CUSTOMERS shows its 12 rows under a filter row",
       [] {
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         if (!Contains(TextOf(g.w.edit), u"CUSTOMERS"))
           throw Abort{"the first table is not CUSTOMERS: " + U8(TextOf(g.w.edit))};
         CHECK_MSG(ShownRecords(status) == kAll, U8(status));
         CHECK(g.model->STFilter().Visible());
         CHECK_EQ(g.model->DataSet()->RecordCount(), kAll);
         return true;
       }},
      {"the user clicks NAME's filter cell",
       [] {
         const GridWindows g = RequireGrid();
         const int name = ColumnNamed(g.model, u"NAME");
         ui::TRect cell = g.model->FilterCellRect(name);
         if (cell.Empty()) throw Abort{"NAME's filter cell is not in view"};
         const ui::TRect button = g.model->FilterButtonRect(name);
         if (!button.Empty()) cell.right = button.left;  // the text part, not the drop-down button
         PostClickIn(g.w.grid, cell);
         return true;
       }},
      {"a native edit lies over the cell and has the focus",
       [filterEdit, nameFilter] {
         const GridWindows g = RequireGrid();
         HWND focus = ::GetFocus();
         if (!focus || ClassOf(focus) != "Edit" || ::GetParent(focus) != g.w.grid) return false;
         *filterEdit = focus;
         const int name = ColumnNamed(g.model, u"NAME");
         CHECK_EQ(g.model->FilterEditColumn(), name);
         CHECK(g.model->FilterEditor() && os::win32::ToHwnd(g.model->FilterEditor()->Handle()) == focus);
         CHECK(::IsWindowVisible(focus));
         // The edit's place in the grid's client area: inside the filter cell.
         RECT r{};
         ::GetWindowRect(focus, &r);
         ::MapWindowPoints(nullptr, g.w.grid, reinterpret_cast<POINT*>(&r), 2);
         const ui::TRect cell = g.model->FilterCellRect(name);
         CHECK_MSG(r.left >= cell.left && r.top >= cell.top && r.right <= cell.right && r.bottom <= cell.bottom &&
                       r.right - r.left > cell.Width() / 2,
                   "edit at " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
                       "," + std::to_string(r.bottom) + ", cell " + std::to_string(cell.left) + "," +
                       std::to_string(cell.top) + "-" + std::to_string(cell.right) + "," + std::to_string(cell.bottom));
         for (char16_t ch : nameFilter) ::PostMessageW(focus, WM_CHAR, ch, 1);
         return true;
       }},
      {"the typed text is in the edit; the user presses Enter",
       [filterEdit, nameFilter] {
         RequireGrid();
         const String text = TextOf(*filterEdit);
         CHECK_EQ(text, nameFilter);
         if (text != nameFilter) throw Abort{"the filter cell holds \"" + U8(text) + "\""};
         CHECK_EQ(::GetFocus(), *filterEdit);
         PostKey(*filterEdit, VK_RETURN);
         return true;
       }},
      {"the status line counts the 4 matching rows",
       [filterEdit, nameFilter] {
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         if (ShownRecords(status) == kAll) return false;
         CHECK_MSG(ShownRecords(status) == kNameMatches && Contains(status, u"Records: 4/12,"), U8(status));
         const int name = ColumnNamed(g.model, u"NAME");
         CHECK_EQ(g.model->DataSet()->RecordCount(), kNameMatches);
         CHECK_MSG(ColumnTexts(g.model, name) == "Ana Ribeiro, Chiara Bianchi, \xc3\x89milie Durand, Hiroshi Tanaka",
                   ColumnTexts(g.model, name));
         // The cell stays open with its text; the column holds it.
         CHECK_EQ(::GetFocus(), *filterEdit);
         CHECK_EQ(TextOf(*filterEdit), nameFilter);
         CHECK_EQ(g.model->Columns()[name]->STFilter.ExpressionStr, nameFilter);
         // The mouse over the filter row shows the drop-down buttons in the picture.
         const ui::TRect cell = g.model->FilterCellRect(ColumnNamed(g.model, u"CITY"));
         ::PostMessageW(g.w.grid, WM_MOUSEMOVE, 0,
                        MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
         return true;
       }},
      {"picture: the filter row with the typed text, the 4 rows",
       [] {
         PaintNow();
         SaveScreenshot();
         return true;
       }},
      {"the user presses Esc in the filter cell",
       [filterEdit] {
         CHECK_EQ(::GetFocus(), *filterEdit);
         PostKey(::GetFocus(), VK_ESCAPE);
         return true;
       }},
      {"every filter is cancelled, all rows show, the viewer stays",
       [] {
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         if (ShownRecords(status) != kAll) return false;
         CHECK_MSG(Contains(status, u"Records: 12/12,"), U8(status));
         CHECK(!g.model->FilterEditMode());
         for (int i = 0; i < g.model->Columns().Count(); ++i)
           CHECK_MSG(g.model->Columns()[i]->STFilter.ExpressionStr.empty(),
                     U8(g.model->Columns()[i]->FieldName()) + ": " + U8(g.model->Columns()[i]->STFilter.ExpressionStr));
         CHECK(!g.model->DataSet()->Filtered());
         CHECK_MSG(::GetFocus() == g.w.grid, "the focus is in " + U8(DescribeFocus()));
         return true;
       }},
      {"nothing went to the host",
       [] {
         CHECK(!g_session->closed && !g_session->closedByEscape);
         CHECK(::IsWindow(g_session->viewer) && ::IsWindowVisible(g_session->viewer));
         return true;
       }},
      {"the user clicks CITY's title",
       [] {
         const GridWindows g = RequireGrid();
         PostClickIn(g.w.grid, g.model->CellRect(GridCol(g.model, ColumnNamed(g.model, u"CITY")), 0));
         return true;
       }},
      {"CITY is sorted ascending: Aarhus first",
       [] {
         const GridWindows g = RequireGrid();
         const int city = ColumnNamed(g.model, u"CITY");
         const grid::TColumnEh* column = g.model->Columns()[city];
         if (column->Title().SortMarker() == grid::smNoneEh) return false;
         CHECK_EQ(static_cast<int>(column->Title().SortMarker()), static_cast<int>(grid::smUpEh));
         CHECK_EQ(U8(g.model->DataSet()->SortedFields()), std::string("CITY ASC; "));
         CHECK_MSG(column->DisplayTextAt(1) == u"Aarhus" && column->DisplayTextAt(kAll) == u"Uppsala",
                   ColumnTexts(g.model, city));
         CHECK_MSG(ShownRecords(TextOf(g.w.status)) == kAll, U8(TextOf(g.w.status)));
         PostClickIn(g.w.grid, g.model->CellRect(GridCol(g.model, city), 0));
         return true;
       }},
      {"a second click: descending, Uppsala first",
       [] {
         const GridWindows g = RequireGrid();
         const int city = ColumnNamed(g.model, u"CITY");
         const grid::TColumnEh* column = g.model->Columns()[city];
         if (column->Title().SortMarker() != grid::smDownEh) return false;
         CHECK_EQ(U8(g.model->DataSet()->SortedFields()), std::string("CITY DESC; "));
         CHECK_MSG(column->DisplayTextAt(1) == u"Uppsala" && column->DisplayTextAt(kAll) == u"Aarhus",
                   ColumnTexts(g.model, city));
         for (int i = 0; i < g.model->Columns().Count(); ++i)
           if (i != city)
             CHECK_EQ(static_cast<int>(g.model->Columns()[i]->Title().SortMarker()), static_cast<int>(grid::smNoneEh));
         PaintNow();
         SaveScreenshotOf(g_session->lister, u"-sorted");
         return true;
       }},
      {"the user Alt + clicks a COUNTRY cell holding Portugal",
       [portugalRecNo] {
         const GridWindows g = RequireGrid();
         const int country = ColumnNamed(g.model, u"COUNTRY");
         for (int r = 1; r <= g.model->DataSet()->RecordCount() && !*portugalRecNo; ++r)
           if (g.model->Columns()[country]->DisplayTextAt(r) == u"Portugal") *portugalRecNo = r;
         const ui::TRect cell = RecordCell(g.model, country, *portugalRecNo);
         if (!*portugalRecNo || cell.Empty()) throw Abort{"no Portugal cell in view: " + ColumnTexts(g.model, country)};
         HoldKeys({VK_MENU});
         PostClickIn(g.w.grid, cell);
         return true;
       }},
      {"the rows of Portugal show",
       [] {
         const bool alt = KeyHeld(VK_MENU);
         ReleaseKeys();
         CHECK_MSG(alt, "Alt was not down during the click");
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         if (ShownRecords(status) == kAll) return false;
         CHECK_MSG(Contains(status, u"Records: 3/12,"), U8(status));
         const int country = ColumnNamed(g.model, u"COUNTRY");
         CHECK_EQ(U8(g.model->Columns()[country]->STFilter.ExpressionStr), std::string("'Portugal'"));
         CHECK_EQ(g.model->DataSet()->RecordCount(), kPortugal);
         CHECK_EQ(ColumnTexts(g.model, country), std::string("Portugal, Portugal, Portugal"));
         // The sort stays.
         CHECK_EQ(U8(g.model->DataSet()->SortedFields()), std::string("CITY DESC; "));
         return true;
       }},
      {"the user Alt + clicks the current COUNTRY cell again",
       [] {
         const GridWindows g = RequireGrid();
         const int country = ColumnNamed(g.model, u"COUNTRY");
         const ui::TRect cell = RecordCell(g.model, country, g.model->DataSet()->RecNo());
         if (cell.Empty()) throw Abort{"the current cell is not in view"};
         HoldKeys({VK_MENU});
         PostClickIn(g.w.grid, cell);
         return true;
       }},
      {"the value filter is gone: 12 rows",
       [] {
         ReleaseKeys();
         const GridWindows g = RequireGrid();
         const String status = TextOf(g.w.status);
         if (ShownRecords(status) != kAll) return false;
         CHECK_MSG(Contains(status, u"Records: 12/12,"), U8(status));
         CHECK(g.model->Columns()[ColumnNamed(g.model, u"COUNTRY")]->STFilter.ExpressionStr.empty());
         return true;
       }},
      {"the user presses Ctrl+Shift+F in the grid",
       [] {
         const GridWindows g = RequireGrid();
         CHECK_MSG(::GetFocus() == g.w.grid, "the focus is in " + U8(DescribeFocus()));
         ::SetFocus(g.w.grid);
         HoldKeys({VK_CONTROL, VK_SHIFT});
         PostKey(g.w.grid, 'F');
         return true;
       }},
      {"the search panel shows with its editor focused; the user types \"tanaka\"",
       [] {
         ReleaseKeys();
         const GridWindows g = RequireGrid();
         if (!g.model->SearchPanel().Visible()) return false;
         grid::TDBGridSearchPanelTextEditEh* editor = g.model->SearchPanelControl().FindEditor();
         CHECK(editor != nullptr);
         if (!editor) return true;
         HWND focus = ::GetFocus();
         CHECK_MSG(focus && os::win32::ToHwnd(editor->Handle()) == focus && ClassOf(focus) == "Edit",
                   "the focus is in " + U8(DescribeFocus()));
         CHECK(::IsWindowVisible(os::win32::ToHwnd(editor->Handle())));
         // The editor lies above the titles.
         RECT r{};
         ::GetWindowRect(focus, &r);
         ::MapWindowPoints(nullptr, g.w.grid, reinterpret_cast<POINT*>(&r), 2);
         const ui::TRect title = g.model->CellRect(GridCol(g.model, 0), 0);
         CHECK_MSG(r.bottom <= title.top, "editor bottom " + std::to_string(r.bottom) + ", titles' top " +
                                              std::to_string(title.top));
         // From the first record on.
         const int city = ColumnNamed(g.model, u"CITY");
         CHECK_MSG(g.model->DataSet()->RecNo() != 0 && g.model->Columns()[city]->DisplayText() != u"Osaka",
                   U8(g.model->Columns()[city]->DisplayText()));
         for (char16_t ch : String(u"tanaka")) ::PostMessageW(focus, WM_CHAR, ch, 1);
         return true;
       }},
      {"the current record is Hiroshi Tanaka's",
       [] {
         const GridWindows g = RequireGrid();
         const int name = ColumnNamed(g.model, u"NAME");
         HWND focus = ::GetFocus();
         if (TextOf(focus) != u"tanaka") return false;
         CHECK_EQ(U8(g.model->SearchPanel().SearchingText()), std::string("tanaka"));
         CHECK_EQ(U8(g.model->Columns()[name]->DisplayText()), std::string("Hiroshi Tanaka"));
         CHECK_MSG(ShownRecords(TextOf(g.w.status)) == kAll, U8(TextOf(g.w.status)));
         const ui::TRect current = RecordCell(g.model, name, g.model->DataSet()->RecNo());
         CHECK(!current.Empty());
         PaintNow();
         SaveScreenshotOf(g_session->lister, u"-search");
         return true;
       }},
      Close(),
  };
}

// --- The grid's client area with few rows ---------------------------------------------------------

// With one row or none the grid has nothing to scroll. Its vertical scroll bar still shows
// (disabled), and every pixel right of the last column, down to the bottom of the client area,
// is the grid's background: a strip the painting left out would show what the window's memory
// held (black).
void CheckGridAreaPainted(const std::string& what) {
  const GridWindows g = RequireGrid();
  HWND wnd = g.w.grid;
  CHECK_MSG((::GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VSCROLL) != 0, what + ": the vertical scroll bar is gone");
  WindowPixels px;
  if (!ReadWindowPixels(wnd, px)) throw Abort{"cannot read the grid's pixels"};
  RECT client{}, window{};
  ::GetClientRect(wnd, &client);
  ::GetWindowRect(wnd, &window);
  POINT origin{0, 0};
  ::ClientToScreen(wnd, &origin);
  const int ox = origin.x - window.left, oy = origin.y - window.top;
  const int columns = g.model->Columns().Count();
  if (columns == 0) throw Abort{what + ": no columns"};
  const int from = g.model->CellRect(GridCol(g.model, columns - 1), 0).right + 2;
  if (from + 40 > client.right) throw Abort{what + ": the columns fill the grid"};
  const COLORREF background = px.At(ox + from, oy + client.bottom / 2);
  CHECK_MSG(background != RGB(0, 0, 0), what + ": black where the background should be");
  int other = 0;
  std::string first;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = from; x < client.right; ++x)
      if (const COLORREF c = px.At(ox + x, oy + y); c != background && other++ == 0) {
        char where[96];
        std::snprintf(where, sizeof where, " (first at %d,%d: %06lX, background %06lX)", x, y,
                      static_cast<unsigned long>(c), static_cast<unsigned long>(background));
        first = where;
      }
  CHECK_MSG(other == 0, what + ": " + std::to_string(other) + " pixels right of the columns of a " +
                            std::to_string(client.right) + "x" + std::to_string(client.bottom) +
                            " client area are not the background" + first);
}

std::vector<Step> Strip() {
  auto ask = [](const char* what, const String& sql) {
    return Step{what, [sql] {
                  const ViewerWindows w = Find();
                  TypeInto(w.edit, sql);
                  ::PostMessageW(w.button, BM_CLICK, 0, 0);
                  return true;
                }};
  };
  auto check = [](const char* what, const String& records, const String& suffix) {
    return Step{what, [records, suffix] {
                  const ViewerWindows w = Find();
                  if (!Contains(TextOf(w.status), u"Records: " + records + u"/")) return false;
                  CheckGridAreaPainted(U8(records) + " rows");
                  SaveScreenshotOf(g_session->lister, suffix);
                  return true;
                }};
  };
  return {
      Opened(),
      ask("the user queries one row", u"select ID, CITY from CUSTOMERS where ID = 1"),
      check("the row shows and the whole client area of the grid is painted", u"1", u"-one"),
      ask("the user queries no row", u"select ID, CITY from CUSTOMERS where ID = 0"),
      check("no row shows and the whole client area of the grid is painted", u"0", u"-none"),
      Close(),
  };
}

// --- The login dialog ---------------------------------------------------------------------------

const String kLoginCaption = u"Tarnwick Database Login";
const String kBoxCaption = u"Tarnwick";  // the viewer's open-error box
constexpr int kMaxCredential = 31;

// The controls of the dialog's model that the journey reads, found by their names.
struct LoginModel {
  ui::TPanel* Panel = nullptr;
  ui::TBevel* Bevel = nullptr;
  ui::TLabel* DatabaseName = nullptr;
  ui::TEdit* UserName = nullptr;
  ui::TEdit* Password = nullptr;
};

struct LoginWindows {
  HWND dialog = nullptr, user = nullptr, password = nullptr, ok = nullptr, cancel = nullptr;
  std::optional<LoginModel> model;
};

struct LoginState {
  String expectedUser, expectedPassword;  // the login of the settings: the dialog's presets
  String typedPassword;                   // what the user typed last into the password field
  bool sawBox = false;                    // the "Tarnwick" box came up at some time
};
LoginState g_login;

HWND VisibleTopLevel(const char16_t* cls, const String& caption) {
  HWND wnd = ::FindWindowW(cls ? W(cls) : nullptr, W(caption));
  return wnd && ::IsWindowVisible(wnd) ? wnd : nullptr;
}

HWND ErrorBox() { return VisibleTopLevel(u"#32770", kBoxCaption); }

// --- Context menu and find dialog --------------------------------------------------------------

// The pop-up menu on screen (the system's menu window class), when one shows.
HWND PopupMenuWindow() {
  HWND wnd = ::FindWindowW(L"#32768", nullptr);
  return wnd && ::IsWindowVisible(wnd) ? wnd : nullptr;
}

// The items of a native menu as shown: captions with their '&', "-" for a separator.
std::vector<String> MenuCaptions(HMENU menu) {
  std::vector<String> out;
  const int n = ::GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
      out.push_back(u"-");
      continue;
    }
    wchar_t text[128] = L"";
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    out.push_back(FromW(text));
  }
  return out;
}

String WithoutAmpersands(const String& caption) {
  String out;
  for (char16_t ch : caption)
    if (ch != u'&') out += ch;
  return out;
}

std::string JoinCaptions(const std::vector<String>& captions) {
  std::string out;
  for (const String& c : captions) out += (out.empty() ? "" : "|") + U8(c);
  return out;
}

// The menu window's menu; Abort when the window has none.
HMENU MenuOf(HWND wnd) {
  const auto menu = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
  if (!menu) throw Abort{"the menu window has no menu"};
  return menu;
}

Step RightClickGrid() {
  return {"the user right-clicks a cell of the grid", [] {
            const GridWindows g = RequireGrid();
            const ui::TRect cell = RecordCell(g.model, 1, 2);
            if (cell.Empty()) throw Abort{"the second record's cell is not in view"};
            const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
            ::PostMessageW(g.w.grid, WM_MOUSEMOVE, 0, at);
            ::PostMessageW(g.w.grid, WM_RBUTTONDOWN, MK_RBUTTON, at);
            ::PostMessageW(g.w.grid, WM_RBUTTONUP, 0, at);
            return true;
          }};
}

// The user presses the access letter of the menu item `caption` (as shown, without its '&').
Step ChooseFromMenu(const char* what, const String& caption) {
  return {what, [caption] {
            HWND wnd = PopupMenuWindow();
            if (!wnd) return false;
            const std::vector<String> captions = MenuCaptions(MenuOf(wnd));
            const auto item = std::find_if(captions.begin(), captions.end(),
                                           [&](const String& c) { return WithoutAmpersands(c) == caption; });
            const char16_t letter = item == captions.end() ? 0 : ui::AccelChar(*item);
            if (!letter) throw Abort{"no access letter on " + U8(caption) + ": " + JoinCaptions(captions)};
            for (auto other = captions.begin(); other != captions.end(); ++other)
              if (other != item && ui::AccelChar(*other) == letter)
                throw Abort{"the access letter of " + U8(caption) + " is shared: " + JoinCaptions(captions)};
            const char16_t upper = letter >= u'a' && letter <= u'z' ? letter - 32 : letter;
            // The menu's own loop reads the key from the queue.
            ::PostMessageW(g_session->lister, WM_KEYDOWN, upper, 1);
            return true;
          }};
}

std::vector<Step> Menu() {
  return {
      Opened(),
      RightClickGrid(),
      {"the context menu shows the grid's items, Close last",
       [] {
         HWND wnd = PopupMenuWindow();
         if (!wnd) return false;
         const HMENU menu = MenuOf(wnd);
         std::vector<String> plain;
         for (const String& c : MenuCaptions(menu)) plain.push_back(WithoutAmpersands(c));
         const std::vector<String> expected = {
             u"Column Width to Text Width", u"Long Columns to 50% of Grid Width",
             u"Long Columns to 25% of Grid Width", u"Auto Fit Columns to Window", u"-",
             u"Copy to Clipboard", u"Export...", u"-", u"Table Info...", u"View Record...", u"-",
             u"Close"};
         CHECK_MSG(plain == expected, JoinCaptions(MenuCaptions(menu)));
         std::printf("menu: %s\n", JoinCaptions(MenuCaptions(menu)).c_str());
         SaveScreenshotOf(nullptr, u"");
         return true;
       }},
      ChooseFromMenu("the user presses the access letter of Close", u"Close"),
  };
}

std::vector<Step> FindDialog() {
  auto dialog = std::make_shared<HWND>(nullptr);
  return {
      Opened(),
      {"the user presses Ctrl+F in the grid",
       [] {
         const GridWindows g = RequireGrid();
         ::SetFocus(g.w.grid);
         CHECK_MSG(::GetFocus() == g.w.grid, "the focus is in " + U8(DescribeFocus()));
         HoldKeys({VK_CONTROL});
         PostKey(g.w.grid, 'F');
         return true;
       }},
      {"the find dialog shows with its text field focused; the user types \"tanaka\"",
       [dialog] {
         ReleaseKeys();
         *dialog = VisibleTopLevel(nullptr, u"Find");
         if (!*dialog) return false;
         const GridWindows g = RequireGrid();
         CHECK(!::IsWindowEnabled(g_session->lister) || ::GetForegroundWindow() == *dialog);
         HWND focus = ::GetFocus();
         CHECK_MSG(focus && ClassOf(focus) == "Edit" && ::GetParent(focus) == *dialog,
                   "the focus is in " + U8(DescribeFocus()));
         CHECK_EQ(g.model->SelectionDrawParams.SelectionStyle, grid::gsdsClassicEh);
         CHECK_EQ(U8(g.model->Columns()[0]->DisplayText()), std::string("1"));
         for (char16_t ch : String(u"tanaka")) ::PostMessageW(focus, WM_CHAR, ch, 1);
         return true;
       }},
      {"the user presses Enter: Find Next",
       [] {
         HWND focus = ::GetFocus();
         if (TextOf(focus) != u"tanaka") return false;
         PostKey(focus, VK_RETURN);
         return true;
       }},
      {"the cell holding it is current: Hiroshi Tanaka's name",
       [dialog] {
         const GridWindows g = RequireGrid();
         const int name = ColumnNamed(g.model, u"NAME");
         if (g.model->Columns()[name]->DisplayText() != u"Hiroshi Tanaka") return false;
         CHECK_EQ(g.model->SelectedIndex(), name);
         CHECK(::IsWindowVisible(*dialog));
         CHECK_MSG(!RecordCell(g.model, name, g.model->DataSet()->RecNo()).Empty(), "the cell is not in view");
         PaintNow();
         ::RedrawWindow(*dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
         SaveScreenshotOf(nullptr, u"");
         PostKey(::GetFocus(), VK_ESCAPE);
         return true;
       }},
      {"Esc closes the dialog; the viewer stays with its usual selection drawing",
       [dialog] {
         if (::IsWindow(*dialog) && ::IsWindowVisible(*dialog)) return false;
         const GridWindows g = RequireGrid();
         CHECK(!g_session->closed && !g_session->closedByEscape);
         CHECK(::IsWindow(g_session->viewer));
         CHECK(grid::DBGridEhFindDialog == nullptr);
         CHECK_EQ(g.model->SelectionDrawParams.SelectionStyle, grid::gsdsDefaultEh);
         CHECK_EQ(U8(g.model->Columns()[ColumnNamed(g.model, u"NAME")]->DisplayText()),
                  std::string("Hiroshi Tanaka"));
         CHECK_MSG(::GetFocus() == g.w.grid, "the focus is in " + U8(DescribeFocus()));
         return true;
       }},
      Close(),
  };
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

std::vector<Step> Export() {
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

BOOL CALLBACK CollectAll(HWND wnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
  return TRUE;
}

RECT ScreenRect(HWND wnd) {
  RECT r{};
  ::GetWindowRect(wnd, &r);
  return r;
}

LONG_PTR StyleOf(HWND wnd) { return ::GetWindowLongPtrW(wnd, GWL_STYLE); }

// The dialog and its native controls, found as a user's tool would: the window by its caption,
// the two edits by their places (user name above password), the buttons by their texts. The
// model of the dialog is found through the library that the Lister links.
LoginWindows FindLogin() {
  LoginWindows found;
  found.dialog = VisibleTopLevel(nullptr, kLoginCaption);
  if (!found.dialog) return found;
  std::vector<HWND> children;
  ::EnumChildWindows(found.dialog, CollectAll, reinterpret_cast<LPARAM>(&children));
  std::vector<HWND> edits;
  for (HWND c : children) {
    const std::string cls = ClassOf(c);
    if (cls == "Edit") edits.push_back(c);
    if (cls == "Button" && TextOf(c) == u"&OK") found.ok = c;
    if (cls == "Button" && TextOf(c) == u"Cancel") found.cancel = c;
  }
  std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) { return ScreenRect(a).top < ScreenRect(b).top; });
  if (edits.size() == 2) {
    found.user = edits[0];
    found.password = edits[1];
  }
  if (auto* form = dynamic_cast<ui::TCustomForm*>(ui::FindControl(os::win32::FromHwnd(found.dialog)))) {
    auto named = [form](const char16_t* name) { return form->FindComponent(name); };
    LoginModel m{dynamic_cast<ui::TPanel*>(named(u"Panel")), dynamic_cast<ui::TBevel*>(named(u"Bevel")),
                 dynamic_cast<ui::TLabel*>(named(u"DatabaseName")), dynamic_cast<ui::TEdit*>(named(u"UserName")),
                 dynamic_cast<ui::TEdit*>(named(u"Password"))};
    if (m.Panel && m.Bevel && m.DatabaseName && m.UserName && m.Password) found.model = m;
  }
  return found;
}

// The parts of the dialog that the journey goes on with; without them it ends.
LoginWindows RequireLogin() {
  LoginWindows w = FindLogin();
  if (!w.dialog) throw Abort{"the login dialog is gone"};
  if (!w.user || !w.password || !w.ok || !w.cancel || !w.model)
    throw Abort{"the login dialog lacks its edits, buttons or model"};
  return w;
}

String ReadSetting(const String& file, const char16_t* key, const String& fallback) {
  std::vector<WCHAR> buffer(4096);
  ::GetPrivateProfileStringW(W(u"Tarnwick"), W(key), W(fallback), buffer.data(),
                             static_cast<DWORD>(buffer.size()), W(file));
  return FromW(buffer.data());
}

bool IsDark(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// Dark pixels in a rectangle of window pixels; `rightmost` gets the largest x among them.
int DarkIn(const WindowPixels& px, const RECT& r, int* rightmost = nullptr) {
  int dark = 0;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, px.height); ++y)
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, px.width); ++x)
      if (IsDark(px.At(x, y))) {
        ++dark;
        if (rightmost) *rightmost = std::max(*rightmost, x);
      }
  return dark;
}

// The database name: the whole name handed to ListLoadW in the model; drawn on one line,
// shortened in the middle to the label's width when it is wider.
void CheckDatabaseLabel(const LoginWindows& w) {
  ui::TLabel* label = w.model->DatabaseName;
  const String full = label->Caption();
  const String shown = label->DisplayText();
  std::printf("database label: %s\n", U8(shown).c_str());
  CHECK_EQ(full, g_options->file);
  const ui::TRect b = label->BoundsRect();
  const int panelWidth = w.model->Panel->ClientWidth();
  CHECK_MSG(b.right < panelWidth, "label ends at " + std::to_string(b.right) + " in a panel " +
                                      std::to_string(panelWidth) + " wide");
  const std::size_t slash = full.find_last_of(u'/');
  const String lastPart = slash == String::npos ? full : full.substr(slash);
  if (os::TextWidth(label->Font().Spec(), full) > b.Width()) {
    const std::size_t dots = shown.find(u"...");
    CHECK_MSG(dots != String::npos && dots > 0, U8(shown));
    if (dots != String::npos) CHECK_MSG(full.compare(0, dots, shown, 0, dots) == 0, U8(shown));
    CHECK_MSG(shown.size() > lastPart.size() && shown.compare(shown.size() - lastPart.size(), lastPart.size(), lastPart) == 0,
              U8(shown));
    CHECK_MSG(os::TextWidth(label->Font().Spec(), shown) <= b.Width(), U8(shown));
  } else {
    CHECK_EQ(shown, full);
  }

  // What the screen shows: text inside the label's box, nothing right of it in the panel and
  // nothing below it before the bevel line (no second line).
  WindowPixels px;
  CHECK(ReadWindowPixels(w.dialog, px));
  if (px.width == 0) return;
  HWND panel = os::win32::ToHwnd(w.model->Panel->Handle());
  POINT origin{0, 0};
  ::ClientToScreen(panel, &origin);
  const RECT frame = ScreenRect(w.dialog);
  const int dx = origin.x - frame.left, dy = origin.y - frame.top;
  const RECT box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
  const RECT right{b.right + dx, b.top + dy, panelWidth + dx, b.bottom + dy};
  const RECT below{b.left + dx, b.bottom + dy, b.right + dx, w.model->Bevel->Top() + dy};
  int rightmost = -1;
  const int inside = DarkIn(px, box, &rightmost);
  CHECK_MSG(inside > 20, "dark pixels in the name's box: " + std::to_string(inside));
  // The drawn text is the shortened name, whole: as wide as measured, give or take the glyphs'
  // side bearings (and, under Wine, the drawn advances, which run up to 3 per cent narrower than
  // the measured ones).
  const int drawn = rightmost + 1 - box.left, width = os::TextWidth(label->Font().Spec(), shown);
  CHECK_MSG(drawn <= width + 1 && drawn >= width - width / 20,
            "text drawn " + std::to_string(drawn) + " pixels wide, the name " + std::to_string(width) +
                " pixels wide");
  CHECK_MSG(DarkIn(px, right) == 0, "dark pixels right of the name: " + std::to_string(DarkIn(px, right)));
  CHECK_MSG(DarkIn(px, below) == 0, "dark pixels below the name: " + std::to_string(DarkIn(px, below)));
}

Step LoginAppears() {
  return {"the login dialog comes up over the refused database", [] {
            if (g_session->loaded) throw Abort{"the file loaded without a login dialog"};
            const LoginWindows w = FindLogin();
            if (!w.dialog) return false;
            RequireLogin();
            // A modal top-level window with a dialog frame, owned by the Lister, which it
            // disables; the size of the layout at the screen's DPI, centred on the screen.
            CHECK_EQ(TextOf(w.dialog), kLoginCaption);
            const LONG_PTR style = StyleOf(w.dialog);
            CHECK((style & WS_CAPTION) == WS_CAPTION);
            CHECK(!(style & (WS_CHILD | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX)));
            CHECK(::GetWindowLongPtrW(w.dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
            CHECK_EQ(::GetWindow(w.dialog, GW_OWNER), g_session->lister);
            CHECK(!::IsWindowEnabled(g_session->lister));
            HDC screen = ::GetDC(nullptr);
            const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
            ::ReleaseDC(nullptr, screen);
            RECT client{};
            ::GetClientRect(w.dialog, &client);
            const int cw = ::MulDiv(367, dpi, 120), ch = ::MulDiv(181, dpi, 120);
            CHECK_MSG(std::abs(client.right - cw) <= 2 && std::abs(client.bottom - ch) <= 2,
                      std::to_string(client.right) + "x" + std::to_string(client.bottom) + " at " +
                          std::to_string(dpi) + " DPI, expected " + std::to_string(cw) + "x" + std::to_string(ch));
            const RECT r = ScreenRect(w.dialog);
            const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
            CHECK_MSG(std::abs(r.left - (sw - (r.right - r.left)) / 2) <= 1 &&
                          std::abs(r.top - (sh - (r.bottom - r.top)) / 2) <= 1,
                      "at " + std::to_string(r.left) + "," + std::to_string(r.top) + " size " +
                          std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                          " on a screen of " + std::to_string(sw) + "x" + std::to_string(sh));
            // The presets: the login of the settings, the password as stars; 31 characters at most.
            CHECK_EQ(TextOf(w.user), g_login.expectedUser);
            CHECK_EQ(TextOf(w.password), g_login.expectedPassword);
            CHECK(StyleOf(w.password) & ES_PASSWORD);
            CHECK_EQ(static_cast<int>(::SendMessageW(w.password, EM_GETPASSWORDCHAR, 0, 0)), int{u'*'});
            CHECK(!(StyleOf(w.user) & ES_PASSWORD));
            CHECK_EQ(static_cast<int>(::SendMessageW(w.user, EM_GETPASSWORDCHAR, 0, 0)), 0);
            CHECK_EQ(static_cast<int>(::SendMessageW(w.user, EM_GETLIMITTEXT, 0, 0)), kMaxCredential);
            CHECK_EQ(static_cast<int>(::SendMessageW(w.password, EM_GETLIMITTEXT, 0, 0)), kMaxCredential);
            // The focus: in the password field, its text selected; in the user name field when
            // the settings give no user name.
            HWND focus = ::GetFocus();
            HWND expected = g_login.expectedUser.empty() ? w.user : w.password;
            CHECK_MSG(focus == expected, "the focus is in a window of class " + ClassOf(focus) +
                                             " with the text " + U8(TextOf(focus)));
            DWORD from = 1, to = 0;
            ::SendMessageW(expected, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            CHECK_MSG(from == 0 && static_cast<int>(to) == ::GetWindowTextLengthW(expected),
                      "selected " + std::to_string(from) + ".." + std::to_string(to));
            // OK is the default button.
            CHECK_EQ(StyleOf(w.ok) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
            CHECK_EQ(StyleOf(w.cancel) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
            CheckDatabaseLabel(w);
            SaveScreenshotOf(w.dialog, u"-dialog");
            SaveScreenshotOf(nullptr, u"-screen");
            return true;
          }};
}

// Types `text` over the field's text; `which` picks the field.
Step TypeIntoLogin(const char* what, bool password, String text) {
  return {what, [password, text] {
            const LoginWindows w = RequireLogin();
            TypeInto(password ? w.password : w.user, text);
            if (password) g_login.typedPassword = text;
            return true;
          }};
}

// The field holds `expected` (the posted characters were handled before this timer tick).
Step LoginFieldHolds(const char* what, bool password, String expected) {
  return {what, [password, expected] {
            const LoginWindows w = RequireLogin();
            HWND edit = password ? w.password : w.user;
            CHECK_EQ(TextOf(edit), expected);
            CHECK_EQ((password ? w.model->Password : w.model->UserName)->Text(), expected);
            return true;
          }};
}

Step PressInLogin(const char* what, UINT vk) {
  return {what, [vk] {
            PostKey(::GetFocus(), vk);
            return true;
          }};
}

// Alt+letter as the message loop delivers it to the focused field; then the focus is in `to`.
Step AccelInLogin(const char* what, char16_t letter) {
  return {what, [letter] {
            ::PostMessageW(::GetFocus(), WM_SYSCHAR, letter, 1 << 29);  // bit 29: Alt is down
            return true;
          }};
}

Step LoginFocusIn(const char* what, bool password) {
  return {what, [password] {
            const LoginWindows w = RequireLogin();
            HWND focus = ::GetFocus();
            CHECK_MSG(focus == (password ? w.password : w.user),
                      "the focus is in a window of class " + ClassOf(focus) + " with the text " + U8(TextOf(focus)));
            return true;
          }};
}

Step ClickCancel() {
  return {"the user clicks Cancel", [] {
            const LoginWindows w = RequireLogin();
            ::PostMessageW(w.cancel, BM_CLICK, 0, 0);
            return true;
          }};
}

Step RefusedBox() {
  return {"the \"Tarnwick\" box shows the server's message", [] {
            HWND box = ErrorBox();
            if (!box) {
              if (g_session->loaded) throw Abort{"the load ended without the \"Tarnwick\" box"};
              return false;
            }
            const String text = BoxText(box);
            std::printf("error box: %s\n", U8(text).c_str());
            CHECK_MSG(!text.empty(), "an empty box");
            if (!g_login.typedPassword.empty())
              CHECK_MSG(!Contains(text, g_login.typedPassword), "the box shows the typed password");
            CHECK_MSG(!FindLogin().dialog, "the login dialog is still up");
            SaveScreenshotOf(box, u"-error");
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
          }};
}

Step NothingLoads(bool boxExpected) {
  return {"the load ends without a viewer window", [boxExpected] {
            if (!g_session->loaded || ErrorBox()) return false;
            CHECK_MSG(g_session->viewer == nullptr, "ListLoadW returned a window");
            CHECK_EQ(g_login.sawBox, boxExpected);
            CHECK_MSG(!FindLogin().dialog, "a login dialog is up");
            CHECK(::IsWindowEnabled(g_session->lister));
            return true;
          }};
}

Step LoginOpened() {
  return {"the database opens and lists its tables", [] {
            if (HWND box = ErrorBox()) throw Abort{"the \"Tarnwick\" box came up: " + U8(BoxText(box))};
            if (!g_session->loaded) return false;
            CHECK_MSG(!g_login.sawBox, "an error box came up");
            if (!g_session->viewer) throw Abort{"ListLoadW returned no window"};
            CHECK(!FindLogin().dialog);
            const ViewerWindows w = Find();
            if (!w.combo || !w.status || !w.grid) throw Abort{"the viewer lacks its table chooser, status line or grid"};
            const std::vector<String> items = ComboItems(w.combo);
            String list;
            for (const String& item : items) list += (list.empty() ? u"" : u", ") + item;
            std::printf("tables: %s\n", U8(list).c_str());
            const String status = TextOf(w.status);
            std::printf("status: %s\n", U8(status).c_str());
            CHECK_MSG(!items.empty(), "no tables");
            CHECK_EQ(static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0)), 0);
            const String prefix = u"Table: 1/" + os::Utf8ToString(std::to_string(items.size())) + u",";
            CHECK_MSG(status.compare(0, prefix.size(), prefix) == 0, U8(status));
            CHECK_MSG(DarkPixels(w.grid) > 50, "dark pixels in the grid: " + std::to_string(DarkPixels(w.grid)));
            SaveScreenshot();
            return true;
          }};
}

// --- The table information window -------------------------------------------------------------

// The window's controls, found by their names; none when `wnd` is not the window.
twtest::TableInfoWindow TableInfoModel(HWND wnd) {
  return twtest::TableInfoWindow(ui::FindControl(os::win32::FromHwnd(wnd)));
}

std::vector<String> LinesOf(const ui::TStrings& lines) {
  std::vector<String> out;
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.Strings(i));
  return out;
}

// The steps that pick `table` in the chooser with the keyboard and open its information window
// from the context menu's "Table Info..."; `window` receives the window once it shows.
void OpenTableInfo(std::vector<Step>& steps, const String& table, const String& caption,
                   std::shared_ptr<HWND> window) {
  auto index = std::make_shared<int>(-1);
  steps.push_back({"the user picks the table in the chooser with the keyboard", [table, index] {
                     const ViewerWindows w = Find();
                     const std::vector<String> items = ComboItems(w.combo);
                     const auto at = std::find(items.begin(), items.end(), table);
                     if (at == items.end()) throw Abort{"no " + U8(table) + " in the chooser"};
                     *index = static_cast<int>(at - items.begin());
                     const int current = static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0));
                     ::SetFocus(w.combo);
                     for (int i = current; i < *index; ++i) PostKey(w.combo, VK_DOWN);
                     for (int i = current; i > *index; --i) PostKey(w.combo, VK_UP);
                     return true;
                   }});
  steps.push_back({"its rows show; the user right-clicks the grid", [index] {
                     const ViewerWindows w = Find();
                     if (static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0)) != *index) return false;
                     if (!Contains(TextOf(w.status), u"Table: " + os::Utf8ToString(std::to_string(*index + 1)) + u"/"))
                       return false;
                     const GridWindows g = RequireGrid();
                     const LPARAM at = MAKELPARAM(40, 60);
                     ::PostMessageW(g.w.grid, WM_MOUSEMOVE, 0, at);
                     ::PostMessageW(g.w.grid, WM_RBUTTONDOWN, MK_RBUTTON, at);
                     ::PostMessageW(g.w.grid, WM_RBUTTONUP, 0, at);
                     return true;
                   }});
  steps.push_back({"the user presses the access letter of \"Table Info...\"", [] {
                     HWND wnd = PopupMenuWindow();
                     if (!wnd) return false;
                     const auto menu = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
                     if (!menu) throw Abort{"the menu window has no menu"};
                     const std::vector<String> captions = MenuCaptions(menu);
                     char16_t letter = 0;
                     for (const String& c : captions)
                       if (WithoutAmpersands(c) == u"Table Info...") letter = ui::AccelChar(c);
                     if (!letter) throw Abort{"no access letter on Table Info...: " + JoinCaptions(captions)};
                     const char16_t upper = letter >= u'a' && letter <= u'z' ? letter - 32 : letter;
                     ::PostMessageW(g_session->lister, WM_KEYDOWN, upper, 1);
                     return true;
                   }});
  steps.push_back({"the table information window shows, modal over the Lister", [caption, window] {
                     *window = VisibleTopLevel(nullptr, caption);
                     if (!*window) return false;
                     CHECK(!::IsWindowEnabled(g_session->lister) || ::GetForegroundWindow() == *window);
                     CHECK_MSG(TableInfoModel(*window).form != nullptr, "no table information window behind " + U8(caption));
                     return true;
                   }});
}

// The user clicks the tab of `page`, where the tab control shows it.
void ClickTab(const twtest::TableInfoWindow& f, ui::TTabSheet* page) {
  const std::vector<ui::TTabSheet*> tabbed = f.pcMain->TabbedPages();
  const auto at = std::find(tabbed.begin(), tabbed.end(), page);
  if (at == tabbed.end()) throw Abort{"no tab for " + U8(page->Caption())};
  HWND tabs = os::win32::ToHwnd(f.pcMain->Handle());
  CHECK_EQ(ClassOf(tabs), std::string("SysTabControl32"));
  RECT r{};
  if (!::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(at - tabbed.begin()), reinterpret_cast<LPARAM>(&r)))
    throw Abort{"the tab control has no rectangle for " + U8(page->Caption())};
  PostClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

twtest::TableInfoWindow RequireTableInfo(HWND wnd) {
  twtest::TableInfoWindow f = TableInfoModel(::IsWindow(wnd) ? wnd : nullptr);
  if (!f.form) throw Abort{"the table information window went away"};
  if (!f.missing.empty()) throw Abort{"the table information window has no " + f.missing};
  return f;
}

// One Esc only: a second one would reach the viewer's grid and close the Lister.
Step CloseTableInfoWithEsc(std::shared_ptr<HWND> window) {
  auto pressed = std::make_shared<bool>(false);
  return {"the user presses Esc; the window closes and the Lister is enabled again", [window, pressed] {
            if (!*pressed) {
              RequireTableInfo(*window);
              *pressed = true;
              PostKey(::GetFocus(), VK_ESCAPE);
              return false;
            }
            if (::IsWindow(*window) && ::IsWindowVisible(*window)) return false;
            return ::IsWindowEnabled(g_session->lister) != FALSE;
          }};
}

std::vector<Step> TableInfo() {
  std::vector<Step> steps{Opened()};
  auto window = std::make_shared<HWND>(nullptr);
  OpenTableInfo(steps, u"ORDERS", u"Table Info: ORDERS", window);
  steps.push_back({"the page \"Table\" lists the five fields under the database line", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     CHECK_EQ(f.pcMain->ActivePage(), f.tabTable);
                     CHECK(f.tabTableTriggers->TabVisible() && f.tabProcedures->TabVisible());
                     CHECK(!f.tabViewText->TabVisible());
                     CHECK_EQ(f.Grid->RowCount(), 6);
                     CHECK_EQ(U8(f.Grid->Cells(0, 0) + u"|" + f.Grid->Cells(1, 0)), std::string("Field|Data Type"));
                     CHECK_MSG(f.lblInfo->Caption().rfind(u"Server: ", 0) == 0, U8(f.lblInfo->Caption()));
                     CHECK_MSG(Contains(f.lblInfo->Caption(), u";   Tables: 4,  Views: 1,  System Tables: "),
                               U8(f.lblInfo->Caption()));
                     SaveScreenshotOf(*window, u"-table");
                     ClickTab(f, f.tabTableTriggers);
                     return true;
                   }});
  steps.push_back({"the page \"Table Triggers\" shows the trigger's type and source", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     if (f.pcMain->ActivePage() != f.tabTableTriggers) return false;
                     const std::vector<String> lines = LinesOf(*f.memoTableTriggers->Lines());
                     if (lines.empty()) return false;
                     CHECK_EQ(U8(f.lbxTableTriggers->Cells(0, 0)), std::string("ORDERS_BI"));
                     CHECK_EQ(U8(lines[0]), std::string("-- Trigger Type: BEFORE INSERT"));
                     CHECK_MSG(lines.size() > 3, std::to_string(lines.size()) + " lines");
                     SaveScreenshotOf(*window, u"-triggers");
                     ClickTab(f, f.tabProcedures);
                     return true;
                   }});
  steps.push_back({"the page \"DB Procedures\" shows the procedure's source", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     if (f.pcMain->ActivePage() != f.tabProcedures) return false;
                     const std::vector<String> lines = LinesOf(*f.memoProcedures->Lines());
                     if (lines.empty()) return false;
                     CHECK_EQ(U8(f.lbxProcedures->Cells(0, 0)), std::string("ORDER_TOTAL"));
                     SaveScreenshotOf(*window, u"-procedures");
                     return true;
                   }});
  steps.push_back(CloseTableInfoWithEsc(window));
  OpenTableInfo(steps, kView, u"View Info: " + kView, window);
  steps.push_back({"a view's first page reads \"View\"; the user shows \"View SQL\"", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     CHECK_EQ(U8(f.tabTable->Caption()), std::string("View"));
                     CHECK(f.tabViewText->TabVisible());
                     CHECK(!f.tabTableTriggers->TabVisible());
                     ClickTab(f, f.tabViewText);
                     return true;
                   }});
  steps.push_back({"the page \"View SQL\" shows the view's source", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     if (f.pcMain->ActivePage() != f.tabViewText) return false;
                     CHECK_MSG(f.memoViewSQL->Lines()->Count() > 0, "no view source");
                     SaveScreenshotOf(*window, u"-view");
                     return true;
                   }});
  steps.push_back(CloseTableInfoWithEsc(window));
  steps.push_back(Close());
  return steps;
}

// "open:PW", "refused:PW", "cancel", "escape", "limits"; an empty list for anything else.
std::vector<Step> Login(const String& answer) {
  const std::size_t colon = answer.find(u':');
  const String kind = answer.substr(0, colon);
  const String typed = colon == String::npos ? String() : answer.substr(colon + 1);
  if ((kind == u"open" || kind == u"refused") && colon != String::npos) {
    std::vector<Step> steps = {
        LoginAppears(),
        TypeIntoLogin("the user types a password", true, typed),
        LoginFieldHolds("the password field holds it", true, typed.substr(0, kMaxCredential)),
        PressInLogin("the user presses Enter", VK_RETURN),
    };
    if (kind == u"open") {
      steps.push_back(LoginOpened());
    } else {
      steps.push_back(RefusedBox());
      steps.push_back(NothingLoads(true));
    }
    steps.push_back(Close());
    return steps;
  }
  if (answer == u"cancel")
    return {LoginAppears(),
            TypeIntoLogin("the user types a user name", false, u"someone"),
            TypeIntoLogin("the user types a password", true, u"typed, then cancelled"),
            LoginFieldHolds("the password field holds it", true, u"typed, then cancelled"),
            ClickCancel(),
            NothingLoads(false),
            Close()};
  if (answer == u"escape")
    return {LoginAppears(),
            TypeIntoLogin("the user types a user name", false, u"someone else"),
            LoginFieldHolds("the user name field holds it", false, u"someone else"),
            PressInLogin("the user presses Esc", VK_ESCAPE),
            NothingLoads(false),
            Close()};
  if (answer == u"limits") {
    const String longUser = u"abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40
    const String longPassword = u"P4ss-w0rd/P4ss-w0rd/P4ss-w0rd/P4ss-w0rd/";
    const String user = u"J\u00fcrgen \u03a9\u03bc\u03ad\u03b3\u03b1 \u65e5\u672c";
    const String password = u"p\u00e4ssw\u00f6rd-\u20ac-\U0001D11E-\u00df";
    return {LoginAppears(),
            TypeIntoLogin("the user types 40 characters as user name", false, longUser),
            LoginFieldHolds("the user name field keeps 31 of them", false, longUser.substr(0, kMaxCredential)),
            TypeIntoLogin("the user types 40 characters as password", true, longPassword),
            LoginFieldHolds("the password field keeps 31 of them", true, longPassword.substr(0, kMaxCredential)),
            TypeIntoLogin("the user types a user name in other scripts", false, user),
            LoginFieldHolds("the user name field holds it", false, user),
            TypeIntoLogin("the user types a password in other scripts", true, password),
            LoginFieldHolds("the password field holds it", true, password),
            {"the dialog shows the typed name, the password as stars",
             [] {
               SaveScreenshotOf(RequireLogin().dialog, u"-typed");
               return true;
             }},
            AccelInLogin("the user presses Alt+U", u'u'),
            LoginFocusIn("the focus is in the user name field", false),
            AccelInLogin("the user presses Alt+P", u'p'),
            LoginFocusIn("the focus is in the password field", true),
            AccelInLogin("the user presses Alt+U", u'u'),
            LoginFocusIn("the focus is in the user name field", false),
            LoginFieldHolds("the user name field still holds the typed name", false, user),
            PressInLogin("the user presses Enter in the user name field", VK_RETURN),
            RefusedBox(),
            NothingLoads(true),
            Close()};
  }
  return {};
}

void CALLBACK Tick(HWND wnd, UINT, UINT_PTR, DWORD) {
  Journey& j = g_journey;
  if (j.running || j.done) return;
  if (j.next >= j.steps.size()) {
    // Every step ran; the Lister's window is to close now.
    if (::GetTickCount() - j.stepStarted > kStepTimeoutMs) {
      CHECK_MSG(false, "the Lister's window did not close");
      j.done = true;
      ::KillTimer(wnd, kJourneyTimer);
      ::DestroyWindow(g_session->lister);
    }
    return;
  }
  if (ErrorBox()) g_login.sawBox = true;
  j.running = true;
  const Step& step = j.steps[j.next];
  bool finished = false;
  try {
    finished = step.run();
  } catch (const Abort& abort) {
    j.running = false;
    CHECK_MSG(false, step.what + ": " + abort.why);
    j.done = true;
    ::KillTimer(wnd, kJourneyTimer);
    ::PostMessageW(g_session->lister, WM_CLOSE, 0, 0);
    return;
  } catch (const std::exception& e) {
    CHECK_MSG(false, step.what + ": " + e.what());
    finished = true;
  }
  j.running = false;
  if (finished) {
    std::printf("step: %s\n", step.what.c_str());
    std::fflush(stdout);
    ++j.next;
    j.stepStarted = ::GetTickCount();
  } else if (::GetTickCount() - j.stepStarted > kStepTimeoutMs) {
    CHECK_MSG(false, "timed out: " + step.what);
    j.done = true;
    ::KillTimer(wnd, kJourneyTimer);
    ::PostMessageW(g_session->lister, WM_CLOSE, 0, 0);
  }
}

// --- Record view -------------------------------------------------------------------------------

// A PNG of w x h RGB pixels: a red disc on white with a blue band across, compressed by zlib.
std::string MakePng(int w, int h) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back('\0');  // no filter
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 2, dy = y - h / 2;
      unsigned char r = 255, g = 255, b = 255;
      if (dx * dx + dy * dy < (h / 3) * (h / 3)) g = b = 0;
      if (y > h * 3 / 4 && y < h * 7 / 8) r = g = 0, b = 200;
      raw.push_back(static_cast<char>(r));
      raw.push_back(static_cast<char>(g));
      raw.push_back(static_cast<char>(b));
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  std::string png = "\x89PNG\r\n\x1A\n";
  auto chunk = [&](const char* type, const std::string& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(png, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string header;
  be32(header, static_cast<std::uint32_t>(w));
  be32(header, static_cast<std::uint32_t>(h));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", std::string());
  return png;
}

String Hex(const std::string& bytes) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  String out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

struct RecordViewWindows {
  HWND memo = nullptr, rich = nullptr, picture = nullptr;
};

BOOL CALLBACK CollectRecordChild(HWND wnd, LPARAM param) {
  auto* found = reinterpret_cast<RecordViewWindows*>(param);
  const std::string cls = ClassOf(wnd);
  if (cls == "Edit" && (::GetWindowLongPtrW(wnd, GWL_STYLE) & ES_MULTILINE)) found->memo = wnd;
  if (cls == "RICHEDIT50W" || cls == "RichEdit50W" || cls == "RichEdit20W") found->rich = wnd;
  if (dynamic_cast<grid::TDBImageEh*>(ui::FindControl(os::win32::FromHwnd(wnd)))) found->picture = wnd;
  return TRUE;
}

// Pixels of the picture's red and blue in a window.
int ColouredPixels(HWND wnd) {
  WindowPixels pixels;
  if (!ReadWindowPixels(wnd, pixels)) return -1;
  int n = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const COLORREF c = pixels.At(x, y);
      if ((GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80) ||
          (GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) > 150))
        ++n;
    }
  return n;
}

const String kLongText =
    u"A long text that does not fit on one line of the window, so the record view shows it in a "
    u"memo that wraps its words: the quick brown fox jumps over the lazy dog, again and again, "
    u"until the line is long enough.";
const String kRichText =
    u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs32 Plain, {\\b bold} and {\\i italic}"
    u"\\par Second paragraph}";

std::vector<Step> RecordView() {
  auto view = std::make_shared<HWND>(nullptr);
  return {
      Opened(),
      {"the user types a query of one row with a long text, rich text and a picture",
       [] {
         const ViewerWindows w = Find();
         TypeInto(w.edit, u"select 1 as ID, cast('" + kLongText + u"' as varchar(300)) as LONG_TEXT, cast('" +
                              kRichText + u"' as varchar(200)) as RTF_TEXT, cast(x'" + Hex(MakePng(160, 100)) +
                              u"' as blob sub_type binary) as PICTURE from rdb$database");
         ::PostMessageW(w.button, BM_CLICK, 0, 0);
         return true;
       }},
      {"its row shows; the user presses Enter in the grid",
       [] {
         const ViewerWindows w = Find();
         const String status = TextOf(w.status);
         if (!Contains(status, u"Records: 1/")) return false;
         CHECK_MSG(Contains(status, u"Fields: 4/"), U8(status));
         ::SetFocus(w.grid);
         PostKey(w.grid, VK_RETURN);
         return true;
       }},
      {"the record view shows the text in a memo, the rich text rendered and the picture drawn",
       [view] {
         *view = VisibleTopLevel(nullptr, u"Record View [1]");
         if (!*view) return false;
         RecordViewWindows found;
         ::EnumChildWindows(*view, CollectRecordChild, reinterpret_cast<LPARAM>(&found));
         SaveScreenshotOf(*view, u"-record");
         std::string classes;
         for (HWND c = ::GetWindow(*view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
           for (HWND d = ::GetWindow(c, GW_CHILD); d; d = ::GetWindow(d, GW_HWNDNEXT)) classes += ClassOf(d) + " ";
         CHECK_MSG(found.memo && found.rich && found.picture,
                   std::string("memo, rich edit and picture windows: ") + (found.memo ? "" : "no memo ") +
                       (found.rich ? "" : "no rich edit ") + (found.picture ? "" : "no picture ") + "among " + classes);
         if (!found.memo || !found.rich || !found.picture) throw Abort{"the record view lacks its controls"};
         CHECK_EQ(TextOf(found.memo), kLongText);
         const String rendered = TextOf(found.rich);
         std::printf("rich text: %s\n", U8(rendered).c_str());
         CHECK_MSG(Contains(rendered, u"bold") && !Contains(rendered, u"\\rtf"), U8(rendered));
         // The picture stands last: the fields scroll to their end.
         ::SendMessageW(::GetParent(found.picture), WM_VSCROLL, SB_BOTTOM, 0);
         ::UpdateWindow(*view);
         SaveScreenshotOf(*view, u"-record-end");
         const int coloured = ColouredPixels(found.picture);
         CHECK_MSG(coloured > 500, "coloured pixels in the picture: " + std::to_string(coloured));
         return true;
       }},
      {"the user presses Esc",
       [view] {
         HWND focus = ::GetFocus();
         CHECK_MSG(focus && ::GetAncestor(focus, GA_ROOT) == *view, "the focus is in " + U8(DescribeFocus()));
         PostKey(focus ? focus : *view, VK_ESCAPE);
         return true;
       }},
      {"the record view closes and the viewer stays",
       [] {
         if (VisibleTopLevel(nullptr, u"Record View [1]")) return false;
         CHECK(g_session->viewer && ::IsWindow(g_session->viewer));
         return true;
       }},
      Close(),
  };
}

}  // namespace

bool StartJourney(const os::String& name, Session& session, const Options& options) {
  g_session = &session;
  g_options = &options;
  if (name == u"browse")
    g_journey.steps = Browse();
  else if (name == u"query")
    g_journey.steps = Query();
  else if (name == u"escape")
    g_journey.steps = Escape();
  else if (name == u"filter")
    g_journey.steps = Filter();
  else if (name == u"sqlite")
    g_journey.steps = Sqlite();
  else if (name == u"export")
    g_journey.steps = Export();
  else if (name == u"strip")
    g_journey.steps = Strip();
  else if (name == u"menu")
    g_journey.steps = Menu();
  else if (name == u"find")
    g_journey.steps = FindDialog();
  else if (name == u"record")
    g_journey.steps = RecordView();
  else if (name == u"tableinfo")
    g_journey.steps = TableInfo();
  else if (name == u"login")
    g_journey.steps = Login(options.login);
  else
    return false;
  if (g_journey.steps.empty()) return false;
  if (name == u"login") {
    // The presets the dialog must show: the login of the settings file the viewer reads.
    const settings::TSetupData defaults = settings::SetDefaultSettings();
    const String file = settings::GetSettingsFileName();
    g_login.expectedUser = ReadSetting(file, u"User", defaults.User);
    g_login.expectedPassword = ReadSetting(file, u"Password", defaults.Password);
  }
  g_journey.stepStarted = ::GetTickCount();
  ::SetTimer(session.lister, kJourneyTimer, 100, Tick);
  return true;
}

int FinishJourney(Session& session) {
  CHECK_MSG(g_journey.next == g_journey.steps.size(),
            "ended at step " + std::to_string(g_journey.next) + " of " + std::to_string(g_journey.steps.size()));
  CHECK(session.closed);
  if (session.hadViewer) CHECK_MSG(session.viewerGoneOnClose, "the viewer's window outlived ListCloseWindow");
  if (g_options && (g_options->journey == u"escape" || g_options->journey == u"menu"))
    CHECK(session.closedByEscape);
  return twcheck::Finish();
}

}  // namespace lister
