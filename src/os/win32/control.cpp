#include "os/win32/control.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace os::win32 {
namespace {

std::unordered_map<HWND, WinControl*>& Peers() {
  static auto* peers = new std::unordered_map<HWND, WinControl*>();
  return *peers;
}

WinControl* FindPeer(HWND wnd) {
  auto& peers = Peers();
  auto it = peers.find(wnd);
  return it == peers.end() ? nullptr : it->second;
}

LRESULT CALLBACK PeerWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    WinControl* peer = FindPeer(wnd);
    // Messages of the creation, before the peer holds the window.
    if (!peer) return ::DefWindowProcW(wnd, msg, wp, lp);
    return peer->Dispatch(msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

constexpr char16_t kOwnClass[] = u"TarnwickWindow";
bool g_classRegistered = false;

// The class of the windows the model paints. Double clicks are reported (the model has
// OnDblClick); no class cursor and no background brush: WM_SETCURSOR and WM_PAINT do both. A
// class of the same name left behind by an earlier load of the library (at another address) is
// replaced.
const WCHAR* OwnClass() {
  if (!g_classRegistered) {
    HINSTANCE module = LibraryModule();
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(module, W(kOwnClass), &existing) && existing.lpfnWndProc != PeerWndProc)
      ::UnregisterClassW(W(kOwnClass), module);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PeerWndProc;
    wc.hInstance = module;
    wc.lpszClassName = W(kOwnClass);
    if (::RegisterClassExW(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
      g_classRegistered = true;
  }
  return W(kOwnClass);
}

}  // namespace

NativeStyles StylesOf(const WindowStyle& s) {
  NativeStyles n;
  // A window of its own is a pop-up, save a sizeable one, which is an overlapped window.
  if (s.child)
    n.style |= WS_CHILD;
  else if (s.frame != FrameKind::Sizeable)
    n.style |= WS_POPUP;
  switch (s.frame) {
    case FrameKind::None: break;
    case FrameKind::Single: n.style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case FrameKind::Sizeable:
      n.style |= WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
      break;
    case FrameKind::Dialog:
      n.style |= WS_CAPTION | WS_SYSMENU;
      n.exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (s.maximized) n.style |= WS_MAXIMIZE;
  if (s.tabStop) n.style |= WS_TABSTOP;
  if (s.clipSiblings) n.style |= WS_CLIPSIBLINGS;
  if (s.clipChildren) n.style |= WS_CLIPCHILDREN;
  if (s.vScroll) n.style |= WS_VSCROLL;
  if (s.hScroll) n.style |= WS_HSCROLL;
  if (s.controlParent) n.exStyle |= WS_EX_CONTROLPARENT;
  if (s.sunkenEdge) n.exStyle |= WS_EX_CLIENTEDGE;
  return n;
}

void UnregisterClasses() {
  if (!g_classRegistered) return;
  ::UnregisterClassW(W(kOwnClass), LibraryModule());
  g_classRegistered = false;
}

WinControl::~WinControl() {
  *alive_ = false;
  if (hwnd_) {
    // The model let go of the window: it is destroyed, its WM_DESTROY still reaching the
    // model's procedure; WM_NCDESTROY forgets it.
    destroying_ = true;
    ::DestroyWindow(hwnd_);
    if (hwnd_) {  // not destroyed (another thread's window?): at least forget it
      Peers().erase(hwnd_);
      if (!own_ && ::IsWindow(hwnd_))
        ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
      hwnd_ = nullptr;
    }
  }
  if (bgBrush_) ::DeleteObject(bgBrush_);
}

void WinControl::Create(const CreateArgs& args, const NativeClass& nativeClass) {
  own_ = nativeClass.name == nullptr;
  const NativeStyles styles = StylesOf(args.style);
  DWORD style = (styles.style | nativeClass.style) & ~static_cast<DWORD>(WS_VISIBLE);  // shown when the model says
  const DWORD exStyle = styles.exStyle;
  const WCHAR* cls = nativeClass.name;
  if (own_) {
    cls = OwnClass();
    // Containers do not paint over their child windows.
    style |= WS_CLIPCHILDREN;
  }
  HWND parent = ToHwnd(args.parent);
  if (args.parent && !::IsWindow(parent)) throw std::runtime_error("The parent window does not exist");
  if (!(style & WS_CHILD)) {
    // A top-level window (a dialog) is owned by the window the user works in, so that it stays
    // in front of it and goes with it.
    HWND owner = parent ? ::GetAncestor(parent, GA_ROOT) : ::GetActiveWindow();
    parent = owner;
  } else if (!parent) {
    throw std::runtime_error("A child window needs a parent window");
  }
  const Rect& b = args.bounds;
  hwnd_ = ::CreateWindowExW(exStyle, cls, W(args.text), style, b.left, b.top, b.Width(), b.Height(),
                            parent, nullptr, LibraryModule(), nullptr);
  if (!hwnd_) throw std::runtime_error("Cannot create a window");
  bounds_ = b;
  Peers()[hwnd_] = this;
  if (!own_) {
    classProc_ = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd_, GWLP_WNDPROC));
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PeerWndProc));
  }
  Created();
  // A maximised window took its parent's client area at once.
  if (style & WS_MAXIMIZE) {
    const Rect place = PlaceInParent();
    if (!(place == b)) sink_->PeerResized(place);
  }
}

