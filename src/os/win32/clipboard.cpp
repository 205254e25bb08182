// The Windows clipboard. Every format goes in one opening of the clipboard, as movable global
// memory that the system owns once it is put.
//
// os.h comes first: <windows.h> defines RegisterClipboardFormat as a macro for its W variant,
// which would rename the function of os.h in this file only.
#include "os/os.h"
#include "os/win32/winapi.h"

#undef RegisterClipboardFormat

#include <cstring>

namespace os {
namespace {

// Opening fails while another program has the clipboard open; such a program closes it again
// within milliseconds, so a few tries spread over a tenth of a second usually get through.
constexpr int kOpenAttempts = 10;
constexpr DWORD kOpenRetryMs = 10;

bool OpenWithRetry(HWND owner) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (::OpenClipboard(owner)) return true;
    ::Sleep(kOpenRetryMs);
  }
  return false;
}

// The clipboard needs an owner window: opened without one, EmptyClipboard leaves it without an
// owner and SetClipboardData fails. A message-only window of a system class serves when the
// caller has none; it has no procedure in the library's code, so it may outlive the library.
HWND OwnWindow() {
  static HWND wnd = nullptr;
  if (!wnd || !::IsWindow(wnd))
    wnd = ::CreateWindowExW(0, win32::W(u"STATIC"), win32::W(u""), 0, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, win32::LibraryModule(), nullptr);
  return wnd;
}

}  // namespace

unsigned RegisterClipboardFormat(const String& name) {
  if (name.empty()) return 0;
  return ::RegisterClipboardFormatW(win32::W(name));
}

bool SetClipboardData(Handle owner, const std::vector<ClipboardItem>& items) {
  HWND wnd = owner ? win32::ToHwnd(owner) : OwnWindow();
  if (!OpenWithRetry(wnd)) return false;
  bool ok = ::EmptyClipboard() != 0;
  for (const ClipboardItem& item : items) {
    if (!ok) break;
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, item.data.empty() ? 1 : item.data.size());
    void* bytes = mem ? ::GlobalLock(mem) : nullptr;
    if (!bytes) {
      if (mem) ::GlobalFree(mem);
      ok = false;
      break;
    }
    if (!item.data.empty()) std::memcpy(bytes, item.data.data(), item.data.size());
    ::GlobalUnlock(mem);
    // On success the memory is the system's; on failure it is still ours.
    if (!::SetClipboardData(item.format, mem)) {
      ::GlobalFree(mem);
      ok = false;
    }
  }
  ::CloseClipboard();
  return ok;
}

bool GetClipboardData(unsigned format, std::string& data) {
  if (!::IsClipboardFormatAvailable(format)) return false;
  if (!OpenWithRetry(nullptr)) return false;
  bool ok = false;
  if (HANDLE h = ::GetClipboardData(format)) {
    const SIZE_T size = ::GlobalSize(h);
    if (const void* bytes = ::GlobalLock(h)) {
      data.assign(static_cast<const char*>(bytes), size);
      ::GlobalUnlock(h);
      ok = true;
    }
  }
  ::CloseClipboard();
  return ok;
}

}  // namespace os
