// Scripted user sessions against the sample database (lister/sample.sql), driven with window
// messages the way a user's keys and clicks arrive, and read back with WM_GETTEXT and the
// controls' own messages:
//   browse  the database opens and lists its tables; picking another table shows its rows and
//           the status line follows
//   query   a typed query shows its rows; a bad one shows the "Tarnwick Error" box, which is
//           read and closed
//   escape  Esc in the grid closes the Lister, and the viewer with it
// The steps run from a timer of the Lister's window, which the message loops of modal windows
// (the error box) dispatch as well. A step returns false while what it waits for has not
// happened yet; after ten seconds it fails and the journey ends.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "lister/capture.h"
#include "lister/lister.h"
#include "tests/win/check.h"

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
  const char* what;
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

// --- The journeys ------------------------------------------------------------------------------

Step Opened() {
  return {"the database opens in the viewer", [] {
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
         String text;
         for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
           if (ClassOf(c) == "Static") text += TextOf(c);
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
  j.running = true;
  const Step& step = j.steps[j.next];
  bool finished = false;
  try {
    finished = step.run();
  } catch (const std::exception& e) {
    CHECK_MSG(false, std::string(step.what) + ": " + e.what());
    finished = true;
  }
  j.running = false;
  if (finished) {
    std::printf("step: %s\n", step.what);
    std::fflush(stdout);
    ++j.next;
    j.stepStarted = ::GetTickCount();
  } else if (::GetTickCount() - j.stepStarted > kStepTimeoutMs) {
    CHECK_MSG(false, std::string("timed out: ") + step.what);
    j.done = true;
    ::KillTimer(wnd, kJourneyTimer);
    ::PostMessageW(g_session->lister, WM_CLOSE, 0, 0);
  }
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
  else
    return false;
  g_journey.stepStarted = ::GetTickCount();
  ::SetTimer(session.lister, kJourneyTimer, 100, Tick);
  return true;
}

int FinishJourney(Session& session) {
  CHECK_MSG(g_journey.next == g_journey.steps.size(),
            "ended at step " + std::to_string(g_journey.next) + " of " + std::to_string(g_journey.steps.size()));
  CHECK(session.closed);
  CHECK_MSG(session.viewerGoneOnClose, "the viewer's window outlived ListCloseWindow");
  if (g_options && g_options->journey == u"escape") CHECK(session.closedByEscape);
  return twcheck::Finish();
}

}  // namespace lister
