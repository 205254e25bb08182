// The journeys of a viewer's end:
//   destroy  the Lister destroys the viewer's window itself, without ListCloseWindow (as a host
//            may when it closes in a hurry): nothing crashes, no window of the viewer is left
//            in the Lister's, and the next ListLoadW into the same Lister window opens the
//            database again with its first table on show
#include "lister/steps.h"
#include "plugin/listplug.h"

namespace lister {

namespace {

int ChildWindows(HWND parent) {
  std::vector<HWND> all;
  ::EnumChildWindows(parent, CollectAll, reinterpret_cast<LPARAM>(&all));
  return static_cast<int>(all.size());
}

}  // namespace

std::vector<Step> Destroy(const Options&) {
  return {
      Opened(),
      {"the Lister destroys the viewer's window without calling ListCloseWindow",
       [] {
         HWND viewer = g_session->viewer;
         if (!viewer) throw Abort{"no viewer to destroy"};
         CHECK_MSG(ChildWindows(g_session->lister) > 5, "the viewer's windows are not there");
         ::DestroyWindow(viewer);
         // The host regards the viewer as gone: it calls nothing more for that window.
         g_session->viewer = nullptr;
         CHECK(!::IsWindow(viewer));
         CHECK_EQ(ChildWindows(g_session->lister), 0);
         CHECK(::IsWindow(g_session->lister));
         return true;
       }},
      {"the Lister loads the database again into the same window",
       [] {
         String file = g_options->file;
         HWND viewer = static_cast<HWND>(ListLoadW(g_session->lister, file.data(), 0));
         CHECK_MSG(viewer != nullptr, "ListLoadW returned no window the second time");
         if (!viewer) throw Abort{"the second load failed"};
         g_session->viewer = viewer;
         RECT client{};
         ::GetClientRect(g_session->lister, &client);
         ::MoveWindow(viewer, 0, 0, client.right, client.bottom, TRUE);
         return true;
       }},
      {"the new viewer shows the first table with its status line",
       [] {
         const ViewerWindows w = Find();
         if (!w.status || !w.combo) return false;
         const std::vector<String> items = ComboItems(w.combo);
         if (items.empty()) return false;
         CheckStatusFor(TextOf(w.status), 0, static_cast<int>(items.size()), kTables.at(items[0]));
         CHECK_MSG(DarkPixels(w.grid) > 200, "dark pixels in the grid: " + std::to_string(DarkPixels(w.grid)));
         SaveScreenshot();
         return true;
       }},
      Close(),
  };
}

}  // namespace lister
