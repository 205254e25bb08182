// The native windows of the model's controls.
//
// Forms, scroll boxes, panels and custom controls are windows of the library's own class, painted
// by the model (WM_PAINT hands it a canvas over the paint DC). Buttons, edits, combo boxes and
// list boxes are Windows' own controls, subclassed as soon as they exist. Either way the window
// procedure of the window is PeerWndProc, which hands every message to the model first
// (PeerSink::PeerWindowMessage); what the model does not consume comes back through
// WinPeer::DefaultMessage: the control's class procedure, or the own class's painting, cursor,
// colour and notification handling. Notifications that Windows sends to the parent (WM_COMMAND,
// WM_CTLCOLOR*) are handed on to the peer of the control that sent them.
//
// The model may free a peer from inside any call into it; every path that calls into the sink
// keeps the peer's lifeline and looks at it afterwards. Nothing leaves a window procedure as an
// exception: it would unwind through Windows' own frames.
#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "os/peer.h"
#include "os/win32/winapi.h"

namespace os {
namespace win32 {
namespace {

class WinPeer;

std::unordered_map<HWND, WinPeer*>& Peers() {
  static auto* peers = new std::unordered_map<HWND, WinPeer*>();
  return *peers;
}

WinPeer* FindPeer(HWND wnd) {
  auto& peers = Peers();
  auto it = peers.find(wnd);
  return it == peers.end() ? nullptr : it->second;
}

LRESULT CALLBACK PeerWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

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

bool IsOwnKind(PeerKind kind) {
  return kind == PeerKind::Form || kind == PeerKind::ScrollBox || kind == PeerKind::Panel ||
         kind == PeerKind::Custom;
}

// CB_SETMINVISIBLE of the common controls 6 (commctrl.h, which the library does not include).
constexpr UINT kCbSetMinVisible = 0x1701;

// The top-level windows of this thread that a modal window disables while it runs (its owner
// among them), as a dialog disables the application's other windows.
struct DisabledWindows {
  HWND except;
  std::vector<HWND> list;
};

BOOL CALLBACK DisableOne(HWND wnd, LPARAM param) {
  auto* d = reinterpret_cast<DisabledWindows*>(param);
  if (wnd != d->except && ::IsWindowVisible(wnd) && ::IsWindowEnabled(wnd)) {
    d->list.push_back(wnd);
    ::EnableWindow(wnd, FALSE);
  }
  return TRUE;
}

class WinPeer : public Peer {
 public:
  WinPeer(PeerKind kind, PeerSink* sink)
      : kind_(kind), own_(IsOwnKind(kind)), sink_(sink), alive_(std::make_shared<bool>(true)) {}

  ~WinPeer() override {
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

  void Create(const CreateArgs& args);

  os::Handle Handle() const override { return FromHwnd(hwnd_); }

  LResult DefaultMessage(unsigned msg, WParam wp, LParam lp) override;

  void SetBounds(const Rect& r) override {
    if (!hwnd_) return;
    // A maximised window keeps the place its parent gives it.
    if (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_MAXIMIZE) return;
    bounds_ = r;
    MoveTo(r);
  }

  void SetVisible(bool visible) override {
    if (!hwnd_) return;
    const bool topLevel = !(::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD);
    ::ShowWindow(hwnd_, visible ? (topLevel ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
  }

  void SetEnabled(bool enabled) override {
    if (hwnd_) ::EnableWindow(hwnd_, enabled ? TRUE : FALSE);
  }

  void SetText(const String& text) override {
    if (!hwnd_) return;
    Silent silent(this);
    ::SetWindowTextW(hwnd_, W(text));
  }

  void SetFont(const FontSpec& font) override {
    font_ = font;
    if (!hwnd_) return;
    if (!own_) {
      ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font)), TRUE);
      // The controls measure their items anew for a new font; the model's heights stand.
      if (kind_ == PeerKind::ListBox && itemHeight_ > 0)
        ::SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, MAKELPARAM(itemHeight_, 0));
      if (kind_ == PeerKind::ComboBox) MoveTo(bounds_);
    }
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void SetColor(Color color) override {
    color_ = color;
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void SetDoubleBuffered(bool on) override { doubleBuffered_ = on; }

  void Invalidate() override {
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, own_ ? FALSE : TRUE);
  }

