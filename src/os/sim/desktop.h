// The test's side of the simulated desktop: windows, messages, input, focus, cursor, message
// boxes, modal loops, pop-up menus, screen and clock, painting, and the event log.
//
// The simulation behaves like the Windows functions of os.h and peer.h, in process and
// deterministically:
//  - Window handles are unique non-zero integers, never reused. A window has a parent, a family,
//    styles, bounds, user data and a window procedure. The procedure of a control's window hands
//    every message to its model; a foreign window (CreateWindow below, e.g. the host's) starts
//    with DefWindowProc.
//  - SendMessage calls the current procedure. PostMessage only records: a test reads the queue
//    of a window (PostedMessages) and may dispatch it (DispatchPostedMessages).
//  - DestroyWindow sends wmDestroy to the window's current procedure, then destroys its
//    children (each gets its own wmDestroy), then the window. A nested DestroyWindow of a
//    window already being destroyed does nothing.
//  - Focus changes send wmKillFocus to the window losing it and wmSetFocus to the one gaining it.
//  - The input functions act as the user: PressKey sends the key messages to the focus window
//    (wmKeyDown or, with Alt, wmSysKeyDown; the character message that Windows' translation
//    makes of it; wmKeyUp), Click sends the mouse messages to a window, PickItem picks a list
//    item ... The native controls react as Windows' do (an edit inserts typed characters up to
//    its limit, a button clicks) and report to their model.
//  - Text metric: a font of character height h pixels (a negative height; a positive height is
//    a cell height, with h = cell * 5 / 6 rounded) draws each character (UTF-16 unit) (h + 1) / 2
//    pixels wide, one more when bold; a line is MulDiv(h, 6, 5) pixels high. Tahoma -14 (the
//    layouts' 120-DPI font) thus has 7-pixel characters and 17-pixel lines.
//  - Windows keep the style the model asked for (WindowStyle) as it is. Window frames
//    (WindowFrame): a caption (every frame but None) adds 23 pixels at the top, a sizeable frame
//    8 pixels on every side, a single or dialog frame 3, a sunken edge 2 more; a window without
//    these has none.
//  - Screen 1920 x 1080 at 120 DPI until a test sets others; SM_CXVSCROLL is 17 pixels scaled
//    from 96 DPI, SM_CXEDGE 2.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/canvas.h"
#include "os/os.h"
#include "os/peer.h"

