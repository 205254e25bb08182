// The seam between a control of the class library (the model) and its window on the platform
// (the peer).
//
// The seam grows by control family. `Peer` here is the base every window has (bounds,
// visibility, enabled, text, font, colour, invalidation, scroll bars); each family adds its own
// interface in os/peers/ (form.h, edit.h, list.h, button.h, check.h), with do-nothing defaults,
// and its own factory function (`NewEditPeer` ...). Each platform implements each family in a
// file of its own (os/win32/edit.cpp, os/sim/edit.cpp ...) over the window that every control
// shares there (os/win32/control.h, os/sim/control.h). A model class asks for its own family's
// peer by overriding `TWinControl::NewPeer`; nothing switches on a kind of window.
//
// How to add a control family (a page control, say):
//  1. os/peers/pages.h: `class PagesPeer : public Peer` with the family's setters and getters,
//     each with a do-nothing default; a `PagesArgs` struct for what the model intends at creation
//     (`CreateArgs window` plus intent: alignment, tabs at the bottom ..., never a Win32 style
//     bit); `std::unique_ptr<PagesPeer> NewPagesPeer(const PagesArgs&, PeerSink*)`. Notifications
//     go through the sink's existing events (PeerClicked, PeerSelectionChanged,
//     PeerTextChanged ...) after the peer holds the new value; a value the model must read back
//     gets a getter that returns false when the platform cannot tell (as GetSelection).
//  2. os/win32/pages.cpp: `class WinPagesPeer : public WinPeer<PagesPeer>`; `NewPagesPeer` picks
//     the window class and turns the intent into Win32 styles (`NativeClass`), the setters into
//     messages (inside `Silent` when the control would notify), `Notify(code)` decodes its
//     WM_COMMAND/WM_NOTIFY codes into sink calls.
//  3. os/sim/pages.cpp (+ os/sim/pages.h for tests): `class SimPagesPeer : public
//     SimPeer<PagesPeer>` keeps the family's state next to it, reacts to input in
//     `ControlMessage` as the Windows control does, and offers a reader (`PagesOf(handle)`) and
//     the user's actions (`PickPage(handle, index)`) to tests; add the header to os/sim/sim.h.
//  4. The model class (ui/...): overrides `NewPeer` to call `os::NewPagesPeer` with its intent,
//     pushes its state in `InitPeer`, forwards changes through `PeerAs<os::PagesPeer>()` while
//     a window exists, and handles the notifications (`NotifyClicked` ...).
//  5. An expectation table for the family in tests/ui/family_tables.h (what a change by code and
//     a change by the user report), run on os/sim by tests/ui/families_test.cpp and on os/win32
//     by tests/win/peers_test.cpp.
//
// The model is the truth: every control keeps its state in portable objects and calls its
// peer when a value changes and the window exists; right after the peer is made it pushes its
// whole state through the setters, so a window can be made again at any time. A peer keeps no
// state of the model's (the native control behind it may keep its own, as a Windows edit keeps
// its text).
//
// What the user does comes back through the model's `PeerSink`:
//  - Every message sent or dispatched to the window goes to the window's procedure
//    (GWLP_WNDPROC). The procedure that a control's window starts with hands it to
//    `PeerSink::PeerWindowMessage`, the model's window procedure. The model decodes keys,
//    characters, focus, mouse and context-menu messages itself (into the decoded entry points
//    below) and gives every message it does not consume to `Peer::DefaultMessage`, the
//    platform's own handling (a native edit inserts the character, a button clicks on Space).
//    A procedure put in place with SetWindowLongPtr sees all of it first and passes messages on
//    with CallWindowProc.
//  - Changes that the native control makes on its own are reported with the notifications
//    (clicked, text changed, selection changed, dropped down ...). The peer has already taken
//    the new value, so the model's handler reads it; the model stores it without calling the
//    peer back. A value set by code through the setters is silent: no notification comes back.
//  - Painting (`PeerPaint`) for the windows that the model draws (forms, panels, scroll boxes,
//    custom controls): the platform hands over a canvas in client coordinates.
//  - The platform may destroy the window on its own (its parent went away); the model then hears
//    `PeerWindowDestroyed` and drops the peer. A peer destroyed by the model destroys its window;
//    the wmDestroy of that destruction still goes through the window's procedure.
//
// Every call into the sink is made on the one user-interface thread; the model guards each
// against the control being freed inside its own handler and against exceptions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "os/canvas.h"
#include "os/os.h"

