// The journey of the table information window:
//   tableinfo  the context menu's "Table Info..." opens the table information window for ORDERS
//           (pictures of its pages "Table", "Table Triggers" and "DB Procedures"), then for the
//           view (its page "View SQL"); Esc closes it each time
#include "lister/steps.h"

// After the Windows headers that steps.h brings: the tab control's messages.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/tableinfo_window.h"
#include "ui/comctrls.h"
#include "ui/stdctrls.h"

namespace lister {
namespace {

// The window's controls, found by their names; none when `wnd` is not the window.
twtest::TableInfoWindow TableInfoModel(HWND wnd) {
  return twtest::TableInfoWindow(ui::FindControl(os::win32::FromHwnd(wnd)));
}

// Copied into a vector so the steps can index the lines and count them.
std::vector<String> LinesOf(const ui::TStrings& lines) {
  std::vector<String> out;
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.Strings(i));
  return out;
}

// The steps that pick `table` in the chooser with the keyboard and open its information window
// from the context menu's "Table Info..."; `window` receives the window once it shows.
void OpenTableInfo(std::vector<Step>& steps, const String& table, const String& caption,
                   std::shared_ptr<HWND> window) {
  // Shared by the first two steps: the first works out the table's position in the chooser, and
  // the second waits until the combo's selection reaches that position.
  auto index = std::make_shared<int>(-1);
  steps.push_back({"the user picks the table in the chooser with the keyboard", [table, index] {
                     const ViewerWindows w = Find();
                     const std::vector<String> items = ComboItems(w.combo);
                     const auto at = std::find(items.begin(), items.end(), table);
                     if (at == items.end()) throw Abort{"no " + U8(table) + " in the chooser"};
                     *index = static_cast<int>(at - items.begin());
                     // One arrow key is posted for each position of distance: with current 0 and
                     // index 2, two VK_DOWN. With no selection, CB_GETCURSEL gives -1, so index +
                     // 1 downs are posted.
                     const int current = static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0));
                     ::SetFocus(w.combo);
                     for (int i = current; i < *index; ++i) PostKey(w.combo, VK_DOWN);
                     for (int i = current; i > *index; --i) PostKey(w.combo, VK_UP);
                     return true;
                   }});
  steps.push_back({"its rows show; the user right-clicks the grid", [index] {
                     const ViewerWindows w = Find();
                     if (static_cast<int>(::SendMessageW(w.combo, CB_GETCURSEL, 0, 0)) != *index) return false;
                     // The status bar counts tables from 1, so index 2 must read "Table: 3/". Both
                     // conditions must hold before the right click, so that the grid shows the new
                     // table.
                     if (!Contains(TextOf(w.status), u"Table: " + os::Utf8ToString(std::to_string(*index + 1)) + u"/"))
                       return false;
                     const GridWindows g = RequireGrid();
                     // Client coordinates in the grid; the mouse move comes first so the grid sees
                     // the cursor at the point where the right button goes down and up.
                     const LPARAM at = MAKELPARAM(40, 60);
                     ::PostMessageW(g.w.grid, WM_MOUSEMOVE, 0, at);
                     ::PostMessageW(g.w.grid, WM_RBUTTONDOWN, MK_RBUTTON, at);
                     ::PostMessageW(g.w.grid, WM_RBUTTONUP, 0, at);
                     return true;
                   }});
  steps.push_back({"the user presses the access letter of \"Table Info...\"", [] {
                     HWND wnd = PopupMenuWindow();
                     if (!wnd) return false;
                     // MN_GETHMENU asks the popup menu window for the menu it shows.
                     const auto menu = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
                     if (!menu) throw Abort{"the menu window has no menu"};
                     const std::vector<String> captions = MenuCaptions(menu);
                     char16_t letter = 0;
                     for (const String& c : captions)
                       if (WithoutAmpersands(c) == u"Table Info...") letter = ui::AccelChar(c);
                     if (!letter) throw Abort{"no access letter on Table Info...: " + JoinCaptions(captions)};
                     // WM_KEYDOWN carries a virtual-key code, and the codes for letter keys are
                     // the upper-case letters, so 'i' is sent as 'I'; the key goes to the Lister
                     // window, which has the menu open.
                     const char16_t upper = letter >= u'a' && letter <= u'z' ? letter - 32 : letter;
                     ::PostMessageW(g_session->lister, WM_KEYDOWN, upper, 1);
                     return true;
                   }});
  steps.push_back({"the table information window shows, modal over the Lister", [caption, window] {
                     *window = VisibleTopLevel(nullptr, caption);
                     if (!*window) return false;
                     // Modal: either the Lister is disabled or the new window holds the
                     // foreground.
                     CHECK(!::IsWindowEnabled(g_session->lister) || ::GetForegroundWindow() == *window);
                     CHECK_MSG(TableInfoModel(*window).form != nullptr, "no table information window behind " + U8(caption));
                     return true;
                   }});
}

