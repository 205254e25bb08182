// The journeys of where windows open and how they follow a resize and a larger font:
//   placement  the table information window, the find dialog and the record view open in the
//              screen's centre; the database information box and the save dialog where the
//              system puts them, whole on the screen; in the record view the wheel scrolls the
//              fields with the focus in a one-line field and after a click on a label, and as
//              the window is widened and narrowed the fields keep their right margin and
//              "Close" stays in the middle (pictures of each)
//   fonts      the settings ask for a 14-point font and the table list: the list's rows are as
//              high as its font's lines, the top bar's controls as high as the font needs (a
//              picture of the viewer)
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "lister/steps.h"
#include "plugin/listplug.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace lister {
namespace {

std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top) + ")";
}

// The window's centre lies in the screen's centre (2 pixels of rounding), or, for a window
// larger than the screen, it starts at the screen's top-left corner.
void CheckCentred(HWND wnd, const std::string& what) {
  const RECT r = ScreenRect(wnd);
  const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
  const int dx = (r.left + r.right) / 2 - sw / 2, dy = (r.top + r.bottom) / 2 - sh / 2;
  const bool fits = r.right - r.left <= sw && r.bottom - r.top <= sh;
  std::printf("%s: %s on a screen of %dx%d\n", what.c_str(), Str(r).c_str(), sw, sh);
  if (fits)
    CHECK_MSG(std::abs(dx) <= 2 && std::abs(dy) <= 2,
              what + " at " + Str(r) + ": its centre is off by " + std::to_string(dx) + "," + std::to_string(dy));
  else
    CHECK_MSG(r.left >= 0 && r.top >= 0, what + " at " + Str(r));
}

// The window lies whole on the screen.
void CheckOnScreen(HWND wnd, const std::string& what) {
  const RECT r = ScreenRect(wnd);
  std::printf("%s: %s\n", what.c_str(), Str(r).c_str());
  CHECK_MSG(r.left >= 0 && r.top >= 0 && r.right <= ::GetSystemMetrics(SM_CXSCREEN) &&
                r.bottom <= ::GetSystemMetrics(SM_CYSCREEN),
            what + " at " + Str(r));
}

// A visible top-level window whose caption starts with `start`.
HWND VisibleTopLevelStarting(const String& start) {
  for (HWND wnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); wnd; wnd = ::GetWindow(wnd, GW_HWNDNEXT))
    if (::IsWindowVisible(wnd) && TextOf(wnd).rfind(start, 0) == 0) return wnd;
  return nullptr;
}

// The record view as its model holds it.
struct RecordViewModel {
  ui::TCustomForm* form = nullptr;
  ui::TScrollBox* box = nullptr;
  ui::TWinControl* panel = nullptr;
  ui::TButton* close = nullptr;
};

RecordViewModel ModelOf(HWND view) {
  RecordViewModel m;
  m.form = dynamic_cast<ui::TCustomForm*>(ui::FindControl(os::win32::FromHwnd(view)));
  if (!m.form) throw Abort{"the record view's window has no form"};
  m.box = dynamic_cast<ui::TScrollBox*>(m.form->FindComponent(u"scrollMain"));
  m.panel = dynamic_cast<ui::TWinControl*>(m.form->FindComponent(u"Panel1"));
  m.close = dynamic_cast<ui::TButton*>(m.form->FindComponent(u"Button1"));
  if (!m.box || !m.panel || !m.close) throw Abort{"the record view lacks its scroll box, panel or button"};
  return m;
}

