// The helpers that the journeys share (see steps.h).
#include "lister/steps.h"

#include <cstdio>

#include "ui/forms.h"

namespace lister {

Session* g_session = nullptr;
const Options* g_options = nullptr;

const std::map<String, TableShape> kTables = {
    {u"CUSTOMERS", {12, 6}}, {u"PRODUCTS", {10, 5}}, {u"ORDERS", {15, 5}}, {u"ORDER_LINES", {20, 5}}};
const String kView = u"OPEN_ORDERS";
const String kBoxCaption = u"Tarnwick";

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
int PixelsWhere(HWND wnd, const std::function<bool(COLORREF)>& counts) {
  WindowPixels pixels;
  if (!ReadWindowPixels(wnd, pixels)) return -1;
  int n = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if (counts(pixels.At(x, y))) ++n;
  return n;
}

int DarkPixels(HWND wnd) {
  return PixelsWhere(wnd, [](COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; });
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

Step TypeQuery(const std::string& what, const String& sql) {
  return {what, [sql] {
            const ViewerWindows w = Find();
            TypeInto(w.edit, sql);
            ::PostMessageW(w.button, BM_CLICK, 0, 0);
            return true;
          }};
}

Step Close() {
  return {"the Lister closes", [] {
            ::PostMessageW(g_session->lister, WM_CLOSE, 0, 0);
            return true;
          }};
}

// The grid's model behind its window, found through the library the Lister links; it tells
// where the filter cells, titles and data cells lie and what the rows hold, so that the clicks
// land where a user's would.
grid::TCustomDBGridEh* GridModel(HWND wnd) {
  return wnd ? dynamic_cast<grid::TCustomDBGridEh*>(ui::FindControl(os::win32::FromHwnd(wnd))) : nullptr;
}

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

bool ShowsRecords(const ViewerWindows& w, int records, int fields) {
  const String status = TextOf(w.status);
  if (!Contains(status, u"Records: " + os::Utf8ToString(std::to_string(records)) + u"/")) return false;
  CHECK_MSG(Contains(status, u"Fields: " + os::Utf8ToString(std::to_string(fields)) + u"/"), U8(status));
  return true;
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

HWND VisibleTopLevel(const char16_t* cls, const String& caption) {
  HWND wnd = ::FindWindowW(cls ? W(cls) : nullptr, W(caption));
  return wnd && ::IsWindowVisible(wnd) ? wnd : nullptr;
}

HWND ErrorBox() { return VisibleTopLevel(u"#32770", kBoxCaption); }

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

}  // namespace lister
