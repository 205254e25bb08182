// Windows and messages, keyboard state, focus, the screen cursor and message boxes, each a thin
// call of the Windows function it is named after.
#include "os/peer.h"
#include "os/win32/control.h"
#include "os/win32/winapi.h"

namespace os {

using win32::FromHwnd;
using win32::ToHwnd;
using win32::W;

// --- Windows and messages ---------------------------------------------------------------------

bool IsWindow(Handle wnd) { return wnd != 0 && ::IsWindow(ToHwnd(wnd)) != FALSE; }

// Windows' own GetParent: for a pop-up window it gives the owner, for a top-level window
// without an owner 0.
Handle GetParent(Handle wnd) { return FromHwnd(::GetParent(ToHwnd(wnd))); }

LParam GetWindowLongPtr(Handle wnd, int index) {
  return static_cast<LParam>(::GetWindowLongPtrW(ToHwnd(wnd), index));
}

LParam SetWindowLongPtr(Handle wnd, int index, LParam value) {
  return static_cast<LParam>(::SetWindowLongPtrW(ToHwnd(wnd), index, value));
}

void ProcessPaintMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
    const BOOL got = ::GetMessageW(&msg, nullptr, WM_PAINT, WM_PAINT);
    if (got == -1) return;
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::DispatchMessageW(&msg);
  }
}

LResult CallWindowProc(WndProc proc, Handle wnd, unsigned msg, WParam wp, LParam lp) {
  return ::CallWindowProcW(win32::ToWndProc(proc), ToHwnd(wnd), msg, wp, lp);
}

LResult SendMessage(Handle wnd, unsigned msg, WParam wp, LParam lp) {
  return ::SendMessageW(ToHwnd(wnd), msg, wp, lp);
}

bool PostMessage(Handle wnd, unsigned msg, WParam wp, LParam lp) {
  return ::PostMessageW(ToHwnd(wnd), msg, wp, lp) != FALSE;
}

bool DestroyWindow(Handle wnd) { return ::DestroyWindow(ToHwnd(wnd)) != FALSE; }

// --- Keyboard, focus ----------------------------------------------------------------------------

short GetKeyState(int vk) { return ::GetKeyState(vk); }

Handle GetFocus() { return FromHwnd(::GetFocus()); }

void SetFocus(Handle wnd) { ::SetFocus(ToHwnd(wnd)); }

// --- The screen cursor -------------------------------------------------------------------------

namespace {
Cursor g_screenCursor = Cursor::Default;
}  // namespace

HCURSOR win32::CursorHandle(Cursor cursor) {
  switch (cursor) {
    case Cursor::HourGlass: return ::LoadCursorW(nullptr, IDC_WAIT);
    case Cursor::HandPoint: return ::LoadCursorW(nullptr, IDC_HAND);
    case Cursor::SizeWE: return ::LoadCursorW(nullptr, IDC_SIZEWE);
    case Cursor::IBeam: return ::LoadCursorW(nullptr, IDC_IBEAM);
    case Cursor::Default: break;
  }
  return ::LoadCursorW(nullptr, IDC_ARROW);
}

Cursor win32::ScreenCursor() { return g_screenCursor; }

bool win32::ApplyScreenCursor() {
  if (g_screenCursor == Cursor::Default) return false;
  ::SetCursor(CursorHandle(g_screenCursor));
  return true;
}

// The new cursor shows at once, not only at the next mouse move. Going back to the default,
// the window under the mouse is asked for its own cursor the way Windows asks it after a
// move; a window of another thread is left alone, it sets its cursor itself.
void SetCursor(Cursor cursor) {
  g_screenCursor = cursor;
  if (win32::ApplyScreenCursor()) return;
  POINT pt;
  if (!::GetCursorPos(&pt)) return;
  HWND under = ::WindowFromPoint(pt);
  if (!under || ::GetWindowThreadProcessId(under, nullptr) != ::GetCurrentThreadId()) return;
  const LRESULT hit = ::SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

// --- Message boxes -------------------------------------------------------------------------------

// An owner that is no window (closed meanwhile) would make the box fail; it is shown without
// one instead, so that the user still reads the message.
int MessageBox(Handle owner, const String& text, const String& caption, unsigned flags) {
  HWND ownerWnd = IsWindow(owner) ? ToHwnd(owner) : nullptr;
  return ::MessageBoxW(ownerWnd, W(text), W(caption), flags);
}

}  // namespace os

namespace os {

// --- Window geometry ---------------------------------------------------------------------------

Point GetCursorPos() {
  POINT p{};
  ::GetCursorPos(&p);
  return Point{p.x, p.y};
}

Point ClientToScreen(Handle wnd, Point at) {
  POINT p{at.x, at.y};
  ::ClientToScreen(ToHwnd(wnd), &p);
  return Point{p.x, p.y};
}

// Windows' own measure of the frame (borders, caption, client edge) at the screen's metrics.
Rect WindowFrame(const WindowStyle& style) {
  const win32::NativeStyles native = win32::StylesOf(style);
  RECT r{0, 0, 0, 0};
  ::AdjustWindowRectEx(&r, native.style, FALSE, native.exStyle);
  return Rect{-r.left, -r.top, r.right, r.bottom};
}

}  // namespace os