namespace os {

// --- More window messages (os.h holds the first ones) ---------------------------------------
constexpr unsigned wmMove = 0x0003;
constexpr unsigned wmActivate = 0x0006;
constexpr unsigned wmPaint = 0x000F;
constexpr unsigned wmShowWindow = 0x0018;
constexpr unsigned wmSetCursor = 0x0020;
constexpr unsigned wmContextMenu = 0x007B;
constexpr unsigned wmGetDlgCode = 0x0087;
constexpr unsigned wmSysChar = 0x0106;
constexpr unsigned wmCommand = 0x0111;
constexpr unsigned wmHScroll = 0x0114;
constexpr unsigned wmMouseMove = 0x0200;
constexpr unsigned wmLButtonDown = 0x0201;
constexpr unsigned wmLButtonUp = 0x0202;
constexpr unsigned wmLButtonDblClk = 0x0203;
constexpr unsigned wmRButtonDown = 0x0204;
constexpr unsigned wmRButtonUp = 0x0205;
constexpr unsigned wmRButtonDblClk = 0x0206;
constexpr unsigned wmMButtonDown = 0x0207;
constexpr unsigned wmMButtonUp = 0x0208;
constexpr unsigned wmMButtonDblClk = 0x0209;
constexpr unsigned wmMouseWheel = 0x020A;
constexpr unsigned wmMouseLeave = 0x02A3;

// Mouse messages: wParam holds the buttons and keys held (MK_*), lParam the client point
// (x in the low 16 bits, y in the high 16 bits, both signed). wmContextMenu: the screen point,
// or -1, -1 when it came from the keyboard. wmMouseWheel: the delta in the signed high word of
// wParam, 120 per notch. Key messages: lParam bit 29 is set while Alt is held.
constexpr WParam mkLButton = 0x01, mkRButton = 0x02, mkShift = 0x04, mkControl = 0x08,
                 mkMButton = 0x10;
constexpr LParam kfAltDown = LParam(1) << 29;
inline LParam MakePointParam(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}
inline Point PointFromParam(LParam lp) {
  return Point{static_cast<std::int16_t>(lp & 0xFFFF), static_cast<std::int16_t>((lp >> 16) & 0xFFFF)};
}

// --- Window style: what the model intends for a window -----------------------------------------
// The model says what a window is (a child or a window of its own, its frame, a sunken edge,
// scroll bars ...); the Windows build turns that into window styles, the simulation records it.
enum class FrameKind {
  None,      // no frame of its own
  Single,    // a caption with a system menu and a minimise button; not sizeable
  Sizeable,  // a sizeable frame and a caption with system menu, minimise and maximise buttons
  Dialog,    // a dialog's frame: a caption with a system menu
};

struct WindowStyle {
  bool child = false;         // a child of its parent window; otherwise a window of its own
  FrameKind frame = FrameKind::None;
  bool maximized = false;     // fills its parent's client area (the screen's, for a window of its own)
  bool tabStop = false;       // reached with Tab
  bool clipSiblings = false;  // does not paint over overlapping sibling windows
  bool clipChildren = false;  // does not paint over its child windows
  bool controlParent = false; // Tab goes on into its child windows (a form)
  bool sunkenEdge = false;    // a sunken edge round the client area (edits, lists, grids)
  bool vScroll = false;       // scroll bars, driven by the model through SetScrollInfo
  bool hScroll = false;
  friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

// Modifier and button bits as the decoded entry points carry them (the order of the class
// library's shift state).
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4, kLeftButton = 8, kRightButton = 16,
                   kMiddleButton = 32, kDouble = 64;

enum class MouseButton { Left, Right, Middle };

struct CreateArgs {
  Handle parent = 0;  // the parent window; 0 for a top-level window
  WindowStyle style;
  Rect bounds;  // in the parent's client coordinates (screen coordinates for a top-level window)
  String text;
};

class PeerSink {
 public:
  // The window procedure of the control's window: every message, first; input arrives this way
  // too, as window messages (keys, characters, focus, mouse) that the model decodes.
  virtual LResult PeerWindowMessage(unsigned msg, WParam wp, LParam lp) = 0;