// The value windows end 3 pixels inside the fields' area and "Close" stands in its panel's
// middle, as the windows show them.
void CheckRecordViewLayout(const RecordViewModel& m, const std::string& when) {
  RECT area{};
  ::GetClientRect(os::win32::ToHwnd(m.box->Handle()), &area);
  int wrong = 0;
  std::string first;
  for (int i = 0; i < m.box->ControlCount(); ++i) {
    auto* c = dynamic_cast<ui::TWinControl*>(m.box->Controls(i));
    if (!c || !c->HandleAllocated()) continue;
    RECT r = ScreenRect(os::win32::ToHwnd(c->Handle()));
    ::MapWindowPoints(nullptr, os::win32::ToHwnd(m.box->Handle()), reinterpret_cast<POINT*>(&r), 2);
    if (r.right != area.right - 3) {
      if (!wrong++) first = "a field ends at " + std::to_string(r.right) + " in " + std::to_string(area.right);
    }
  }
  CHECK_MSG(wrong == 0, when + ": " + std::to_string(wrong) + " fields out of place; " + first);
  RECT panel{};
  ::GetClientRect(os::win32::ToHwnd(m.panel->Handle()), &panel);
  RECT button = ScreenRect(os::win32::ToHwnd(m.close->Handle()));
  ::MapWindowPoints(nullptr, os::win32::ToHwnd(m.panel->Handle()), reinterpret_cast<POINT*>(&button), 2);
  const int off = (button.left + button.right) - panel.right;  // twice the distance of the centres
  std::printf("%s: Close at %s in a panel %ld wide\n", when.c_str(), Str(button).c_str(),
              static_cast<long>(panel.right));
  CHECK_MSG(std::abs(off) <= 2, when + ": Close at " + Str(button) + " in a panel " +
                                    std::to_string(panel.right) + " wide");
}

// A wheel notch towards the user, as the system sends it: to the window with the focus, at a
// point of the fields' area.
void WheelAtFocus(const RecordViewModel& m) {
  RECT box = ScreenRect(os::win32::ToHwnd(m.box->Handle()));
  const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
  ::SetCursorPos(x, y);
  ::PostMessageW(::GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(x, y));
}

String ManyFieldsQuery() {
  String sql = u"select 1 as F1";
  for (int i = 2; i <= 24; ++i) {
    const String n = os::Utf8ToString(std::to_string(i));
    sql += u", 'value " + n + u"' as F" + n;
  }
  return sql + u" from rdb$database";
}

}  // namespace

