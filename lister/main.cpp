// tarnwick-lister: a top-level window that loads a database file into the viewer through the
// plug-in's exported functions, as the file manager's Lister does:
//
//   tarnwick-lister.exe [options] FILE
//   tarnwick-lister.exe --list         print the names of the journeys, one a line
//     --screenshot PNG   save a picture of the window once it has painted
//     --exit-after MS    close the window after MS milliseconds
//     --size WxH         the window's size (960x600)
//     --journey NAME     run a scripted session and report "N passed, N failed"
//     --login ANSWER     how the "login" journey answers the login dialog (journeys/login.cpp)
//     --ini FILE         the settings file the Lister hands to the plug-in (its own
//                        Tarnwick.ini, beside the program, wins when there is one)
//     --port N           the port of database servers reached through "localhost"
//
// The program links the library's code (no DllMain under Winelib): it starts the library itself,
// hands over the settings file name with ListSetDefaultParams, calls ListLoadW with the file
// name, keeps the viewer's window on its whole client area, closes on the Esc that the viewer
// posts to it, and calls ListCloseWindow when it closes. The Firebird client it reaches is the
// Linux library, opened with dlopen, so the file name is a Unix path.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/zconnection.h"
#include "lister/capture.h"
#include "lister/lister.h"
#include "plugin/glue.h"
#include "plugin/listplug.h"

