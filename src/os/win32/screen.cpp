// Screen measures, system metrics, integer scaling and the clock.
#include "os/win32/winapi.h"

namespace os {

int ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }

int ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

// The density that the layouts are scaled to: that of the screen's device context, which is
// what the host sees too (a host that is not DPI-aware is told 96 and scaled by Windows).
int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return 96;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

std::uint32_t ColorToRGB(std::uint32_t color) { return win32::ColorRef(color); }

int MulDiv(int number, int numerator, int denominator) {
  return ::MulDiv(number, numerator, denominator);
}

std::uint64_t TickCount() { return ::GetTickCount64(); }

}  // namespace os
