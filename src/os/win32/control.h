// Inside os/win32: what the window of every control shares, whatever its family.
//
// `WinControl` owns the native window and its procedure. Windows that the model paints (forms,
// panels, scroll boxes, custom controls) are of the library's own class; the others are Windows'
// own controls (BUTTON, EDIT, COMBOBOX, LISTBOX), subclassed as soon as they exist. Either way
// the window procedure is PeerWndProc, which hands every message to the model first
// (PeerSink::PeerWindowMessage); what the model does not consume comes back through Default:
// the control's class procedure, or the own class's painting, cursor and activation handling.
// Notifications that Windows sends to the parent (WM_COMMAND, WM_CTLCOLOR*) are handed on to the
// control that sent them, to its family's `Notify`.
//
// Each family (form.cpp, edit.cpp, list.cpp, button.cpp, check.cpp) derives its peer from
// `WinPeer<Family>`, says which class and styles its window has (`NativeClass`), turns the
// model's intent into Win32 styles and messages, and decodes its notifications.
//
// The model may free a peer from inside any call into it; every path that calls into the sink
// keeps the peer's lifeline and looks at it afterwards. Nothing leaves a window procedure as an
// exception: it would unwind through Windows' own frames.
#pragma once

#include <memory>

#include "os/peer.h"
#include "os/win32/winapi.h"

namespace os::win32 {

// The window class of a family's control and the styles its intent adds.
struct NativeClass {
  const WCHAR* name = nullptr;  // nullptr: the library's own class, painted by the model
  DWORD style = 0;
};

// The window styles and extended styles that Windows gives a window of the model's style.
struct NativeStyles {
  DWORD style = 0;
  DWORD exStyle = 0;
};
NativeStyles StylesOf(const WindowStyle& style);

class WinControl {
 public:
  explicit WinControl(PeerSink* sink) : sink_(sink), alive_(std::make_shared<bool>(true)) {}
  // Destroys the window if it still exists.
  virtual ~WinControl();
  WinControl(const WinControl&) = delete;
  WinControl& operator=(const WinControl&) = delete;

  // Makes the window; throws std::runtime_error when Windows cannot.
  void Create(const CreateArgs& args, const NativeClass& cls);

  LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);

 protected:
  // The base peer's operations, for WinPeer to hand on.
  LResult Default(unsigned msg, WParam wp, LParam lp);
  void Bounds(const Rect& r);
  void Visible(bool visible);
  void Enabled(bool enabled);
  void Text(const String& text);
  void Font(const FontSpec& font);
  void Colour(Color color);
  void Buffered(bool on) { doubleBuffered_ = on; }
  void Invalidated();
  void ScrollInfo(bool vertical, int min, int max, int page, int pos);
  bool ScrollTrackPos(bool vertical, int& pos);
  void ScrollBarShown(bool vertical, bool show);

  // A notification of the native control (WM_COMMAND's code), not made by code.
  virtual void Notify(unsigned /*code*/) {}
  // A notification of a common control (WM_NOTIFY's code), not made by code.
  virtual void CommonNotify(unsigned /*code*/) {}
  // The window exists and is subclassed.
  virtual void Created() {}
  // The font went to the native control (a family re-measures what the font changed).
  virtual void FontApplied() {}
  // The height of the window for the model's bounds (a combo box reaches down by its list).
  virtual int WindowHeight(const Rect& r) { return r.Height(); }

  // Changes made by code make no notification reach the model.
  class Silent {
   public:
    explicit Silent(WinControl* c) : c_(c), old_(c->silent_) { c_->silent_ = true; }
    ~Silent() { c_->silent_ = old_; }

   private:
    WinControl* c_;
    bool old_;
  };

  LRESULT Send(UINT msg, WPARAM wp, LPARAM lp) { return ::SendMessageW(hwnd_, msg, wp, lp); }
  // The window's text as it now is.
  String WindowText() const;
  // Moves the window to `r` (as high as WindowHeight says).
  void MoveTo(const Rect& r);

  HWND hwnd_ = nullptr;
  PeerSink* sink_;
  std::shared_ptr<bool> alive_;
  Rect bounds_;
  bool modalEnded_ = false;

 private:
  LRESULT CallClassProc(UINT msg, WPARAM wp, LPARAM lp) {
    return ::CallWindowProcW(classProc_, hwnd_, msg, wp, lp);
  }
  Rect PlaceInParent() const;
  void Paint(HDC dc, const RECT& area);
  LRESULT SetCursorMessage(WPARAM wp, LPARAM lp);
  LRESULT CtlColor(HDC dc);
  void WindowGone();

  bool own_ = true;
  WNDPROC classProc_ = ::DefWindowProcW;
  FontSpec font_;
  Color color_ = 0xFF00000F;  // clBtnFace until the model says
  HBRUSH bgBrush_ = nullptr;
  Color bgBrushColor_ = 0;
  bool doubleBuffered_ = false;
  bool silent_ = false;
  bool inMove_ = false;
  bool tracking_ = false;  // TrackMouseEvent asked for WM_MOUSELEAVE
  bool destroying_ = false;
  HWND lastFocus_ = nullptr;  // of a top-level window while it is inactive
};

// A family's peer interface over the shared window.
template <class Family>
class WinPeer : public Family, public WinControl {
 public:
  using WinControl::WinControl;
  os::Handle Handle() const override { return FromHwnd(hwnd_); }
  LResult DefaultMessage(unsigned msg, WParam wp, LParam lp) override { return Default(msg, wp, lp); }
  void SetBounds(const Rect& r) override { Bounds(r); }
  void SetVisible(bool v) override { Visible(v); }
  void SetEnabled(bool v) override { Enabled(v); }
  void SetText(const String& text) override { Text(text); }
  void SetFont(const FontSpec& font) override { Font(font); }
  void SetColor(Color color) override { Colour(color); }
  void SetDoubleBuffered(bool v) override { Buffered(v); }
  void Invalidate() override { Invalidated(); }
  void SetScrollInfo(bool vertical, int min, int max, int page, int pos) override {
    ScrollInfo(vertical, min, max, page, pos);
  }
  bool GetScrollTrackPos(bool vertical, int& pos) override { return ScrollTrackPos(vertical, pos); }
  void ShowScrollBar(bool vertical, bool show) override { ScrollBarShown(vertical, show); }
};

// Makes the peer and its window.
template <class P, class... Extra>
std::unique_ptr<P> MakePeer(const CreateArgs& window, const NativeClass& cls, PeerSink* sink,
                            Extra&&... extra) {
  auto peer = std::make_unique<P>(sink, std::forward<Extra>(extra)...);
  peer->Create(window, cls);
  return peer;
}

}  // namespace os::win32