  // --- Edit ---
  void SetReadOnly(bool on) override {
    if (hwnd_ && kind_ == PeerKind::Edit) ::SendMessageW(hwnd_, EM_SETREADONLY, on ? TRUE : FALSE, 0);
  }
  void SetMaxLength(int n) override {
    if (!hwnd_) return;
    if (kind_ == PeerKind::Edit) ::SendMessageW(hwnd_, EM_SETLIMITTEXT, n > 0 ? n : 0, 0);
    if (kind_ == PeerKind::ComboBox) ::SendMessageW(hwnd_, CB_LIMITTEXT, n > 0 ? n : 0, 0);
  }
  void SetPasswordChar(char16_t ch) override {
    if (!hwnd_ || kind_ != PeerKind::Edit) return;
    ::SendMessageW(hwnd_, EM_SETPASSWORDCHAR, ch, 0);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }
  void SetSelection(int start, int length) override {
    if (!hwnd_) return;
    const int end = start + (length > 0 ? length : 0);
    if (kind_ == PeerKind::Edit) ::SendMessageW(hwnd_, EM_SETSEL, start, end);
    if (kind_ == PeerKind::ComboBox) ::SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
  }
  bool GetSelection(int& start, int& length) override {
    if (!hwnd_ || kind_ != PeerKind::Edit) return false;
    DWORD from = 0, to = 0;
    ::SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<int>(from);
    length = static_cast<int>(to) - static_cast<int>(from);
    return true;
  }

