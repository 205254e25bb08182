// The simulated desktop: the window table, messages and their queue, focus, the screen cursor,
// message boxes, the save dialog, pop-up menus, screen measures and the clock, and the event log
// that tests read. The simulated keyboard and mouse live in input.cpp, the native controls
// behind the peers in the files of their families (button.cpp, edit.cpp, ...), the recording
// canvas and the text metric in canvas.cpp.
//
// Every callback into a window procedure or a model may create or destroy windows, so nothing
// here holds a Window across such a call: it looks the handle up again.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "os/sim/desktop_state.h"

namespace os {
namespace sim {
namespace detail {

Desktop& D() {
  // Never destroyed: models freed at exit may still call in.
  static Desktop* desktop = new Desktop();
  return *desktop;
}

// Handle 0 never names a window, so it is turned away before the lookup; the handle of a destroyed
// window also gives nullptr.
Window* Find(Handle wnd) {
  if (wnd == 0) return nullptr;
  auto& windows = D().windows;
  auto it = windows.find(wnd);
  return it == windows.end() ? nullptr : it->second.get();
}

// Each new handle is four above the one before. A parent handle that names no live window is
// stored as 0, so the new window is top-level.
Handle NewWindow(Handle parent, const Rect& bounds, const WindowStyle& style, bool visible, WndProc proc) {
  auto w = std::make_unique<Window>();
  Desktop& d = D();
  d.nextHandle += 4;
  w->handle = d.nextHandle;
  w->st.parent = Find(parent) ? parent : 0;
  w->st.style = style;
  w->st.bounds = bounds;
  w->st.visible = visible;
  // A null procedure falls back to the default one, so SendMessage can always call proc without a
  // check.
  w->proc = proc ? proc : &DefWindowProc;
  const Handle handle = w->handle;
  d.windows.emplace(handle, std::move(w));
  return handle;
}

// Appends to one of the desktop's records, dropping the older half of a full one.
template <class T>
void Record(std::vector<T>& record, const T& entry) {
  // A full record drops its first kRecordLimit / 2 entries, the oldest, before the push, so its
  // size never passes the limit.
  if (record.size() >= kRecordLimit) record.erase(record.begin(), record.begin() + kRecordLimit / 2);
  record.push_back(entry);
}

void Log(const Event& event) { Record(D().events, event); }

// The client area is the bounds less the style's frame on each side, clamped at zero. A 100x50
// window with a sizeable frame (8 per side, 23 caption) is 100-8-8=84 wide and 50-31-8=11 high.
Rect ClientRect(const Window& w) {
  const Rect frame = WindowFrame(w.st.style);
  const int width = w.st.bounds.Width() - frame.left - frame.right;
  const int height = w.st.bounds.Height() - frame.top - frame.bottom;
  return Rect{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

// A maximised window fills its parent's client area, or the whole screen when it has no live
// parent. Nothing happens when it already fits. Otherwise the sink hears PeerResized only if
// notify is set, and the children refit in turn, because their area has changed.
void FitMaximised(Handle wnd, bool notify) {
  Window* w = Find(wnd);
  if (!w || !w->st.style.maximized) return;
  Rect area{0, 0, D().screenWidth, D().screenHeight};
  if (Window* parent = Find(w->st.parent)) area = ClientRect(*parent);
  if (w->st.bounds == area) return;
  w->st.bounds = area;
  if (notify && w->sink) w->sink->PeerResized(area);
  FitMaximisedChildren(wnd);
}

void FitMaximisedChildren(Handle parent) {
  for (Handle child : Children(parent)) FitMaximised(child, true);
}

// Messages go to the model through the sink while one is attached. Once DestroyWindow or a peer's
// destructor clears the sink, they fall back to the default procedure.
LResult OS_STDCALL ControlWndProc(Handle wnd, unsigned msg, WParam wp, LParam lp) {
  Window* w = Find(wnd);
  if (w && w->sink) return w->sink->PeerWindowMessage(msg, wp, lp);
  return DefWindowProc(wnd, msg, wp, lp);
}

namespace {

// digits is the minimum width, zero-padded: Hex(0x111, 4) gives "0x0111".
std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

std::string Num(long long value) { return std::to_string(value); }

std::string Utf8(const String& text) { return StringToUtf8(text); }

}  // namespace
}  // namespace detail

using namespace detail;

// --- Test side ----------------------------------------------------------------------------------

void Reset() {
  // Puts input, logs, hooks, the clock and screen measures back to their starting values. The
  // window table, the handle counter and the cursor position are left alone, so windows made
  // before a reset survive it.
  Desktop& d = D();
  d.focus = 0;
  d.hover = 0;
  d.keys.clear();
  d.cursor = os::Cursor::Default;
  d.cursorChanges = 0;
  d.posted.clear();
  d.events.clear();
  d.boxes.clear();
  d.boxHandler = nullptr;
  d.modalHandler = nullptr;
  d.popupHandler = nullptr;
  d.saveDialogs.clear();
  d.saveDialogHandler = nullptr;
  d.tickSource = nullptr;
  d.screenWidth = 1920;
  d.screenHeight = 1080;
  d.dpi = 120;
}

Handle CreateWindow(Handle parent, const Rect& bounds, WndProc proc, WindowStyle style) {
  // style.child follows whether a parent handle was given, whatever the caller set; a maximised
  // window is fitted at once, without notice.
  style.child = parent != 0;
  const Handle wnd = NewWindow(parent, bounds, style, true, proc);
  FitMaximised(wnd, false);
  return wnd;
}

LResult OS_STDCALL DefWindowProc(Handle wnd, unsigned msg, WParam wp, LParam lp) {
  Window* w = Find(wnd);
  if (!w) return 0;
  switch (msg) {
    case wmRButtonUp: {
      // A right-button release becomes wmContextMenu carrying the point in screen coordinates.
      const Point at = ClientToScreen(wnd, PointFromParam(lp));
      SendMessage(wnd, wmContextMenu, wnd, MakePointParam(at.x, at.y));
      return 0;
    }
    case wmKeyUp:
    case wmSysKeyUp:
      // An Apps-key release sends wmContextMenu with (-1, -1), Windows' mark for a menu asked for
      // from the keyboard.
      if (wp == static_cast<WParam>(vkApps)) SendMessage(wnd, wmContextMenu, wnd, MakePointParam(-1, -1));
      return 0;
    case wmContextMenu:
    case wmMouseWheel:
      // Unhandled, they go on to the parent, as Windows' default procedure passes them.
      if (w->st.style.child && Find(w->st.parent)) return SendMessage(w->st.parent, msg, wp, lp);
      return 0;
  }
  return 0;
}

WindowState State(Handle wnd) {
  Window* w = Find(wnd);
  if (!w) throw std::out_of_range("no such window");
  // The state is returned by value, so a test's copy does not follow later changes to the window.
  return w->st;
}

bool IsWindowVisible(Handle wnd) {
  // A window counts as visible only when it and every live ancestor have visible set; the last
  // lookup makes a missing handle false.
  for (Window* w = Find(wnd); w; w = Find(w->st.parent))
    if (!w->st.visible) return false;
  return Find(wnd) != nullptr;
}

int WindowCount() { return static_cast<int>(D().windows.size()); }

std::vector<Handle> Children(Handle wnd) {
  std::vector<Handle> out;
  // The whole table is scanned in its own order; asking for handle 0 gives an empty list, not the
  // top-level windows.
  for (auto& [handle, w] : D().windows)
    if (w->st.parent == wnd && wnd != 0) out.push_back(handle);
  return out;
}

void SetWindowBounds(Handle wnd, const Rect& bounds) {
  Window* w = Find(wnd);
  if (!w) return;
  // Unlike SimControl's Bounds, this moves even a maximised window and tells its sink; setting the
  // same bounds again does nothing.
  if (w->st.bounds == bounds) return;
  w->st.bounds = bounds;
  if (w->sink) w->sink->PeerResized(bounds);
  FitMaximisedChildren(wnd);
}

std::vector<Message> PostedMessages(Handle wnd) {
  std::vector<Message> out;
  for (const Message& m : D().posted)
    if (m.wnd == wnd) out.push_back(m);
  return out;
}

void ClearPostedMessages(Handle wnd) {
  auto& q = D().posted;
  // Handle 0 empties the whole queue.
  if (wnd == 0) {
    q.clear();
    return;
  }
  std::erase_if(q, [wnd](const Message& m) { return m.wnd == wnd; });
}

int DispatchPostedMessages(Handle wnd) {
  int count = 0;
  // Each round searches the queue afresh and removes the message before sending it, because the
  // handler may post or clear messages. Messages for windows destroyed since they were posted are
  // dropped and not counted. Handle 0 dispatches every window's messages. A handler that keeps
  // posting to a matching window keeps this loop running.
  for (;;) {
    auto& q = D().posted;
    auto it = std::find_if(q.begin(), q.end(),
                           [wnd](const Message& m) { return wnd == 0 || m.wnd == wnd; });
    if (it == q.end()) break;
    const Message m = *it;
    q.erase(it);
    if (!Find(m.wnd)) continue;
    SendMessage(m.wnd, m.msg, m.wp, m.lp);
    ++count;
  }
  return count;
}

void SetMessageBoxHandler(std::function<int(const MessageBoxCall&)> handler) {
  D().boxHandler = std::move(handler);
}
std::vector<MessageBoxCall> MessageBoxes() { return D().boxes; }

void SetSaveDialogHandler(std::function<bool(SaveDialogCall&)> handler) {
  D().saveDialogHandler = std::move(handler);
}
std::vector<SaveDialogCall> SaveDialogs() { return D().saveDialogs; }

void SetModalHandler(std::function<int(Handle)> handler) { D().modalHandler = std::move(handler); }

void SetPopupMenuHandler(std::function<int(const PopupMenuCall&)> handler) {
  D().popupHandler = std::move(handler);
}

void SetScreenSize(int width, int height) {
  D().screenWidth = width;
  D().screenHeight = height;
  // Top-level windows are gathered first, because fitting them calls into sinks that may change
  // the table while it is being walked.
  std::vector<Handle> tops;
  for (auto& [handle, w] : D().windows)
    if (w->st.parent == 0) tops.push_back(handle);
  for (Handle top : tops) FitMaximised(top, true);
}

// A zero or negative DPI is taken as 96.
void SetScreenDpi(int dpi) { D().dpi = dpi > 0 ? dpi : 96; }

void SetTickSource(std::function<std::uint64_t()> source) { D().tickSource = std::move(source); }

std::unique_ptr<RecordingCanvas> Paint(Handle wnd) {
  Window* w = Find(wnd);
  if (!w) throw std::out_of_range("no such window");
  const Rect client = ClientRect(*w);
  // The canvas has the size of the client area; with no sink attached it comes back with nothing
  // drawn.
  auto canvas = std::make_unique<RecordingCanvas>(client.Width(), client.Height());
  if (w->sink) w->sink->PeerPaint(*canvas);
  return canvas;
}

const std::vector<Event>& Events() { return D().events; }
void ClearEvents() { D().events.clear(); }

std::string Describe(const Event& e) {
  // Describe(Posted(8, 0x10, 1, 2)) gives "post 0x0010 wp=1 lp=2 to #8".
  const std::string wnd = "#" + Num(static_cast<long long>(e.wnd));
  switch (e.kind) {
    case EventKind::Posted:
      return "post " + Hex(e.msg, 4) + " wp=" + Num(static_cast<long long>(e.wp)) +
             " lp=" + Num(static_cast<long long>(e.lp)) + " to " + wnd;
    case EventKind::MessageBox:
      return "messagebox owner " + wnd + " \"" + Utf8(e.caption) + "\": \"" + Utf8(e.text) +
             "\" flags " + Hex(e.flags, 2) + " -> " + Num(e.value);
    case EventKind::Focus:
      return "focus #" + Num(static_cast<long long>(e.other)) + " -> " + wnd;
    case EventKind::Cursor:
      return "cursor " + Num(e.value);
    case EventKind::Destroyed:
      return "destroy " + wnd;
    case EventKind::Modal:
      return "modal " + wnd + " -> " + Num(e.value);
    case EventKind::PopupMenu:
      return "popup owner " + wnd + " [" + Utf8(e.text) + "] -> " + Num(e.value);
  }
  // A kind outside the listed ones is described as "?".
  return "?";
}

Event Posted(Handle wnd, unsigned msg, WParam wp, LParam lp) {
  Event e;
  e.kind = EventKind::Posted;
  e.wnd = wnd;
  e.msg = msg;
  e.wp = wp;
  e.lp = lp;
  return e;
}

// The window gaining the focus goes in wnd and the one losing it in other; 0 stands for none.
Event FocusChange(Handle from, Handle to) {
  Event e;
  e.kind = EventKind::Focus;
  e.wnd = to;
  e.other = from;
  return e;
}

Event Destroyed(Handle wnd) {
  Event e;
  e.kind = EventKind::Destroyed;
  e.wnd = wnd;
  return e;
}

Event CursorChange(os::Cursor cursor) {
  Event e;
  e.kind = EventKind::Cursor;
  e.value = static_cast<int>(cursor);
  return e;
}

}  // namespace sim

using namespace sim::detail;

// --- Windows and messages -------------------------------------------------------------------------

bool IsWindow(Handle wnd) { return Find(wnd) != nullptr; }

Handle GetParent(Handle wnd) {
  Window* w = Find(wnd);
  return w ? w->st.parent : 0;
}

LParam GetWindowLongPtr(Handle wnd, int index) {
  Window* w = Find(wnd);
  if (!w) return 0;
  // Only the procedure and user-data slots are kept; any other index reads 0.
  switch (index) {
    case gwlpWndProc: return reinterpret_cast<LParam>(w->proc);
    case gwlpUserData: return w->userData;
  }
  return 0;
}

LParam SetWindowLongPtr(Handle wnd, int index, LParam value) {
  Window* w = Find(wnd);
  if (!w) return 0;
  LParam old = 0;
  // Any other index stores nothing and returns 0; a null procedure is replaced by the default one,
  // so SendMessage always has one to call.
  switch (index) {
    case gwlpWndProc:
      old = reinterpret_cast<LParam>(w->proc);
      w->proc = value ? reinterpret_cast<WndProc>(value) : &sim::DefWindowProc;
      break;
    case gwlpUserData:
      old = w->userData;
      w->userData = value;
      break;
  }
  return old;
}

LResult CallWindowProc(WndProc proc, Handle wnd, unsigned msg, WParam wp, LParam lp) {
  return proc ? proc(wnd, msg, wp, lp) : 0;
}

LResult SendMessage(Handle wnd, unsigned msg, WParam wp, LParam lp) {
  // Sending runs the procedure at once on the caller's stack; a destroyed window swallows the
  // message and gives 0.
  Window* w = Find(wnd);
  if (!w) return 0;
  return w->proc(wnd, msg, wp, lp);
}

// The simulation paints only when a test asks (sim::Paint): no paint message ever waits.
void ProcessPaintMessages() {}

bool PostMessage(Handle wnd, unsigned msg, WParam wp, LParam lp) {
  // A posted message waits in the queue until DispatchPostedMessages runs, but it is logged at
  // once.
  if (!Find(wnd)) return false;
  sim::D().posted.push_back(sim::Message{wnd, msg, wp, lp});
  Log(sim::Posted(wnd, msg, wp, lp));
  return true;
}

namespace {

bool IsInTree(Handle wnd, Handle root) {
  // True when root is wnd itself or one of its live ancestors.
  for (Window* w = Find(wnd); w; w = Find(w->st.parent))
    if (w->handle == root) return true;
  return false;
}

}  // namespace

bool DestroyWindow(Handle wnd) {
  Window* w = Find(wnd);
  if (!w) return false;
  // The destroying flag makes any later call during the destruction return true without doing
  // anything, so a handler or child that destroys the window again does not recurse. The order is:
  // focus out, hover cleared, log, wmDestroy, children, and last the erase. The children are
  // listed only after wmDestroy, so any that its handler made are destroyed too.
  if (w->destroying) return true;
  w->destroying = true;
  Desktop& d = sim::D();
  // The focus leaves the dying tree first; the window losing it is told.
  if (d.focus && IsInTree(d.focus, wnd)) {
    const Handle old = d.focus;
    d.focus = 0;
    Log(sim::FocusChange(old, 0));
    SendMessage(old, wmKillFocus, 0, 0);
  }
  if (d.hover && IsInTree(d.hover, wnd)) d.hover = 0;
  Log(sim::Destroyed(wnd));
  SendMessage(wnd, wmDestroy, 0, 0);
  for (Handle child : sim::Children(wnd)) DestroyWindow(child);
  // The pointer taken before the callbacks is not reused; the entry is looked up again.
  w = Find(wnd);
  if (!w) return true;
  // The sink is taken and cleared before the erase, so PeerWindowDestroyed runs only after the
  // window has left the table, and a peer that has already let go (peer null) is not told.
  PeerSink* sink = w->sink;
  w->sink = nullptr;
  const bool attached = w->peer != nullptr;
  d.windows.erase(wnd);
  // A peer whose window went away without the model asking is dropped by the model.
  if (attached && sink) sink->PeerWindowDestroyed();
  return true;
}

// --- Keyboard, focus, cursor ------------------------------------------------------------------------

Handle GetFocus() { return sim::D().focus; }

void SetFocus(Handle wnd) {
  Desktop& d = sim::D();
  // A handle of a missing or dying window is ignored, and 0 clears the focus. The old window is
  // told before the new one, and the new one hears wmSetFocus only if the kill-focus handler
  // neither destroyed it nor moved the focus elsewhere.
  if (wnd != 0 && !Find(wnd)) return;
  if (Window* w = Find(wnd); w && w->destroying) return;
  if (d.focus == wnd) return;
  const Handle old = d.focus;
  d.focus = wnd;
  Log(sim::FocusChange(old, wnd));
  if (Find(old)) SendMessage(old, wmKillFocus, wnd, 0);
  if (wnd && Find(wnd) && d.focus == wnd) SendMessage(wnd, wmSetFocus, old, 0);
}

void SetCursor(Cursor cursor) {
  Desktop& d = sim::D();
  // Every call counts and logs, even when the cursor does not change.
  d.cursor = cursor;
  ++d.cursorChanges;
  Log(sim::CursorChange(cursor));
}

// --- Message boxes ------------------------------------------------------------------------------------

namespace {

// A modal box or dialog has closed: Windows activates its owner's top-level window.
void FocusTopLevelOf(Handle owner) {
  // Climbs from the owner to the first ancestor with no live parent. An owner that no longer
  // exists leaves the focus cleared, as the box left it.
  Handle top = Find(owner) ? owner : 0;
  while (Window* w = Find(top)) {
    if (!Find(w->st.parent)) break;
    top = w->st.parent;
  }
  if (top) SetFocus(top);
}

}  // namespace

// The box takes the focus while it is open; when it closes, Windows activates the owner's
// top-level window, whose own handling decides where the focus goes then: here it lands on
// that top-level window itself.
int MessageBox(Handle owner, const String& text, const String& caption, unsigned flags) {
  Desktop& d = sim::D();
  // The call is recorded before the handler runs, and the event is logged after it with the
  // answer; with no handler the answer is idOk. The focus is cleared while the box is open, so
  // handlers see no focused window.
  sim::MessageBoxCall call{Find(owner) ? owner : 0, text, caption, flags};
  Record(d.boxes, call);
  SetFocus(0);
  int answer = d.boxHandler ? d.boxHandler(call) : idOk;
  sim::Event e;
  e.kind = sim::EventKind::MessageBox;
  e.wnd = call.owner;
  e.text = text;
  e.caption = caption;
  e.flags = flags;
  e.value = answer;
  Log(e);
  FocusTopLevelOf(owner);
  return answer;
}

// The save dialog, answered by the test's hook.
bool GetSaveFileName(Handle owner, SaveDialogParams& params) {
  Desktop& d = sim::D();
  sim::SaveDialogCall call{Find(owner) ? owner : 0, params};
  Record(d.saveDialogs, call);
  SetFocus(0);
  // Only fileName and filterIndex are written back to params, and only when the handler returns
  // true; with no handler the dialog counts as cancelled.
  const bool chosen = d.saveDialogHandler && d.saveDialogHandler(call);
  if (chosen) {
    params.fileName = call.params.fileName;
    params.filterIndex = call.params.filterIndex;
  }
  FocusTopLevelOf(owner);
  return chosen;
}

// --- Window geometry, pop-up menus ---------------------------------------------------------------------

Point GetCursorPos() { return D().cursorPos; }

Point ClientToScreen(Handle wnd, Point at) {
  // Adds the bounds origin and the frame's left and top of the window and of each live ancestor. A
  // point (5,5) in a frameless child at (10,20), inside a top-level window at (100,100) with a
  // single frame (3 left, 3+23 top), comes to (118,151).
  for (Window* w = Find(wnd); w; w = Find(w->st.parent)) {
    const Rect frame = WindowFrame(w->st.style);
    at.x += w->st.bounds.left + frame.left;
    at.y += w->st.bounds.top + frame.top;
  }
  return at;
}

Rect WindowFrame(const WindowStyle& style) {
  // Sizeable frames are 8 per side, single and dialog frames 3, and a sunken edge adds 2 more;
  // every framed window also gets a 23-pixel caption on top.
  int side = 0;
  switch (style.frame) {
    case FrameKind::None: break;
    case FrameKind::Sizeable: side = 8; break;
    case FrameKind::Single:
    case FrameKind::Dialog: side = 3; break;
  }
  if (style.sunkenEdge) side += 2;
  const int caption = style.frame == FrameKind::None ? 0 : 23;
  return Rect{side, side + caption, side, side};
}

int TrackPopupMenu(Handle owner, Point at, const std::vector<MenuEntry>& entries) {
  Desktop& d = sim::D();
  sim::PopupMenuCall call{Find(owner) ? owner : 0, at, entries};
  // With no handler the menu counts as dismissed (-1). The log joins the entries with "|" and
  // shows a separator as "-".
  const int chosen = d.popupHandler ? d.popupHandler(call) : -1;
  sim::Event e;
  e.kind = sim::EventKind::PopupMenu;
  e.wnd = call.owner;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) e.text += u"|";
    e.text += entries[i].separator ? String(u"-") : entries[i].caption;
  }
  e.value = chosen;
  Log(e);
  return chosen;
}

// --- Screen, measures, time ----------------------------------------------------------------------------

int ScreenWidth() { return sim::D().screenWidth; }
int ScreenHeight() { return sim::D().screenHeight; }
int ScreenDpi() { return sim::D().dpi; }

// The system colours of a Windows 10 desktop (GetSysColor), by index.
std::uint32_t ColorToRGB(std::uint32_t color) {
  static const std::uint32_t kSystem[] = {
      0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
      0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xE1FFFF};
  // A value with kSystemColorFlag set picks a table entry by its low byte, and an index past the
  // 25 entries gives 0; any other value keeps its low 24 bits.
  if (!(color & kSystemColorFlag)) return color & 0xFFFFFF;
  const std::uint32_t index = color & 0xFF;
  return index < std::size(kSystem) ? kSystem[index] : 0;
}

int GetSystemMetrics(int index) {
  // Scroll-bar measures scale 17 by the DPI: at 120 DPI, MulDiv(17, 120, 96) is 2040/96 = 21.25,
  // which rounds to 21. The other measures are fixed, and unknown indexes give 0.
  const int dpi = sim::D().dpi;
  switch (index) {
    case 0: return sim::D().screenWidth;   // SM_CXSCREEN
    case 1: return sim::D().screenHeight;  // SM_CYSCREEN
    case 2:                                // SM_CXVSCROLL
    case 3:                                // SM_CYHSCROLL
    case 9:                                // SM_CYVTHUMB
    case 10:                               // SM_CXHTHUMB
    case 20:                               // SM_CYVSCROLL
    case 21:                               // SM_CXHSCROLL
      return MulDiv(17, dpi, 96);
    case 4: return 23;   // SM_CYCAPTION
    case 5:              // SM_CXBORDER
    case 6: return 1;    // SM_CYBORDER
    case 7:              // SM_CXDLGFRAME
    case 8: return 3;    // SM_CYDLGFRAME
    case 32:             // SM_CXFRAME
    case 33: return 8;   // SM_CYFRAME
    case 36:             // SM_CXDOUBLECLK
    case 37:             // SM_CYDOUBLECLK
    case 68:             // SM_CXDRAG
    case 69: return 4;   // SM_CYDRAG
    case 45:             // SM_CXEDGE
    case 46: return 2;   // SM_CYEDGE
  }
  return 0;
}

// As Windows': the product is formed in 64 bits and rounded half away from zero; a zero
// denominator or a result outside 32 bits gives -1.
int MulDiv(int number, int numerator, int denominator) {
  // For MulDiv(7, 1, 2): the product is 7, the quotient 3 and the remainder 1, and since 2*1 >= 2
  // the result rounds away from zero to 4; MulDiv(-7, 1, 2) gives -4 the same way.
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  long long quotient = product / denominator;
  const long long remainder = product % denominator;
  const long long absRem = remainder < 0 ? -remainder : remainder;
  const long long absDen = denominator < 0 ? -static_cast<long long>(denominator) : denominator;
  if (2 * absRem >= absDen) quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
    return -1;
  return static_cast<int>(quotient);
}

std::uint64_t TickCount() {
  // A test's tick source, when set, replaces the steady clock, whose milliseconds count from an
  // unspecified starting point.
  if (sim::D().tickSource) return sim::D().tickSource();
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace os
