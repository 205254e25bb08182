// The journeys of the context menu and the find dialog:
//   menu    a right click on the grid shows the context menu (a picture of the screen), read
//           back from the native menu; its "Close", chosen with its access letter, closes the
//           Lister as Esc does
//   find    Ctrl+F in the grid opens the find dialog; the typed text and Enter (Find Next) make
//           the cell holding it current (a picture of the screen); Esc closes the dialog and
//           leaves the viewer open with its usual selection drawing
#include "lister/steps.h"

#include <cstdio>

#include "grid/finddlg.h"
#include "ui/stdctrls.h"

namespace lister {

std::vector<Step> Menu(const Options&) {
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

std::vector<Step> FindDialog(const Options&) {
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

}  // namespace lister