  // --- Combo box and list box ---
  void SetItems(const std::vector<String>& items) override {
    if (!hwnd_) return;
    const bool combo = kind_ == PeerKind::ComboBox;
    if (!combo && kind_ != PeerKind::ListBox) return;
    Silent silent(this);
    ::SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(hwnd_, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    for (const String& item : items)
      ::SendMessageW(hwnd_, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
    ::SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }
  void SetItemIndex(int index) override {
    if (!hwnd_) return;
    Silent silent(this);
    if (kind_ == PeerKind::ComboBox) ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (kind_ == PeerKind::ListBox) ::SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  void SetItemHeight(int height) override {
    itemHeight_ = height;
    if (hwnd_ && kind_ == PeerKind::ListBox && height > 0) {
      ::SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
      ::InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }
  void SetDropDownCount(int count) override {
    dropDownCount_ = count > 0 ? count : 1;
    if (!hwnd_ || kind_ != PeerKind::ComboBox) return;
    ::SendMessageW(hwnd_, kCbSetMinVisible, dropDownCount_, 0);  // common controls 6
    MoveTo(bounds_);                                             // the others: the window's height
  }
  void SetDroppedWidth(int width) override {
    if (hwnd_ && kind_ == PeerKind::ComboBox)
      ::SendMessageW(hwnd_, CB_SETDROPPEDWIDTH, width > 0 ? width : 0, 0);
  }
  // CB_SHOWDROPDOWN sends CBN_DROPDOWN before the list shows, as the user's opening does.
  void SetDroppedDown(bool on) override {
    if (hwnd_ && kind_ == PeerKind::ComboBox) ::SendMessageW(hwnd_, CB_SHOWDROPDOWN, on ? TRUE : FALSE, 0);
  }

  // --- Button ---
  void SetDefault(bool on) override {
    if (hwnd_ && kind_ == PeerKind::Button)
      ::SendMessageW(hwnd_, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }

  // --- Scroll bars of a window the model paints ---
  void SetScrollInfo(bool vertical, int min, int max, int page, int pos) override {
    if (!hwnd_) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = min;
    si.nMax = max;
    si.nPage = page > 0 ? static_cast<UINT>(page) : 0;
    si.nPos = pos;
    ::SetScrollInfo(hwnd_, vertical ? SB_VERT : SB_HORZ, &si, TRUE);
  }
  bool GetScrollTrackPos(bool vertical, int& pos) override {
    if (!hwnd_) return false;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    if (!::GetScrollInfo(hwnd_, vertical ? SB_VERT : SB_HORZ, &si)) return false;
    pos = si.nTrackPos;
    return true;
  }

  int RunModal() override;
  void EndModal() override {
    modalEnded_ = true;
    if (hwnd_) ::PostMessageW(hwnd_, WM_NULL, 0, 0);  // wakes the loop up
  }

  // --- For the window procedure ---
  LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);

 private:
  // Changes made by code make no notification reach the model.
  class Silent {
   public:
    explicit Silent(WinPeer* p) : p_(p), old_(p->silent_) { p_->silent_ = true; }
    ~Silent() { p_->silent_ = old_; }

   private:
    WinPeer* p_;
    bool old_;
  };

  LRESULT CallClassProc(UINT msg, WPARAM wp, LPARAM lp) {
    return ::CallWindowProcW(classProc_, hwnd_, msg, wp, lp);
  }

  // Moves the window to `r`. A combo box's window also holds its dropped-down list: its field
  // is made as high as the model's control and the window reaches down by the list's rows.
  void MoveTo(const Rect& r) {
    int height = r.Height();
    if (kind_ == PeerKind::ComboBox) {
      // The field: the item height plus the borders (3 pixels above and below).
      ::SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, r.Height() - 6));
      int item = static_cast<int>(::SendMessageW(hwnd_, CB_GETITEMHEIGHT, 0, 0));
      if (item <= 0) item = 16;
      height += dropDownCount_ * item + 2;
    }
    inMove_ = true;
    ::MoveWindow(hwnd_, r.left, r.top, r.Width(), height, TRUE);
    inMove_ = false;
  }

  // The window's place in its parent's client area (on the screen for a top-level window).
  Rect PlaceInParent() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    if (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD)
      ::MapWindowPoints(nullptr, ::GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
  }

  void Paint(HDC dc, const RECT& area);
  LRESULT SetCursorMessage(WPARAM wp, LPARAM lp);
  void Notify(unsigned code);
  LRESULT CtlColor(HDC dc);
  void WindowGone();

  PeerKind kind_;
  bool own_;
  PeerSink* sink_;
  std::shared_ptr<bool> alive_;
  HWND hwnd_ = nullptr;
  WNDPROC classProc_ = ::DefWindowProcW;
  Rect bounds_;
  FontSpec font_;
  Color color_ = 0xFF00000F;  // clBtnFace until the model says
  HBRUSH bgBrush_ = nullptr;
  Color bgBrushColor_ = 0;
  int itemHeight_ = 0;
  int dropDownCount_ = 8;
  bool doubleBuffered_ = false;
  bool silent_ = false;
  bool inMove_ = false;
  bool tracking_ = false;  // TrackMouseEvent asked for WM_MOUSELEAVE
  bool destroying_ = false;
  bool modalEnded_ = false;
  HWND lastFocus_ = nullptr;  // of a top-level window while it is inactive

  friend LRESULT CALLBACK PeerWndProc(HWND, UINT, WPARAM, LPARAM);
};

void WinPeer::Create(const CreateArgs& args) {
  DWORD style = args.style & ~static_cast<DWORD>(WS_VISIBLE);  // shown when the model says
  const DWORD exStyle = args.exStyle;
  const WCHAR* cls = nullptr;
  switch (kind_) {
    case PeerKind::Form:
    case PeerKind::ScrollBox:
    case PeerKind::Panel:
    case PeerKind::Custom:
      cls = OwnClass();
      // Containers do not paint over their child windows.
      style |= WS_CLIPCHILDREN;
      break;
    case PeerKind::Button: cls = W(u"BUTTON"); break;
    case PeerKind::Edit: cls = W(u"EDIT"); break;
    case PeerKind::ComboBox: cls = W(u"COMBOBOX"); break;
    case PeerKind::ListBox:
      cls = W(u"LISTBOX");
      style |= LBS_NOINTEGRALHEIGHT;  // the model's height, not whole rows
      break;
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
  if (kind_ == PeerKind::ComboBox) MoveTo(bounds_);
  // A maximised window took its parent's client area at once.
  if (style & WS_MAXIMIZE) {
    const Rect place = PlaceInParent();
    if (!(place == b)) sink_->PeerResized(place);
  }
}

LResult WinPeer::DefaultMessage(unsigned msg, WParam wp, LParam lp) {
  if (!hwnd_) return 0;
  switch (msg) {
    case WM_SETCURSOR:
      return SetCursorMessage(wp, lp);
    case WM_COMMAND:
      // A control's notification, handed to the control's own peer.
      if (lp != 0) {
        if (WinPeer* child = FindPeer(reinterpret_cast<HWND>(lp)); child && child != this) {
          child->Notify(HIWORD(wp));
          return 0;
        }
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      if (WinPeer* child = FindPeer(reinterpret_cast<HWND>(lp)); child && child != this)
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
LRESULT WinPeer::SetCursorMessage(WPARAM wp, LPARAM lp) {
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
void WinPeer::Paint(HDC dc, const RECT& area) {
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

// A notification of the native control, sent to its parent. The control holds the new value
// already; values set by code (silent_) are not reported.
void WinPeer::Notify(unsigned code) {
  if (silent_ || !hwnd_) return;
  switch (kind_) {
    case PeerKind::Button:
      if (code == BN_CLICKED) sink_->PeerClicked();
      break;
    case PeerKind::Edit:
      if (code == EN_CHANGE) {
        const int n = ::GetWindowTextLengthW(hwnd_);
        String text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
        const int got = ::GetWindowTextW(hwnd_, W(text.data()), n + 1);
        text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
        sink_->PeerTextChanged(text);
      }
      break;
    case PeerKind::ComboBox:
      switch (code) {
        case CBN_SELCHANGE:
          sink_->PeerSelectionChanged(static_cast<int>(::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
          break;
        case CBN_DROPDOWN: sink_->PeerDropDown(); break;
        case CBN_CLOSEUP: sink_->PeerCloseUp(); break;
        case CBN_EDITCHANGE: {
          const int n = ::GetWindowTextLengthW(hwnd_);
          String text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
          const int got = ::GetWindowTextW(hwnd_, W(text.data()), n + 1);
          text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
          sink_->PeerTextChanged(text);
          break;
        }
      }
      break;
    case PeerKind::ListBox:
      if (code == LBN_SELCHANGE)
        sink_->PeerSelectionChanged(static_cast<int>(::SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)));
      break;
    default:
      break;
  }
}

// The colours of a native control: its text in the font's colour on the model's colour.
LRESULT WinPeer::CtlColor(HDC dc) {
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
void WinPeer::WindowGone() {
  Peers().erase(hwnd_);
  hwnd_ = nullptr;
  if (!destroying_) sink_->PeerWindowDestroyed();
}

// The nested message loop of a modal window: the application's other windows are disabled
// while it runs, and enabled again before the window hides, so that Windows activates the
// owner. Dialog keys are the model's (it sees every key), so there is no IsDialogMessage.
int WinPeer::RunModal() {
  if (!hwnd_) return 2;
  const auto alive = alive_;
  const HWND wnd = hwnd_;
  modalEnded_ = false;
  DisabledWindows disabled{wnd, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
  int result = 2;
  MSG msg;
  for (;;) {
    if (!*alive || !::IsWindow(wnd)) break;
    if (modalEnded_) {
      result = 0;
      break;
    }
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  for (auto it = disabled.list.rbegin(); it != disabled.list.rend(); ++it)
    if (::IsWindow(*it)) ::EnableWindow(*it, TRUE);
  if (!*alive) return 2;
  return result;
}

LRESULT WinPeer::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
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

LRESULT CALLBACK PeerWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    WinPeer* peer = FindPeer(wnd);
    // Messages of the creation, before the peer holds the window.
    if (!peer) return ::DefWindowProcW(wnd, msg, wp, lp);
    return peer->Dispatch(msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

}  // namespace

void UnregisterClasses() {
  if (!g_classRegistered) return;
  ::UnregisterClassW(W(kOwnClass), LibraryModule());
  g_classRegistered = false;
}

}  // namespace win32

std::unique_ptr<Peer> CreatePeer(const CreateArgs& args, PeerSink* sink) {
  auto peer = std::make_unique<win32::WinPeer>(args.kind, sink);
  peer->Create(args);
  return peer;
}

}  // namespace os
