// Inside the simulated desktop: the window table and the state that desktop.cpp (windows,
// messages, hooks), input.cpp (keyboard and mouse) and the native controls of every family
// (control.h) share. Not for tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "os/sim/desktop.h"

namespace os::sim::detail {

class SimControl;

struct Window {
  Handle handle = 0;
  WindowState st;
  LParam userData = 0;
  WndProc proc = nullptr;
  PeerSink* sink = nullptr;  // the model, while a peer is attached
  SimControl* peer = nullptr;
  bool destroying = false;
};

struct Desktop {
  std::map<Handle, std::unique_ptr<Window>> windows;
  Handle nextHandle = 0x10000;
  Handle focus = 0;
  Handle hover = 0;  // the window the mouse is over
  Point cursorPos;   // where the mouse was last, in screen coordinates
  std::map<int, bool> keys;
  os::Cursor cursor = os::Cursor::Default;
  int cursorChanges = 0;
  std::vector<Message> posted;
  std::vector<Event> events;
  std::vector<MessageBoxCall> boxes;
  std::function<int(const MessageBoxCall&)> boxHandler;
  std::function<int(Handle)> modalHandler;
  std::function<int(const PopupMenuCall&)> popupHandler;
  std::vector<SaveDialogCall> saveDialogs;
  std::function<bool(SaveDialogCall&)> saveDialogHandler;
  std::function<std::uint64_t()> tickSource;
  int screenWidth = 1920;
  int screenHeight = 1080;
  int dpi = 120;
};

Desktop& D();
Window* Find(Handle wnd);
Handle NewWindow(Handle parent, const Rect& bounds, const WindowStyle& style, bool visible, WndProc proc);
void Log(const Event& event);
// The client size of a window (bounds less its frame).
Rect ClientRect(const Window& w);
// A maximised window fills its parent's client area (the screen for a top-level window); the
// windows of controls hear PeerResized when that changes their bounds.
void FitMaximisedChildren(Handle parent);
void FitMaximised(Handle wnd, bool notify);
LResult OS_STDCALL ControlWndProc(Handle wnd, unsigned msg, WParam wp, LParam lp);

}  // namespace os::sim::detail
