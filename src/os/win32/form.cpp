// Windows of the library's own class that the model paints: panels, scroll boxes, custom
// controls, and forms, which can also run a modal loop.
#include <vector>

#include "os/peers/form.h"
#include "os/win32/control.h"

namespace os {
namespace win32 {
namespace {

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

class WinWindowPeer : public WinPeer<Peer> {
 public:
  using WinPeer::WinPeer;
};

class WinFormPeer : public WinPeer<FormPeer> {
 public:
  using WinPeer::WinPeer;

  // The nested message loop of a modal window: the application's other windows are disabled
  // while it runs, and enabled again before the window hides, so that Windows activates the
  // owner. Dialog keys are the model's (it sees every key), so there is no IsDialogMessage.
  int RunModal() override {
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

  void EndModal() override {
    modalEnded_ = true;
    if (hwnd_) ::PostMessageW(hwnd_, WM_NULL, 0, 0);  // wakes the loop up
  }
};

}  // namespace
}  // namespace win32

std::unique_ptr<Peer> NewWindowPeer(const CreateArgs& args, PeerSink* sink) {
  return win32::MakePeer<win32::WinWindowPeer>(args, win32::NativeClass{}, sink);
}

std::unique_ptr<FormPeer> NewFormPeer(const CreateArgs& args, PeerSink* sink) {
  return win32::MakePeer<win32::WinFormPeer>(args, win32::NativeClass{}, sink);
}

}  // namespace os