std::vector<Step> Placement(const Options&) {
  auto wnd = std::make_shared<HWND>(nullptr);
  auto position = std::make_shared<int>(0);
  auto size = std::make_shared<RECT>();
  return {
      Opened(),
      RightClickGrid(),
      ChooseFromMenu("the user chooses Table Info...", u"Table Info..."),
      {"the table information window opens in the screen's centre",
       [wnd] {
         *wnd = VisibleTopLevelStarting(u"Table Info");
         if (!*wnd) return false;
         CheckCentred(*wnd, "Table Info");
         ::RedrawWindow(*wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
         SaveScreenshotOf(nullptr, u"-tableinfo");
         PostKey(::GetFocus() ? ::GetFocus() : *wnd, VK_ESCAPE);
         return true;
       }},
      {"it closes; the user presses Ctrl+F in the grid",
       [wnd] {
         if (::IsWindow(*wnd) && ::IsWindowVisible(*wnd)) return false;
         const GridWindows g = RequireGrid();
         ::SetFocus(g.w.grid);
         HoldKeys({VK_CONTROL});
         PostKey(g.w.grid, 'F');
         return true;
       }},
      {"the find dialog opens in the screen's centre",
       [wnd] {
         ReleaseKeys();
         *wnd = VisibleTopLevel(nullptr, u"Find");
         if (!*wnd) return false;
         CheckCentred(*wnd, "Find");
         PostKey(::GetFocus() ? ::GetFocus() : *wnd, VK_ESCAPE);
         return true;
       }},
      {"it closes; the user runs a query of one row with 24 fields and presses Enter",
       [wnd] {
         if (::IsWindow(*wnd) && ::IsWindowVisible(*wnd)) return false;
         const ViewerWindows w = Find();
         TypeInto(w.edit, ManyFieldsQuery());
         ::PostMessageW(w.button, BM_CLICK, 0, 0);
         return true;
       }},
      {"its row shows; Enter in the grid",
       [] {
         const ViewerWindows w = Find();
         if (!Contains(TextOf(w.status), u"Fields: 24/")) return false;
         ::SetFocus(w.grid);
         PostKey(w.grid, VK_RETURN);
         return true;
       }},
      {"the record view opens in the screen's centre, its fields within its margin",
       [wnd, size] {
         *wnd = VisibleTopLevel(nullptr, u"Record View [1]");
         if (!*wnd) return false;
         CheckCentred(*wnd, "Record View");
         const RecordViewModel m = ModelOf(*wnd);
         CHECK(m.box->VertScrollBar.IsScrollBarVisible());
         CheckRecordViewLayout(m, "opened");
         *size = ScreenRect(*wnd);
         // The focus in the first one-line field.
         for (int i = 0; i < m.box->ControlCount(); ++i)
           if (auto* edit = dynamic_cast<ui::TEdit*>(m.box->Controls(i))) {
             ::SetFocus(os::win32::ToHwnd(edit->Handle()));
             break;
           }
         CHECK_MSG(ClassOf(::GetFocus()) == "Edit", "the focus is in " + U8(DescribeFocus()));
         WheelAtFocus(m);
         return true;
       }},
      {"the wheel with the focus in a one-line field scrolls the fields",
       [wnd, position] {
         const RecordViewModel m = ModelOf(*wnd);
         if (m.box->VertScrollBar.Position() == 0) return false;
         *position = m.box->VertScrollBar.Position();
         std::printf("wheel in a one-line field: the fields scrolled to %d\n", *position);
         // A click on the first label in view: no value control keeps the focus.
         for (int i = 0; i < m.box->ControlCount(); ++i) {
           auto* label = dynamic_cast<ui::TLabel*>(m.box->Controls(i));
           if (!label || label->Top() < 0) continue;
           PostClick(os::win32::ToHwnd(m.box->Handle()), label->Left() + 2, label->Top() + label->Height() / 2);
           break;
         }
         return true;
       }},
      {"after a click on a label the wheel scrolls the fields as well",
       [wnd] {
         const RecordViewModel m = ModelOf(*wnd);
         if (m.form->ActiveControl() != nullptr) return false;
         WheelAtFocus(m);
         return true;
       }},
      {"... they moved on",
       [wnd, position, size] {
         const RecordViewModel m = ModelOf(*wnd);
         if (m.box->VertScrollBar.Position() <= *position) return false;
         std::printf("wheel after a label click: the fields scrolled to %d\n", m.box->VertScrollBar.Position());
         // The user widens the window by 300 pixels.
         ::SetWindowPos(*wnd, nullptr, 0, 0, size->right - size->left + 300, size->bottom - size->top,
                        SWP_NOMOVE | SWP_NOZORDER);
         return true;
       }},
      {"widened: the fields keep their margin, Close stays in the middle",
       [wnd, size] {
         const RecordViewModel m = ModelOf(*wnd);
         CheckRecordViewLayout(m, "widened");
         ::RedrawWindow(*wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
         SaveScreenshotOf(*wnd, u"-record-wide");
         ::SetWindowPos(*wnd, nullptr, 0, 0, size->right - size->left - 300, size->bottom - size->top - 150,
                        SWP_NOMOVE | SWP_NOZORDER);
         return true;
       }},
      {"narrowed: the same; Esc closes the window",
       [wnd] {
         const RecordViewModel m = ModelOf(*wnd);
         CheckRecordViewLayout(m, "narrowed");
         ::RedrawWindow(*wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
         SaveScreenshotOf(*wnd, u"-record-narrow");
         PostKey(::GetFocus() ? ::GetFocus() : *wnd, VK_ESCAPE);
         return true;
       }},
      {"it closes; the user right-clicks the grid with Shift held",
       [wnd] {
         if (::IsWindow(*wnd) && ::IsWindowVisible(*wnd)) return false;
         const GridWindows g = RequireGrid();
         const ui::TRect cell = RecordCell(g.model, 0, 1);
         if (cell.Empty()) throw Abort{"the record's cell is not in view"};
         HoldKeys({VK_SHIFT});
         const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
         ::PostMessageW(g.w.grid, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, at);
         ::PostMessageW(g.w.grid, WM_RBUTTONUP, MK_SHIFT, at);
         return true;
       }},
      ChooseFromMenu("the user chooses Database Info...", u"Database Info..."),
      {"the database information box lies whole on the screen",
       [wnd] {
         ReleaseKeys();
         *wnd = VisibleTopLevel(u"#32770", u"Tarnwick");
         if (!*wnd) {
           // Whatever its caption: the box the viewer's window owns.
           HWND box = ::GetWindow(::GetDesktopWindow(), GW_CHILD);
           for (; box; box = ::GetWindow(box, GW_HWNDNEXT))
             if (ClassOf(box) == "#32770" && ::IsWindowVisible(box)) break;
           *wnd = box;
         }
         if (!*wnd) return false;
         CheckOnScreen(*wnd, "the database information box \"" + U8(TextOf(*wnd)) + "\"");
         SaveScreenshotOf(nullptr, u"-box");
         PostKey(::GetFocus() ? ::GetFocus() : *wnd, VK_RETURN);
         return true;
       }},
      {"it closes",
       [wnd] { return !(::IsWindow(*wnd) && ::IsWindowVisible(*wnd)); }},
      RightClickGrid(),
      ChooseFromMenu("the user chooses Export...", u"Export..."),
      {"the save dialog lies whole on the screen; Esc cancels it",
       [wnd] {
         *wnd = VisibleTopLevel(u"#32770", u"Save As");
         if (!*wnd) return false;
         CheckOnScreen(*wnd, "the save dialog");
         SaveScreenshotOf(nullptr, u"-save");
         ::PostMessageW(*wnd, WM_COMMAND, IDCANCEL, 0);
         return true;
       }},
      {"it closes",
       [wnd] { return !(::IsWindow(*wnd) && ::IsWindowVisible(*wnd)); }},
      Close(),
  };
}

std::vector<Step> Fonts(const Options&) {
  // The settings as the host hands them over: its own settings file, read when there is no
  // Tarnwick.ini beside the plug-in.
  WCHAR temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const String ini = FromW(temp) + u"tarnwick-fonts.ini";
  {
    const std::string text = "[Tarnwick]\r\nFontSize=14\r\nShowTablesPanel=1\r\n";
    HANDLE file = ::CreateFileW(W(ini), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
      ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      ::CloseHandle(file);
    }
    CHECK_MSG(written == text.size(), "cannot write " + U8(ini));
  }
  plugin::ListDefaultParamStruct params{};
  params.size = sizeof params;
  params.PluginInterfaceVersionLow = 50;
  params.PluginInterfaceVersionHi = 2;
  os::StringToAnsi(ini).copy(params.DefaultIniName, sizeof params.DefaultIniName - 1);
  ListSetDefaultParams(&params);
  ::DeleteFileW(W(ini));
  return {
      Opened(),
      {"the table list's rows are as high as its font's lines, the top bar follows the font",
       [] {
         const ViewerWindows w = Find();
         HWND list = nullptr;
         std::vector<HWND> all;
         ::EnumChildWindows(g_session->viewer, CollectAll, reinterpret_cast<LPARAM>(&all));
         for (HWND h : all)
           if (ClassOf(h) == "ListBox" && ::IsWindowVisible(h)) list = h;
         CHECK_MSG(list != nullptr, "no table list shows");
         if (!list) return true;
         HDC dc = ::GetDC(list);
         HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)));
         TEXTMETRICW tm{};
         ::GetTextMetricsW(dc, &tm);
         ::SelectObject(dc, old);
         ::ReleaseDC(list, dc);
         const int row = static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
         std::printf("table list: rows %d pixels high, its font's lines %ld\n", row, static_cast<long>(tm.tmHeight));
         CHECK_MSG(row >= tm.tmHeight && tm.tmHeight > 20,
                   "rows of " + std::to_string(row) + " pixels for lines of " + std::to_string(tm.tmHeight));
         RECT first{}, second{};
         ::SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
         ::SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
         CHECK_MSG(second.top >= first.bottom, "the rows overlap: " + Str(first) + " " + Str(second));
         // The Query button is as high as the query line; its caption against its width.
         const RECT button = ScreenRect(w.button), edit = ScreenRect(w.edit), combo = ScreenRect(w.combo);
         CHECK_EQ(button.bottom - button.top, edit.bottom - edit.top);
         HDC bdc = ::GetDC(w.button);
         HGDIOBJ bold = ::SelectObject(bdc, reinterpret_cast<HFONT>(::SendMessageW(w.button, WM_GETFONT, 0, 0)));
         SIZE caption{};
         ::GetTextExtentPoint32W(bdc, L"Query", 5, &caption);
         ::SelectObject(bdc, bold);
         ::ReleaseDC(w.button, bdc);
         std::printf("top bar: chooser %s, Query %s (caption %ld wide), query line %s\n", Str(combo).c_str(),
                     Str(button).c_str(), static_cast<long>(caption.cx), Str(edit).c_str());
         CHECK_MSG(edit.bottom - edit.top > tm.tmHeight, "the query line is lower than its font");
         PaintNow();
         SaveScreenshotOf(g_session->lister, u"");
         return true;
       }},
      Close(),
  };
}

}  // namespace lister