// The user clicks the tab of `page`, where the tab control shows it.
void ClickTab(const twtest::TableInfoWindow& f, ui::TTabSheet* page) {
  // The index in the tab control is the page's position among the pages that have tabs, not among
  // all pages.
  const std::vector<ui::TTabSheet*> tabbed = f.pcMain->TabbedPages();
  const auto at = std::find(tabbed.begin(), tabbed.end(), page);
  if (at == tabbed.end()) throw Abort{"no tab for " + U8(page->Caption())};
  HWND tabs = os::win32::ToHwnd(f.pcMain->Handle());
  CHECK_EQ(ClassOf(tabs), std::string("SysTabControl32"));
  RECT r{};
  if (!::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(at - tabbed.begin()), reinterpret_cast<LPARAM>(&r)))
    throw Abort{"the tab control has no rectangle for " + U8(page->Caption())};
  // The click lands at the centre of the tab's rectangle.
  PostClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

twtest::TableInfoWindow RequireTableInfo(HWND wnd) {
  // A handle that no longer names a window is turned into null, so the form comes back null and
  // the journey aborts rather than using a window that has gone.
  twtest::TableInfoWindow f = TableInfoModel(::IsWindow(wnd) ? wnd : nullptr);
  if (!f.form) throw Abort{"the table information window went away"};
  // missing names the controls that were not found by name.
  if (!f.missing.empty()) throw Abort{"the table information window has no " + f.missing};
  return f;
}

// One Esc only: a second one would reach the viewer's grid and close the Lister.
Step CloseTableInfoWithEsc(std::shared_ptr<HWND> window) {
  // The first call posts a single Esc and returns false; each later call only waits until the
  // window is hidden and the Lister is enabled again, so a repeated call never sends a second Esc.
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

}  // namespace

std::vector<Step> TableInfo(const Options&) {
  std::vector<Step> steps{Opened()};
  // One handle serves both rounds: the second OpenTableInfo overwrites it with the view's window.
  auto window = std::make_shared<HWND>(nullptr);
  OpenTableInfo(steps, u"ORDERS", u"Table Info: ORDERS", window);
  steps.push_back({"the page \"Table\" lists the five fields under the database line", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     // A table's window opens on the page "Table", with the trigger and procedure
                     // tabs shown and "View SQL" hidden.
                     CHECK_EQ(f.pcMain->ActivePage(), f.tabTable);
                     CHECK(f.tabTableTriggers->TabVisible() && f.tabProcedures->TabVisible());
                     CHECK(!f.tabViewText->TabVisible());
                     // One header row plus the five fields of ORDERS.
                     CHECK_EQ(f.Grid->RowCount(), 6);
                     CHECK_EQ(U8(f.Grid->Cells(0, 0) + u"|" + f.Grid->Cells(1, 0)), std::string("Field|Data Type"));
                     CHECK_MSG(f.lblInfo->Caption().rfind(u"Server: ", 0) == 0, U8(f.lblInfo->Caption()));
                     CHECK_MSG(Contains(f.lblInfo->Caption(), u";   Tables: 4,  Views: 1,  System Tables: "),
                               U8(f.lblInfo->Caption()));
                     SaveScreenshotOf(*window, u"-table");
                     // The click ends this step; the next one waits until the tab control has
                     // switched pages.
                     ClickTab(f, f.tabTableTriggers);
                     return true;
                   }});
  steps.push_back({"the page \"Table Triggers\" shows the trigger's type and source", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     // A false return means the page has not switched yet or its memo is still
                     // empty.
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
  // The second round opens the view's window, whose caption starts with "View Info: " instead of
  // "Table Info: ".
  OpenTableInfo(steps, kView, u"View Info: " + kView, window);
  steps.push_back({"a view's first page reads \"View\"; the user shows \"View SQL\"", [window] {
                     const twtest::TableInfoWindow f = RequireTableInfo(*window);
                     // For a view, the first page carries the caption "View", the SQL tab shows
                     // and the trigger tab is hidden.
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
  // The second window is closed with a single Esc as well, before Close ends the journey.
  steps.push_back(CloseTableInfoWithEsc(window));
  steps.push_back(Close());
  return steps;
}

}  // namespace lister
