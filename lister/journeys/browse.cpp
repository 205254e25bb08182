// The journeys of plain viewing:
//   browse  the database opens and lists its tables; picking another table shows its rows and
//           the status line follows
//   query   a typed query shows its rows; a bad one shows the "Tarnwick Error" box, which is
//           read and closed
//   escape  Esc in the grid closes the Lister, and the viewer with it
#include "lister/steps.h"

#include <algorithm>
#include <cstdio>

namespace lister {

// `chosen` is shared by two steps that run on different ticks. Each lambda holds a copy of the
// pointer, so the string lives on after Browse returns.
std::vector<Step> Browse(const Options&) {
  auto chosen = std::make_shared<String>();
  return {
      Opened(),
      {"the tables are listed, the first one open",
       [] {
         const ViewerWindows w = Find();
         const std::vector<String> items = ComboItems(w.combo);
         CHECK_MSG(items.size() >= 5, std::to_string(items.size()) + " items");
         // A short list is recorded as a failure. The step still finishes, so the indexing below
         // never runs past the end.
         if (items.size() < 5) return true;
         // User tables first, then the view, then the system tables.
         std::vector<String> user(items.begin(), items.begin() + 4);
         // The four user tables are sorted, so the check does not depend on the order they are
         // listed in.
         std::sort(user.begin(), user.end());
         CHECK_EQ(U8(user[0] + u" " + user[1] + u" " + user[2] + u" " + user[3]),
                  std::string("CUSTOMERS ORDERS ORDER_LINES PRODUCTS"));
         CHECK_EQ(items[4], kView);
         // System tables follow when the settings show them.
         for (std::size_t i = 5; i < items.size(); ++i)
           CHECK_MSG(items[i].find(u'$') != String::npos, U8(items[i]));
         CHECK_EQ(static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0)), 0);
         // kTables.at throws on a name it does not hold. Tick catches that as a std::exception,
         // records a failure and moves on to the next step.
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
         // Posting returns at once. The next step, on later ticks, waits for the result.
         PostKey(w.combo, VK_DOWN);
         return true;
       }},
      {"its rows show and the status line follows",
       [chosen] {
         const ViewerWindows w = Find();
         const String status = TextOf(w.status);
         // Returns false until the status reads table 2, counted from 1. Tick retries the step
         // until it does, or for up to ten seconds.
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

std::vector<Step> Query(const Options&) {
  auto before = std::make_shared<String>();
  return {
      Opened(),
      TypeQuery("the user types a query and presses the Query button",
                u"select ID, NAME from CUSTOMERS where CITY = 'Lisbon'"),
      {"its rows show",
       [] {
         const ViewerWindows w = Find();
         // Returns false while ShowsRecords fails, so that Tick polls the step again.
         if (!ShowsRecords(w, 3, 2)) return false;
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
         // The box must be owned by the Lister's window, not by the viewer or the desktop.
         CHECK_EQ(::GetWindow(box, GW_OWNER), g_session->lister);
         if (!g_options->screenshot.empty()) {
           String path = g_options->screenshot;
           const std::size_t dot = path.rfind(u'.');
           // Puts "-error" before the extension: "shot.png" becomes "shot-error.png", and a path
           // without a dot simply ends in "-error".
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
         // A modal box disables its owner while it is shown, so this checks that the Lister was
         // enabled again.
         CHECK(::IsWindowEnabled(g_session->lister));
         return true;
       }},
      Close(),
  };
}

std::vector<Step> Escape(const Options&) {
  return {
      Opened(),
      {"the user presses Esc in the grid",
       [] {
         const ViewerWindows w = Find();
         ::SetFocus(w.grid);
         // PostKey targets whatever has the focus, so the focus is checked first.
         CHECK_EQ(::GetFocus(), w.grid);
         PostKey(::GetFocus(), VK_ESCAPE);
         return true;
       }},
  };
}

}  // namespace lister