void WinControl::Bounds(const Rect& r) {
  if (!hwnd_) return;
  // A maximised window keeps the place its parent gives it.
  if (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_MAXIMIZE) return;
  bounds_ = r;
  MoveTo(r);
}

void WinControl::Visible(bool visible) {
  if (!hwnd_) return;
  const bool topLevel = !(::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD);
  ::ShowWindow(hwnd_, visible ? (topLevel ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
}

void WinControl::Enabled(bool enabled) {
  if (hwnd_) ::EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void WinControl::Text(const String& text) {
  if (!hwnd_) return;
  Silent silent(this);
  ::SetWindowTextW(hwnd_, W(text));
}

void WinControl::Font(const FontSpec& font) {
  font_ = font;
  if (!hwnd_) return;
  if (!own_) {
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font)), TRUE);
    FontApplied();
  }
  ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void WinControl::Colour(Color color) {
  color_ = color;
  if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void WinControl::Invalidated() {
  if (hwnd_) ::InvalidateRect(hwnd_, nullptr, own_ ? FALSE : TRUE);
}

void WinControl::ScrollInfo(bool vertical, int min, int max, int page, int pos) {
  if (!hwnd_) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // The vertical bar stays, disabled, when there is nothing to scroll: the model lays its
  // cells out beside it whatever the range.
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (vertical ? SIF_DISABLENOSCROLL : 0u);
  si.nMin = min;
  si.nMax = max;
  si.nPage = page > 0 ? static_cast<UINT>(page) : 0;
  si.nPos = pos;
  ::SetScrollInfo(hwnd_, vertical ? SB_VERT : SB_HORZ, &si, TRUE);
}

void WinControl::ScrollBarShown(bool vertical, bool show) {
  if (hwnd_) ::ShowScrollBar(hwnd_, vertical ? SB_VERT : SB_HORZ, show ? TRUE : FALSE);
}

bool WinControl::ScrollTrackPos(bool vertical, int& pos) {
  if (!hwnd_) return false;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_TRACKPOS;
  if (!::GetScrollInfo(hwnd_, vertical ? SB_VERT : SB_HORZ, &si)) return false;
  pos = si.nTrackPos;
  return true;
}

String WinControl::WindowText() const {
  const int n = ::GetWindowTextLengthW(hwnd_);
  String text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
  const int got = ::GetWindowTextW(hwnd_, W(text.data()), n + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void WinControl::MoveTo(const Rect& r) {
  const int height = WindowHeight(r);
  inMove_ = true;
  ::MoveWindow(hwnd_, r.left, r.top, r.Width(), height, TRUE);
  inMove_ = false;
}

// The window's place in its parent's client area (on the screen for a top-level window).
Rect WinControl::PlaceInParent() const {
  RECT r{};
  ::GetWindowRect(hwnd_, &r);
  if (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD)
    ::MapWindowPoints(nullptr, ::GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return Rect{r.left, r.top, r.right, r.bottom};
}

LResult WinControl::Default(unsigned msg, WParam wp, LParam lp) {
  if (!hwnd_) return 0;
  switch (msg) {
    case WM_SETCURSOR:
      return SetCursorMessage(wp, lp);
    case WM_COMMAND:
      // A control's notification, handed to the control's own peer; values set by code are not
      // reported.
      if (lp != 0) {
        if (WinControl* child = FindPeer(reinterpret_cast<HWND>(lp)); child && child != this) {
          if (!child->silent_ && child->hwnd_) child->Notify(HIWORD(wp));
          return 0;
        }
      }
      break;
    case WM_NOTIFY:
      // The same for the common controls (the tab control), which notify with WM_NOTIFY.
      if (lp != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (WinControl* child = FindPeer(header->hwndFrom); child && child != this) {
          if (!child->silent_ && child->hwnd_) child->CommonNotify(header->code);
          return 0;
        }
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      if (WinControl* child = FindPeer(reinterpret_cast<HWND>(lp)); child && child != this)
        return child->CtlColor(reinterpret_cast<HDC>(wp));
      break;
  }
  if (!own_) return CallClassProc(msg, wp, lp);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(hwnd_, &ps);
      if (dc) {
        HWND wnd = hwnd_;
        Paint(dc, ps.rcPaint);
        ::EndPaint(wnd, &ps);
      }
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client{};
      ::GetClientRect(hwnd_, &client);
      Paint(reinterpret_cast<HDC>(wp), client);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the model paints the background with the rest
    case WM_ACTIVATE:
      // A top-level window gives the focus back to the control that had it when it was
      // deactivated (a message box closed), as a dialog does.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        lastFocus_ = focus && ::IsChild(hwnd_, focus) ? focus : nullptr;
      } else if (lastFocus_ && ::IsWindow(lastFocus_) && ::IsChild(hwnd_, lastFocus_) &&
                 ::IsWindowVisible(lastFocus_) && ::IsWindowEnabled(lastFocus_) &&
                 !::IsIconic(hwnd_)) {
        ::SetFocus(lastFocus_);
        return 0;
      }
      break;
  }
  return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

// The screen cursor (an hourglass) wins everywhere; otherwise the control under the mouse names
// its cursor, and a native control without one of its own keeps its class's (the edit's I-beam).
LRESULT WinControl::SetCursorMessage(WPARAM wp, LPARAM lp) {
  if (ApplyScreenCursor()) return TRUE;
  const bool client = LOWORD(lp) == HTCLIENT;
  if (own_) {
    if (reinterpret_cast<HWND>(wp) != hwnd_) return FALSE;  // a child chooses its own
    if (!client) return ::DefWindowProcW(hwnd_, WM_SETCURSOR, wp, lp);
  } else if (!client) {
    return CallClassProc(WM_SETCURSOR, wp, lp);
  }
  POINT pt{};
  ::GetCursorPos(&pt);
  ::ScreenToClient(hwnd_, &pt);
  const Cursor cursor = sink_->PeerCursorAt(Point{pt.x, pt.y});
  if (!own_ && cursor == Cursor::Default) return CallClassProc(WM_SETCURSOR, wp, lp);
  ::SetCursor(CursorHandle(cursor));
  return TRUE;
}

// The model paints into the DC, or into a bitmap of the area that is copied there at once.
void WinControl::Paint(HDC dc, const RECT& area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (!doubleBuffered_ || w <= 0 || h <= 0) {
    auto canvas = NewDcCanvas(dc);
    sink_->PeerPaint(*canvas);
    return;
  }
  HDC mem = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
  if (!mem || !bitmap) {
    if (mem) ::DeleteDC(mem);
    if (bitmap) ::DeleteObject(bitmap);
    auto canvas = NewDcCanvas(dc);
    sink_->PeerPaint(*canvas);
    return;
  }
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  ::SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
  {
    auto canvas = NewDcCanvas(mem);
    sink_->PeerPaint(*canvas);
  }
  ::SetViewportOrgEx(mem, 0, 0, nullptr);
  ::BitBlt(dc, area.left, area.top, w, h, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
}

// The colours of a native control: its text in the font's colour on the model's colour.
LRESULT WinControl::CtlColor(HDC dc) {
  ::SetTextColor(dc, ColorRef(font_.color));
  ::SetBkColor(dc, ColorRef(color_));
  if (!bgBrush_ || bgBrushColor_ != color_) {
    if (bgBrush_) ::DeleteObject(bgBrush_);
    bgBrush_ = ::CreateSolidBrush(ColorRef(color_));
    bgBrushColor_ = color_;
  }
  return reinterpret_cast<LRESULT>(bgBrush_);
}

// WM_NCDESTROY: the window is gone. When the model did not ask for it (its parent went), the
// model hears so and frees this peer.
void WinControl::WindowGone() {
  Peers().erase(hwnd_);
  hwnd_ = nullptr;
  if (!destroying_) sink_->PeerWindowDestroyed();
}

LRESULT WinControl::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    const LRESULT r = own_ ? ::DefWindowProcW(hwnd_, msg, wp, lp) : CallClassProc(msg, wp, lp);
    WindowGone();  // may free this peer
    return r;
  }
  if (destroying_) {
    // The model has let go of the peer: it still hears its window's destruction and a focus
    // leaving it; the rest is the class's.
    if (msg == WM_DESTROY || msg == WM_KILLFOCUS) {
      const auto alive = alive_;
      sink_->PeerWindowMessage(msg, wp, lp);
      if (!*alive) return 0;
    }
    return own_ ? ::DefWindowProcW(hwnd_, msg, wp, lp) : CallClassProc(msg, wp, lp);
  }
  switch (msg) {
    case WM_MOUSEMOVE:
      // The system may drop a tracking request without a WM_MOUSELEAVE (another window took
      // the tracking, the capture changed): ask it whether ours still stands.
      if (tracking_) {
        TRACKMOUSEEVENT query{};
        query.cbSize = sizeof query;
        query.dwFlags = TME_QUERY;
        tracking_ = ::TrackMouseEvent(&query) && query.hwndTrack == hwnd_ &&
                    (query.dwFlags & TME_LEAVE) != 0;
      }
      if (!tracking_) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd_;
        tracking_ = ::TrackMouseEvent(&tme) != FALSE;
      }
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      break;
  }
  const auto alive = alive_;
  const LRESULT result = sink_->PeerWindowMessage(msg, wp, lp);
  // The platform placed the window itself (the host sized the maximised form): the model follows.
  if (msg == WM_WINDOWPOSCHANGED && *alive && own_ && !inMove_ && hwnd_) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
    if (!pos || (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE))
      sink_->PeerResized(PlaceInParent());
  }
  return result;
}

}  // namespace os::win32