  // Notifications of the native control; the peer holds the new value already.
  virtual void PeerClicked() = 0;                         // a button was pressed
  virtual void PeerTextChanged(const String& text) = 0;   // the user edited the text
  virtual void PeerSelectionChanged(int index) = 0;       // the user picked an item
  virtual void PeerDropDown() = 0;                        // a combo box list is about to drop down
  virtual void PeerCloseUp() = 0;                         // ... has closed

  virtual void PeerPaint(Canvas& canvas) = 0;
  // The platform moved or sized the window itself (a maximised child follows its parent, the
  // user dragged a frame); bounds in the parent's client coordinates.
  virtual void PeerResized(const Rect& bounds) = 0;
  // The cursor to show at a client point while the screen cursor is the default one.
  virtual Cursor PeerCursorAt(Point at) = 0;
  // The window is gone, destroyed by someone other than the model.
  virtual void PeerWindowDestroyed() = 0;

 protected:
  ~PeerSink() = default;
};

class Peer {
 public:
  // Destroys the window if it still exists.
  virtual ~Peer() = default;
  virtual os::Handle Handle() const = 0;
  // The platform's own handling of a message that the model did not consume.
  virtual LResult DefaultMessage(unsigned msg, WParam wp, LParam lp) = 0;

  virtual void SetBounds(const Rect&) {}
  virtual void SetVisible(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetText(const String&) {}
  virtual void SetFont(const FontSpec&) {}
  virtual void SetColor(Color) {}
  virtual void SetDoubleBuffered(bool) {}
  virtual void Invalidate() {}
  // Focus goes through os::SetFocus(Handle()); the platform reports it with wmSetFocus.

  // A scroll bar of a window that the model paints (the data grid, with vScroll/hScroll):
  // range, page and position to show. The thumb position of a drag as 32 bits, for the
  // SB_THUMBTRACK/SB_THUMBPOSITION notifications whose message carries only 16; false when the
  // platform cannot tell (the message's position then counts). The vertical bar shows always,
  // disabled while the page holds the whole range, since the grid lays its cells out beside it.
  virtual void SetScrollInfo(bool /*vertical*/, int /*min*/, int /*max*/, int /*page*/, int /*pos*/) {}
  virtual bool GetScrollTrackPos(bool /*vertical*/, int& /*pos*/) { return false; }
  // Shows or hides a scroll bar outright (a scroll box shows its bar only while its content
  // reaches beyond it); SetScrollInfo shows it again.
  virtual void ShowScrollBar(bool /*vertical*/, bool /*show*/) {}
};

// A window that the model paints (a panel, a scroll box, a custom control); the base peer of
// every family.
std::unique_ptr<Peer> NewWindowPeer(const CreateArgs& args, PeerSink* sink);

// --- Window geometry ---------------------------------------------------------------------------
// Where the mouse pointer is, in screen coordinates.
Point GetCursorPos();
// A client point of the window in screen coordinates.
Point ClientToScreen(Handle wnd, Point at);
// Thickness of the frame that a window of this style gets around its client area (caption
// included in `top`).
Rect WindowFrame(const WindowStyle& style);

// --- Pop-up menus --------------------------------------------------------------------------
struct MenuEntry {
  String caption;  // as shown, with '&' before the access letter
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  int id = 0;
};
// Shows the menu at a screen point and waits for the choice; the id of the chosen entry, or -1
// when the menu was cancelled.
int TrackPopupMenu(Handle owner, Point at, const std::vector<MenuEntry>& entries);

}  // namespace os
