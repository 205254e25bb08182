// Pop-up menus: a native menu built from the model's entries, shown where the model says and
// waited for; the model runs the chosen item's command itself.
#include "os/peer.h"
#include "os/win32/winapi.h"

namespace os {

// The command ids are the entries' ids plus one: TrackPopupMenu answers 0 for a cancelled menu.
// The menu needs a window of this thread to send its messages to; without the owner the active
// window serves.
int TrackPopupMenu(Handle owner, Point at, const std::vector<MenuEntry>& entries) {
  HWND wnd = IsWindow(owner) ? win32::ToHwnd(owner) : ::GetActiveWindow();
  if (!wnd || entries.empty()) return -1;
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return -1;
  for (const MenuEntry& e : entries) {
    if (e.separator) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (!e.enabled) flags |= MF_GRAYED;
    if (e.checked) flags |= MF_CHECKED;
    ::AppendMenuW(menu, flags, static_cast<UINT_PTR>(e.id) + 1, win32::W(e.caption));
  }
  const BOOL chosen =
      ::TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD |
                                   TPM_NONOTIFY,
                         at.x, at.y, wnd, nullptr);
  ::DestroyMenu(menu);
  return chosen > 0 ? static_cast<int>(chosen) - 1 : -1;
}

}  // namespace os