namespace lister {
namespace {

Session g_session;
Options g_options;
constexpr UINT_PTR kScreenshotTimer = 1, kExitTimer = 2;

void Fail(const std::string& message) {
  std::fprintf(stderr, "tarnwick-lister: %s\n", message.c_str());
}

// Closing: the viewer goes first (ListCloseWindow), then the Lister's window.
void CloseLister(HWND wnd) {
  if (g_session.viewer) {
    HWND viewer = g_session.viewer;
    g_session.viewer = nullptr;
    ListCloseWindow(viewer);
    g_session.viewerGoneOnClose = !::IsWindow(viewer);
  }
  g_session.closed = true;
  ::DestroyWindow(wnd);
}

LRESULT CALLBACK ListerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    switch (msg) {
      case WM_SIZE:
        if (g_session.viewer && ::IsWindow(g_session.viewer))
          ::MoveWindow(g_session.viewer, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
      case WM_SETFOCUS:
        // The Lister gives the keyboard to the plug-in's window.
        if (g_session.viewer && ::IsWindow(g_session.viewer)) ::SetFocus(g_session.viewer);
        return 0;
      case WM_KEYDOWN:
        // The viewer posts the keys it does not take itself to the Lister: Esc closes it.
        if (wp == VK_ESCAPE) {
          g_session.closedByEscape = true;
          ::PostMessageW(wnd, WM_CLOSE, 0, 0);
          return 0;
        }
        break;
      case WM_TIMER:
        if (wp == kScreenshotTimer) {
          ::KillTimer(wnd, kScreenshotTimer);
          std::string error;
          if (SaveWindowPng(wnd, g_options.screenshot, &error))
            std::printf("screenshot: %s\n", os::StringToUtf8(g_options.screenshot).c_str());
          else
            Fail("screenshot failed: " + error);
          std::fflush(stdout);
          return 0;
        }
        if (wp == kExitTimer) {
          ::KillTimer(wnd, kExitTimer);
          ::PostMessageW(wnd, WM_CLOSE, 0, 0);
          return 0;
        }
        break;
      case WM_CLOSE:
        CloseLister(wnd);
        return 0;
      case WM_DESTROY:
        if (g_session.viewer) {  // destroyed without WM_CLOSE: the viewer still goes first
          HWND viewer = g_session.viewer;
          g_session.viewer = nullptr;
          ListCloseWindow(viewer);
        }
        ::PostQuitMessage(0);
        return 0;
    }
  } catch (...) {
  }
  return ::DefWindowProcW(wnd, msg, wp, lp);
}

// The absolute form of a Unix file name (the Linux client library gets it as it is).
os::String AbsolutePath(const os::String& path) {
#if defined(__WINE__)
  const std::string utf8 = os::StringToUtf8(path);
  if (!utf8.empty() && utf8[0] != '/') {
    if (char* full = ::realpath(utf8.c_str(), nullptr)) {
      os::String out = os::Utf8ToString(full);
      std::free(full);
      return out;
    }
  }
#endif
  return path;
}

// The settings file as the private-profile functions want it: a Unix name becomes the DOS
// name Wine maps it to.
os::String DosPath(const os::String& path) {
#if defined(__WINE__)
  if (!path.empty() && path[0] == u'/') {
    const os::String full = AbsolutePath(path);
    if (WCHAR* dos = wine_get_dos_file_name(os::StringToUtf8(full).c_str())) {
      os::String out = os::win32::FromW(dos);
      ::HeapFree(::GetProcessHeap(), 0, dos);
      return out;
    }
  }
#endif
  return path;
}

bool ParseOptions(int argc, WCHAR** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const os::String arg = os::win32::FromW(argv[i]);
    auto value = [&](os::String& out) {
      if (i + 1 >= argc) return false;
      out = os::win32::FromW(argv[++i]);
      return true;
    };
    os::String v;
    if (arg == u"--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (arg == u"--journey") {
      if (!value(o.journey)) return false;
    } else if (arg == u"--login") {
      if (!value(o.login)) return false;
    } else if (arg == u"--ini") {
      if (!value(o.ini) || o.ini.empty()) return false;
    } else if (arg == u"--port") {
      if (!value(v)) return false;
      char* end = nullptr;
      const std::string digits = os::StringToUtf8(v);
      const long port = std::strtol(digits.c_str(), &end, 10);
      if (digits.empty() || *end != '\0' || port <= 0 || port > 65535) return false;
      o.port = static_cast<int>(port);
    } else if (arg == u"--exit-after") {
      if (!value(v)) return false;
      o.exitAfter = std::atoi(os::StringToUtf8(v).c_str());
    } else if (arg == u"--size") {
      if (!value(v)) return false;
      if (std::sscanf(os::StringToUtf8(v).c_str(), "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (!arg.empty() && arg[0] == u'-') {
      return false;
    } else {
      o.file = AbsolutePath(arg);
    }
  }
  return !o.file.empty() && o.width > 100 && o.height > 100;
}

int Run(int argc, WCHAR** argv) {
  // The Linux client library converts file names through the process's character set.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  if (argc == 2 && os::win32::FromW(argv[1]) == u"--list") {
    ListJourneys();
    return 0;
  }
  if (!ParseOptions(argc, argv, g_options)) {
    std::fprintf(stderr,
                 "usage: tarnwick-lister --list\n"
                 "       tarnwick-lister [--screenshot PNG] [--exit-after MS] [--size WxH] "
                 "[--journey NAME [--login ANSWER]] [--ini FILE] [--port N] FILE\n");
    return 2;
  }

  // What the loader does for the DLL, then what the Lister does after loading a plug-in.
  plugin::LibraryEntry();
  plugin::ListDefaultParamStruct params{};
  params.size = sizeof params;
  params.PluginInterfaceVersionLow = 50;
  params.PluginInterfaceVersionHi = 2;
  os::String iniName = DosPath(g_options.ini);
  if (iniName.empty()) {
    WCHAR temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    iniName = os::win32::FromW(temp) + u"tarnwick-lister.ini";
  }
  const std::string ini = os::StringToAnsi(iniName);
  if (ini.size() >= sizeof params.DefaultIniName || os::AnsiToString(ini) != iniName) {
    Fail("the settings file's name does not fit the Lister's parameters: " + os::StringToUtf8(iniName));
    return 2;
  }
  ini.copy(params.DefaultIniName, sizeof params.DefaultIniName - 1);
  ListSetDefaultParams(&params);
  // Connections through "localhost" (the embedded-library setting without a library) go to
  // the server on this port.
  if (g_options.port != 0) data::DefaultPort = g_options.port;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ListerProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = os::win32::W(u"TTOTAL_CMD_LISTER");
  ::RegisterClassExW(&wc);
  const os::String caption = u"Lister - [" + g_options.file + u"]";
  HWND wnd = ::CreateWindowExW(0, wc.lpszClassName, os::win32::W(caption),
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, g_options.width,
                               g_options.height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!wnd) {
    Fail("cannot create the window");
    return 1;
  }
  g_session.lister = wnd;
  ::ShowWindow(wnd, SW_SHOWNORMAL);
  ::UpdateWindow(wnd);

  // The journey starts first: loading may bring up windows of its own (the login dialog, an
  // error box), whose message loops run the journey's timer.
  if (!g_options.journey.empty() && !StartJourney(g_options.journey, g_session, g_options)) {
    Fail("no journey " + os::StringToUtf8(g_options.journey) + " with these options");
    ::DestroyWindow(wnd);
    return 2;
  }

  os::String file = g_options.file;
  HWND viewer = static_cast<HWND>(ListLoadW(wnd, file.data(), 0));
  g_session.viewer = viewer;
  g_session.loaded = true;
  g_session.hadViewer = viewer != nullptr;
  if (viewer) {
    RECT client{};
    ::GetClientRect(wnd, &client);
    ::MoveWindow(viewer, 0, 0, client.right, client.bottom, TRUE);
  } else {
    std::printf("ListLoadW returned no window for %s\n", os::StringToUtf8(file).c_str());
  }
  std::fflush(stdout);

  // (A journey takes its own picture at its end.)
  if (!g_options.screenshot.empty() && g_options.journey.empty())
    ::SetTimer(wnd, kScreenshotTimer, 800, nullptr);
  if (g_options.exitAfter > 0) ::SetTimer(wnd, kExitTimer, static_cast<UINT>(g_options.exitAfter), nullptr);

  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (!g_options.journey.empty()) return FinishJourney(g_session);
  return viewer ? 0 : 1;
}

}  // namespace
}  // namespace lister

extern "C" int wmain(int argc, WCHAR** argv) {
  try {
    return lister::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarnwick-lister: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "tarnwick-lister: unknown error\n");
  }
  return 1;
}