namespace os::sim {

// Back to the start: hooks removed, keys up, no focus, default cursor, screen 1920 x 1080 at
// 120 DPI, the real clock, empty event log and message queues. Windows that exist stay.
void Reset();

// --- Windows ------------------------------------------------------------------------------------
// A foreign window (the host's, say), visible, with the given procedure, or DefWindowProc; a
// child window when a parent is given (whatever `style.child` says), else a window of its own.
Handle CreateWindow(Handle parent, const Rect& bounds, WndProc proc = nullptr, WindowStyle style = {});
LResult OS_STDCALL DefWindowProc(Handle wnd, unsigned msg, WParam wp, LParam lp);

// What a window shows, as the platform holds it (the peer's mirror of the model).
struct WindowState {
  Handle parent = 0;
  bool control = false;  // a window made by a peer family
  String family;         // that family's window: "form", "window", "edit", "combo box" ...
  WindowStyle style;      // as the model asked for it
  Rect bounds;
  bool visible = false;  // its own flag; see IsWindowVisible for the chain
  bool enabled = true;
  String text;           // the control's text (an edit's, a button's caption, a form's caption)
  FontSpec font;
  Color color = 0;
  bool doubleBuffered = false;
  int invalidations = 0;
};
// What each family's native control holds besides (an edit's caret, a list's items ...) is
// kept by the family and read through its reader: EditOf (sim/edit.h), ListOf (sim/list.h),
// ButtonOf (sim/button.h), CheckOf (sim/check.h).
// The state of a live window; throws std::out_of_range for a dead one.
WindowState State(Handle wnd);
bool IsWindowVisible(Handle wnd);  // visible with all its parents
int WindowCount();
std::vector<Handle> Children(Handle wnd);
// The platform (the host, the user dragging a frame) moves or sizes a window; maximised child
// windows follow their parent, and every control window whose bounds change hears PeerResized.
void SetWindowBounds(Handle wnd, const Rect& bounds);

// --- Posted messages -----------------------------------------------------------------------------
struct Message {
  Handle wnd = 0;
  unsigned msg = 0;
  WParam wp = 0;
  LParam lp = 0;
  friend bool operator==(const Message&, const Message&) = default;
};
std::vector<Message> PostedMessages(Handle wnd);
void ClearPostedMessages(Handle wnd = 0);  // 0: every window's
// Sends the recorded messages (of one window, or all for 0) through the window procedures in
// the order they were posted, removing them from the queue; returns how many were delivered.
// Messages of windows that died meanwhile are dropped.
int DispatchPostedMessages(Handle wnd = 0);

// --- Keyboard and mouse, as the user --------------------------------------------------------------
void SetKeyDown(int vk, bool down);
// Modifiers kShift, kCtrl, kAlt (peer.h) are held while the key goes down and up.
void PressKey(int vk, unsigned modifiers = 0);
// Each character as typed: keys where a key gives it, otherwise a character message alone.
void TypeText(const String& text);
void MouseDown(Handle wnd, MouseButton button, Point at, unsigned modifiers = 0);
void MouseUp(Handle wnd, MouseButton button, Point at, unsigned modifiers = 0);
// Down and up of the left button at the point (at the centre when no point is given).
void Click(Handle wnd);
void Click(Handle wnd, Point at, unsigned modifiers = 0);
void DoubleClick(Handle wnd, Point at);
// Right button down and up; the platform then sends wmContextMenu with the screen point.
void RightClick(Handle wnd, Point at);
// The mouse moves over a window (wnd 0: away from every window); the window it left gets
// wmMouseLeave.
void MouseMove(Handle wnd, Point at);
void MouseWheel(Handle wnd, int delta, Point at);
// What the platform would show over a client point of the window.
Cursor CursorAt(Handle wnd, Point at);
// The user's actions on a family's control are with the family: PickItem and DropDown
// (sim/list.h), ReplaceText (sim/edit.h).

// --- Cursor -------------------------------------------------------------------------------------------
os::Cursor Cursor();     // what os::SetCursor last set
int CursorChangeCount();  // calls of os::SetCursor since Reset

// --- Message boxes ----------------------------------------------------------------------------------
struct MessageBoxCall {
  Handle owner = 0;
  String text;
  String caption;
  unsigned flags = 0;
};
// The hook answers as the user would; without one every box is answered idOk. The box takes the
// focus while it is open (the window that had it gets wmKillFocus); when it closes, the focus
// goes to the owner's top-level window, as Windows activates it.
void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler);
// Every box since Reset, in order; of a long run the latest kRecordLimit only, so that a process
// that runs for days does not grow by the record.
constexpr std::size_t kRecordLimit = 4096;
std::vector<MessageBoxCall> MessageBoxes();

// --- Modal windows ------------------------------------------------------------------------------------
// Called when a form runs modally, with its window handle, while the form is shown and has the
// focus. The hook acts as the user (types, clicks, presses keys) and returns; it may also
// return a modal result, which counts when nothing else ended the loop. Without a hook (or when
// it returns 0 and nothing ended the loop) the window is closed as with its close box.
void SetModalHandler(std::function<int(Handle)> handler);

// --- Pop-up menus -----------------------------------------------------------------------------------
struct PopupMenuCall {
  Handle owner = 0;
  Point at;
  std::vector<MenuEntry> entries;
};
// Returns the id of the entry the user picks, or -1 to cancel; without a hook menus are cancelled.
void SetPopupMenuHandler(std::function<int(const PopupMenuCall&)> handler);

// --- The save dialog --------------------------------------------------------------------------------
struct SaveDialogCall {
  Handle owner = 0;
  SaveDialogParams params;  // as the program set them; the hook sets the answer's fields
};
// The hook answers as the user would: it sets params.fileName (a full path) and
// params.filterIndex and returns true, or returns false to cancel. Without a hook every dialog
// is cancelled. The dialog takes the focus while it is open; when it closes, the focus goes to
// the owner's top-level window, as with a message box.
void SetSaveDialogHandler(std::function<bool(SaveDialogCall&)> handler);
// Every dialog since Reset, as the program asked (the latest kRecordLimit of a long run).
std::vector<SaveDialogCall> SaveDialogs();

// --- Screen and clock -------------------------------------------------------------------------------
void SetScreenSize(int width, int height);
void SetScreenDpi(int dpi);
// A clock of the test's for os::TickCount; nullptr goes back to the real monotonic clock.
void SetTickSource(std::function<std::uint64_t()> source);

