// Pictures of windows for the tests and the main job: what a window shows on the screen,
// saved as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/win32/winapi.h"

namespace lister {

// The window with its frame as the screen shows it now. `path` is a Windows path, or under
// Winelib also a Unix one. False, with a reason in `error`, when it cannot be read or written.
bool SaveWindowPng(HWND wnd, const os::String& path, std::string* error = nullptr);

// The whole screen (under Wine on a display of the tests' own: the virtual desktop).
bool SaveScreenPng(const os::String& path, std::string* error = nullptr);

// The colour of a pixel of the window, in window coordinates (0x00BBGGRR), read the same way.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // top row first, 0x00RRGGBB as the DIB holds them
  COLORREF At(int x, int y) const;
};
bool ReadWindowPixels(HWND wnd, WindowPixels& out);

}  // namespace lister