// --- Painting ---------------------------------------------------------------------------------------
// One recorded drawing call, in the window's client coordinates (origin offsets applied), with
// the state it was made in.
struct DrawOp {
  enum Kind { FillRect, FrameRect, Rectangle, Line, Polyline, Text } kind = FillRect;
  Rect rect;                  // FillRect, FrameRect, Rectangle; TextRect's rectangle
  std::vector<Point> points;  // Line (two), Polyline
  Point at;                   // Text
  String text;
  Color pen = 0;
  Color brush = 0;
  bool brushClear = false;
  FontSpec font;
  Rect clip;  // the clip in force
};

// A canvas that records every call and paints the pixels of its shapes into a raster (text is
// recorded only; the background of a text cell is painted when the brush is not clear).
class RecordingCanvas : public Canvas {
 public:
  static constexpr Color kUnpainted = 0xFFFFFFFFu;
  RecordingCanvas(int width, int height);
  // The pen and brush it made go with it (os::sim::Objects counts them meanwhile).
  ~RecordingCanvas() override;
  RecordingCanvas(const RecordingCanvas&) = delete;
  RecordingCanvas& operator=(const RecordingCanvas&) = delete;

  const std::vector<DrawOp>& Ops() const { return ops_; }
  Color Pixel(int x, int y) const;  // kUnpainted where nothing was drawn or outside
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The texts drawn, in order.
  std::vector<String> Texts() const;

  void SetPenColor(Color color) override;
  void SetBrushColor(Color color) override;
  void SetBrushClear(bool clear) override { brushClear_ = clear; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  void FillRect(const Rect& rect) override;
  void FrameRect(const Rect& rect) override;
  void Rectangle(const Rect& rect) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const std::vector<Point>& points) override;
  void TextOut(int x, int y, const String& text) override;
  void TextRect(const Rect& rect, int x, int y, const String& text) override;
  int TextWidth(const String& text) override;
  int TextHeight(const String& text) override;
  void Save() override;
  void Restore() override;
  void Offset(int dx, int dy) override;
  void IntersectClip(const Rect& rect) override;

 private:
  struct State {
    Point origin;
    Rect clip;
  };
  Rect ToDevice(const Rect& r) const;
  Point ToDevice(Point p) const;
  void Plot(int x, int y, Color color);
  void FillDevice(const Rect& r, Color color);
  void LineDevice(Point a, Point b, Color color);  // without the end point
  DrawOp NewOp(DrawOp::Kind kind) const;

  int width_;
  int height_;
  std::vector<Color> pixels_;
  std::vector<DrawOp> ops_;
  Color pen_ = 0;
  Color brush_ = 0xFFFFFF;
  bool penMade_ = false;    // a pen of its own, made for the first colour set
  bool brushMade_ = false;
  bool brushClear_ = false;
  FontSpec font_;
  Point pos_;
  State state_;
  std::vector<State> saved_;
};

// Paints a window as the platform would on WM_PAINT (the model draws on a fresh canvas of the
// window's client size) and hands the record over.
std::unique_ptr<RecordingCanvas> Paint(Handle wnd);

// --- Event log ----------------------------------------------------------------------------------------
enum class EventKind { Posted, MessageBox, Focus, Cursor, Destroyed, Modal, PopupMenu };
struct Event {
  EventKind kind = EventKind::Posted;
  Handle wnd = 0;    // Posted/Destroyed/Modal: the window; Focus: the window gaining it;
                     // MessageBox, PopupMenu: the owner
  Handle other = 0;  // Focus: the window losing it
  unsigned msg = 0;  // Posted
  WParam wp = 0;
  LParam lp = 0;
  String text;       // MessageBox: text; PopupMenu: the captions shown, joined by '|'
  String caption;    // MessageBox
  unsigned flags = 0;
  int value = 0;     // MessageBox, Modal, PopupMenu: the answer; Cursor: the os::Cursor
  friend bool operator==(const Event&, const Event&) = default;
};
// The events since Reset or ClearEvents, in order. Of a long run only the latest ones are kept:
// once the log holds kRecordLimit events, the older half is dropped.
const std::vector<Event>& Events();
void ClearEvents();
// One line per event, e.g. "post 0x0100 wp=27 lp=0 to #65540", for printing sequences.
std::string Describe(const Event& event);

// Event builders for expected sequences.
Event Posted(Handle wnd, unsigned msg, WParam wp, LParam lp);
Event FocusChange(Handle from, Handle to);
Event Destroyed(Handle wnd);
Event CursorChange(os::Cursor cursor);

}  // namespace os::sim
