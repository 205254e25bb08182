// A small stand-in for the file manager's Lister, run under Wine: it loads the plug-in DLL the
// way the host does and calls its exported functions with good and with bad arguments.
//
//   tw_win_host.exe <path of Tarnwick.wlx64 or Tarnwick.wlx> <scratch folder> [sample database
//                   [the plug-in DLL of the other width]]
//
// It links none of the plug-in's code: everything goes through LoadLibraryW/GetProcAddress.
// Exit code 0 when every check passed; the last line of output is "N passed, N failed".
#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"

namespace {

// The plug-in interface as the host declares it.
struct ListDefaultParamStruct {
  int size;
  DWORD PluginInterfaceVersionLow;
  DWORD PluginInterfaceVersionHi;
  char DefaultIniName[MAX_PATH];
};
using ListLoadFn = HWND(WINAPI*)(HWND, char*, int);
using ListLoadWFn = HWND(WINAPI*)(HWND, WCHAR*, int);
using ListLoadNextFn = int(WINAPI*)(HWND, HWND, char*, int);
using ListLoadNextWFn = int(WINAPI*)(HWND, HWND, WCHAR*, int);
using ListCloseWindowFn = void(WINAPI*)(HWND);
using ListGetDetectStringFn = void(WINAPI*)(char*, int);
using ListSetDefaultParamsFn = void(WINAPI*)(ListDefaultParamStruct*);
constexpr int LISTPLUGIN_ERROR = 1;

struct Export {
  const char* name;
  WORD ordinal;
};
constexpr Export kExports[] = {
    {"ListLoadNext", 1},        {"ListLoadNextW", 2},   {"ListSetDefaultParams", 3},
    {"ListGetDetectString", 4}, {"ListCloseWindow", 5}, {"ListLoadW", 6},
    {"ListLoad", 7},
};

// GetProcAddress's result as the function it is (through the generic function pointer type).
template <typename Fn>
Fn Find(HMODULE dll, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

std::u16string Widen(const char* ansi) {
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  std::u16string out(n > 0 ? n - 1 : 0, u'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, ansi, -1, reinterpret_cast<WCHAR*>(out.data()), n);
  return out;
}
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
WCHAR* W(std::u16string& s) { return reinterpret_cast<WCHAR*>(s.data()); }

bool WriteFileBytes(const std::u16string& path, const std::string& bytes) {
  HANDLE f = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size();
}

// --- Windows the plug-in leaves behind ------------------------------------------------------

BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
  ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

int ChildWindowCount(HWND parent) {
  int n = 0;
  EnumChildWindows(parent, CountWindow, reinterpret_cast<LPARAM>(&n));
  return n;
}

// Top-level windows of this thread other than the host's own and the input method's, which
// the system makes for every thread that has windows.
struct ThreadWindows {
  HWND except;
  std::vector<HWND> found;
};
BOOL CALLBACK CollectThreadWindow(HWND wnd, LPARAM param) {
  auto* list = reinterpret_cast<ThreadWindows*>(param);
  char cls[64] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  const bool inputMethod = _stricmp(cls, "IME") == 0 || _stricmp(cls, "MSCTFIME UI") == 0;
  if (wnd != list->except && !inputMethod) list->found.push_back(wnd);
  return TRUE;
}
std::vector<HWND> OtherTopLevelWindows(HWND host) {
  ThreadWindows list{host, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&list));
  return list.found;
}

std::string WindowText(HWND wnd) {
  char text[256] = "";
  GetWindowTextA(wnd, text, sizeof text);
  return text;
}

// --- Answering the plug-in's modal windows ---------------------------------------------------
// A load may show a modal window (the login dialog when the client library cannot attach
// with the default user): it runs its own message loop inside the exported function, and the
// host answers it from a timer, which that loop dispatches, as a user would: Cancel.

HWND g_host = nullptr;
std::vector<std::string> g_answered;
std::vector<std::string> g_answeredTexts;  // the static texts of each answered window

BOOL CALLBACK CollectStaticText(HWND child, LPARAM param) {
  char cls[32] = "";
  GetClassNameA(child, cls, sizeof cls);
  if (_stricmp(cls, "Static") == 0) {
    char text[1024] = "";
    GetWindowTextA(child, text, sizeof text);
    *reinterpret_cast<std::string*>(param) += text;
  }
  return TRUE;
}

// Whether a login dialog is answered with OK (the login tried again, as a user who typed the
// password would) instead of Cancel.
bool g_acceptLogins = false;

BOOL CALLBACK FindCancelButton(HWND child, LPARAM param) {
  char cls[32] = "";
  GetClassNameA(child, cls, sizeof cls);
  const std::string text = WindowText(child);
  const bool wanted = g_acceptLogins ? text == "OK" || text == "&OK"
                                     : text == "Cancel" || text == "&Cancel";
  if (_stricmp(cls, "Button") == 0 && wanted) {
    *reinterpret_cast<HWND*>(param) = child;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK AnswerModalWindows(HWND, UINT, UINT_PTR, DWORD) {
  for (HWND wnd : OtherTopLevelWindows(g_host)) {
    if (!IsWindowVisible(wnd) || !IsWindowEnabled(wnd)) continue;
    g_answered.push_back(WindowText(wnd));
    std::string texts;
    EnumChildWindows(wnd, CollectStaticText, reinterpret_cast<LPARAM>(&texts));
    g_answeredTexts.push_back(texts);
    HWND cancel = nullptr;
    EnumChildWindows(wnd, FindCancelButton, reinterpret_cast<LPARAM>(&cancel));
    if (cancel) {
      PostMessageW(cancel, BM_CLICK, 0, 0);
    } else {
      PostMessageW(wnd, WM_COMMAND, IDCANCEL, 0);
      PostMessageW(wnd, WM_CLOSE, 0, 0);
    }
  }
}

LRESULT CALLBACK HostWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(wnd, msg, wp, lp);
}

HWND CreateHostWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = W(u"TwTestLister");
  RegisterClassW(&wc);
  HWND wnd = CreateWindowExW(0, wc.lpszClassName, W(u"Lister"),
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                             nullptr, wc.hInstance, nullptr);
  if (wnd) ShowWindow(wnd, SW_SHOWNORMAL);
  return wnd;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The host's default parameters as it hands them over, naming `ini` (none: empty) as its
// settings file.
ListDefaultParamStruct DefaultParams(const std::u16string& ini) {
  ListDefaultParamStruct dps{};
  dps.size = sizeof dps;
  dps.PluginInterfaceVersionLow = 50;
  dps.PluginInterfaceVersionHi = 2;
  WideCharToMultiByte(CP_ACP, 0, W(ini), -1, dps.DefaultIniName, MAX_PATH, nullptr, nullptr);
  return dps;
}

// --- The checks ------------------------------------------------------------------------------

void CheckExports(HMODULE dll) {
  for (const Export& e : kExports) {
    FARPROC byName = GetProcAddress(dll, e.name);
    FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
    CHECK_MSG(byName != nullptr, std::string(e.name) + " not found by name");
    CHECK_MSG(byName == byOrdinal,
              std::string(e.name) + " by name " + twcheck::Show(byName) + ", by ordinal " +
                  std::to_string(e.ordinal) + " " + twcheck::Show(byOrdinal));
  }
  // Nothing else: no ordinal 8, no stdcall-decorated names, no runtime symbols.
  CHECK_EQ(GetProcAddress(dll, MAKEINTRESOURCEA(8)), nullptr);
  CHECK_EQ(GetProcAddress(dll, "ListLoad@12"), nullptr);
  CHECK_EQ(GetProcAddress(dll, "_ListLoad@12"), nullptr);
  CHECK_EQ(GetProcAddress(dll, "DllMain"), nullptr);
  CHECK_EQ(GetProcAddress(dll, "ListGetPreviewBitmap"), nullptr);
}

void CheckDetectString(ListGetDetectStringFn detect) {
  const std::string whole = "EXT=\"FDB\" | EXT=\"GDB\" | EXT=\"IB\"";
  struct Case {
    int size;
    std::string expected;  // the text written, followed by its NUL
  };
  const Case cases[] = {{33, whole}, {200, whole}, {32, whole.substr(0, 31)},
                        {10, "EXT=\"FDB\""}, {1, ""}};
  for (const Case& c : cases) {
    std::vector<char> buffer(256, 'x');
    detect(buffer.data(), c.size);
    const std::size_t n = c.expected.size();
    CHECK_EQ(std::string(buffer.data(), std::strlen(buffer.data())), c.expected);
    CHECK_MSG(buffer[n] == '\0' && buffer[n + 1] == 'x',
              "size " + std::to_string(c.size) + ": bytes after the text not as expected");
  }
  for (int size : {0, -5}) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    detect(buffer, size);
    CHECK_MSG(buffer[0] == 'x', "size " + std::to_string(size) + " wrote into the buffer");
  }
}

void CheckDefaultParams(ListSetDefaultParamsFn setParams, const std::u16string& scratch) {
  // A well-formed settings file of the host.
  const std::u16string ini = scratch + u"\\lister.ini";
  CHECK(WriteFileBytes(ini, "[Tarnwick]\r\nShowOpenError=0\r\n"));
  ListDefaultParamStruct dps = DefaultParams(ini);
  setParams(&dps);
  // A file that is no text at all.
  const std::u16string binary = scratch + u"\\binary.ini";
  std::string noise;
  for (int i = 0; i < 70000; ++i) noise.push_back(static_cast<char>((i * 7919) % 256));
  CHECK(WriteFileBytes(binary, noise));
  WideCharToMultiByte(CP_ACP, 0, W(binary), -1, dps.DefaultIniName, MAX_PATH, nullptr, nullptr);
  setParams(&dps);
  // A name field without its NUL, and no record at all.
  std::memset(dps.DefaultIniName, 'A', sizeof dps.DefaultIniName);
  setParams(&dps);
  setParams(nullptr);
  CHECK(true);  // reached: none of them brought the process down
}

void CheckLoads(HMODULE dll, HWND host, const std::u16string& scratch) {
  auto load = Find<ListLoadFn>(dll, "ListLoad");
  auto loadW = Find<ListLoadWFn>(dll, "ListLoadW");
  auto loadNext = Find<ListLoadNextFn>(dll, "ListLoadNext");
  auto loadNextW = Find<ListLoadNextWFn>(dll, "ListLoadNextW");
  auto close = Find<ListCloseWindowFn>(dll, "ListCloseWindow");
  if (!load || !loadW || !loadNext || !loadNextW || !close) return;

  // A file with the right extension that holds no database.
  std::u16string notDb = scratch + u"\\not a database.fdb";
  CHECK(WriteFileBytes(notDb, std::string(4096, 'z')));
  std::string notDbAnsi(MAX_PATH * 2, '\0');
  WideCharToMultiByte(CP_ACP, 0, W(notDb), -1, notDbAnsi.data(),
                      static_cast<int>(notDbAnsi.size()), nullptr, nullptr);

  const UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerModalWindows);
  HWND viewer = loadW(host, W(notDb), 0);
  CHECK_EQ(viewer, nullptr);
  viewer = load(host, notDbAnsi.data(), 0);
  CHECK_EQ(viewer, nullptr);
  PumpMessages();
  CHECK_EQ(ChildWindowCount(host), 0);

  // Bad arguments: no file name, a file that does not exist, a name far longer than any path,
  // a host window that is no window, no host window.
  std::u16string missing = scratch + u"\\missing.gdb";
  std::u16string longName = scratch + u"\\" + std::u16string(40000, u'n') + u".fdb";
  CHECK_EQ(loadW(host, nullptr, 0), nullptr);
  CHECK_EQ(load(host, nullptr, 0), nullptr);
  CHECK_EQ(loadW(host, W(missing), 0), nullptr);
  CHECK_EQ(loadW(host, W(longName), 0), nullptr);
  CHECK_EQ(loadW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7ff0123)), W(notDb), 0),
           nullptr);
  CHECK_EQ(loadW(nullptr, W(notDb), 0), nullptr);
  CHECK_EQ(loadNextW(host, host, W(notDb), 0), LISTPLUGIN_ERROR);
  CHECK_EQ(loadNext(host, nullptr, notDbAnsi.data(), 0), LISTPLUGIN_ERROR);
  close(nullptr);
  close(host);  // a window that holds no viewer is left alone
  CHECK(IsWindow(host));
  PumpMessages();
  if (timer) KillTimer(nullptr, timer);

  CHECK_EQ(ChildWindowCount(host), 0);
  std::string others;
  for (HWND wnd : OtherTopLevelWindows(host)) others += twcheck::Show(WindowText(wnd)) + " ";
  CHECK_MSG(others.empty(), "windows left behind: " + others);
  for (const std::string& caption : g_answered)
    std::printf("answered a modal window: %s\n", twcheck::Show(caption).c_str());
}

// --- Bad files -------------------------------------------------------------------------------
// The corpus of bad database files and settings files, made here from the sample database when
// the host is given one: each load fails in the host's hands (this machine has no Firebird
// client for Windows, so the load ends at the client library or before), with no window left
// over and the modal windows answered; the process lives on.

std::string ReadFileBytes(const std::u16string& path) {
  HANDLE f = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(f);
  return out;
}

std::string Noise(std::size_t size, unsigned seed) {
  std::string out(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return out;
}

void CheckBadFiles(HMODULE dll, HWND host, const std::u16string& scratch,
                   const std::u16string& sample) {
  auto loadW = Find<ListLoadWFn>(dll, "ListLoadW");
  auto loadNextW = Find<ListLoadNextWFn>(dll, "ListLoadNextW");
  auto setParams = Find<ListSetDefaultParamsFn>(dll, "ListSetDefaultParams");
  if (!loadW || !loadNextW || !setParams) return;
  const std::string good = ReadFileBytes(sample);
  CHECK_MSG(good.size() >= 8192, "the sample database cannot be read");
  if (good.size() < 8192) return;
  const std::size_t page = static_cast<unsigned char>(good[16]) |
                           static_cast<unsigned char>(good[17]) << 8;
  CHECK_MSG(page >= 1024 && good.size() % page == 0, "the sample's page size " + std::to_string(page));
  if (page < 1024 || good.size() % page) return;
  std::size_t dataPage = 0;
  for (std::size_t p = 1; p * page < good.size() && !dataPage; ++p)
    if (good[p * page] == 5) dataPage = p;
  auto patched = [&](std::size_t at, const std::string& bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  std::string ods = good.substr(18, 2);
  ods[0] = 11;  // the on-disk structure's major version: 11 for 12 (flags kept)

  const std::u16string folder = scratch + u"\\corpus";
  CreateDirectoryW(W(folder), nullptr);
  CreateDirectoryW(W(folder + u"\\x.fdb"), nullptr);
  struct Case {
    const char* what;
    std::u16string name;
    std::string bytes;
  };
  const Case cases[] = {
      {"zero bytes", u"zero.fdb", ""},
      {"random bytes", u"random.fdb", Noise(65536, 1)},
      {"a text file named .fdb", u"text.fdb", "CREATE TABLE T (ID INTEGER);\r\n"},
      {"a folder named x.fdb", u"x.fdb", ""},
      {"truncated to half", u"half.fdb", good.substr(0, good.size() / 2)},
      {"truncated to one page", u"page.fdb", good.substr(0, page)},
      {"header page overwritten", u"header.fdb", patched(0, Noise(page, 2))},
      {"a data page overwritten", u"data.fdb",
       dataPage ? patched(dataPage * page, Noise(page, 3)) : good},
      {"another on-disk structure version", u"ods.fdb", patched(18, ods)},
      {"held open without sharing", u"held.fdb", good},
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerModalWindows);
  for (const Case& c : cases) {
    const std::u16string path = folder + u"\\" + c.name;
    if (c.name != u"x.fdb") CHECK_MSG(WriteFileBytes(path, c.bytes), c.what);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.name == u"held.fdb")
      held = CreateFileW(W(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    std::u16string name = path;
    HWND viewer = loadW(host, W(name), 0);
    CHECK_MSG(viewer == nullptr, std::string(c.what) + ": a viewer came back");
    CHECK_EQ(loadNextW(host, host, W(name), 0), LISTPLUGIN_ERROR);
    PumpMessages();
    CHECK_MSG(ChildWindowCount(host) == 0, std::string(c.what) + ": a window left in the host");
    std::printf("bad file: %s: no viewer, no window left\n", c.what);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  }
  std::printf("bad file: without read permission: skipped: Wine maps it to the Unix user's rights, "
              "and the tests run as root, who reads every file\n");

  // Settings files, through the host's settings file: the load that follows each still ends
  // in the host's hands.
  const std::string line8mb(8 * 1024 * 1024, 'x');
  const std::pair<const char*, std::string> ini[] = {
      {"binary garbage", Noise(256 * 1024, 4)},
      {"8 MB lines", "[Tarnwick]\r\nFontName=" + line8mb + "\r\nUser=" + line8mb + "\r\n" +
                         line8mb + "\r\nShowTablesPanel=1\r\n"},
      {"every number out of range",
       "[Tarnwick]\r\nBlobAsTextLimit=256\r\nLimitRows=2147483648\r\nGridShowFilter=-2147483649\r\n"
       "FontSize=0x100000000\r\nGridOddRowColor=$FFFFFFFFF\r\nUseRowLimit=1\r\nShowOpenError=1\r\n"},
      {"a byte-order mark in the middle",
       "[Tarnwick]\r\nShowTablesPanel=1\r\n\xEF\xBB\xBFShowOpenError=0\r\n"},
  };
  for (const auto& [what, bytes] : ini) {
    const std::u16string path = folder + u"\\host.ini";
    CHECK_MSG(WriteFileBytes(path, bytes), what);
    ListDefaultParamStruct dps = DefaultParams(path);
    setParams(&dps);
    std::u16string name = sample;
    CHECK_MSG(loadW(host, W(name), 0) == nullptr, std::string(what) + ": no client library here");
    PumpMessages();
    CHECK_MSG(ChildWindowCount(host) == 0, std::string(what) + ": a window left in the host");
    std::printf("bad settings: %s: read, the load ended in the host's hands\n", what);
  }
  if (timer) KillTimer(nullptr, timer);
  std::string others;
  for (HWND wnd : OtherTopLevelWindows(host)) others += twcheck::Show(WindowText(wnd)) + " ";
  CHECK_MSG(others.empty(), "windows left behind: " + others);
}

// --- Client libraries -------------------------------------------------------------------------
// A copy of the plug-in in a folder of its own whose settings file turns on the embedded client
// library: the library in the plug-in's subfolder missing, a file that is no library, and a
// library of the other width (the other build of the plug-in itself). Each load ends with the
// error box naming the library, no viewer and no window left.

bool CopyInto(const std::u16string& from, const std::u16string& to) {
  return CopyFileW(W(from), W(to), FALSE) != 0;
}

void CheckClientLibraries(HWND host, const std::u16string& dllPath, const std::u16string& scratch,
                          const std::u16string& sample, const std::u16string& otherWidth) {
  const bool wide = sizeof(void*) == 8;
  const std::u16string folder = scratch + u"\\plugin";
  const std::u16string embedded = folder + (wide ? u"\\EmbeddedDLL_x64" : u"\\EmbeddedDLL_x86");
  CreateDirectoryW(W(folder), nullptr);
  const std::u16string copy = folder + u"\\" + dllPath.substr(dllPath.find_last_of(u"\\/") + 1);
  CHECK_MSG(CopyInto(dllPath, copy), "the plug-in cannot be copied");
  CHECK(WriteFileBytes(folder + u"\\Tarnwick.ini",
                       std::string("[Tarnwick]\r\nShowOpenError=1\r\n") +
                           (wide ? "LoadEmbeddedDLL_x64=1\r\n" : "LoadEmbeddedDLL_x86=1\r\n")));
  HMODULE dll = LoadLibraryW(W(copy));
  CHECK_MSG(dll != nullptr, "the copy of the plug-in does not load");
  if (!dll) return;
  auto loadW = Find<ListLoadWFn>(dll, "ListLoadW");
  auto setParams = Find<ListSetDefaultParamsFn>(dll, "ListSetDefaultParams");
  if (!loadW || !setParams) return;
  ListDefaultParamStruct dps = DefaultParams(u"");
  setParams(&dps);

  // What the plug-in's subfolder holds as its client library: nothing (the load falls back to
  // the default library, which this machine lacks), text, or the other build of the plug-in.
  enum class Library { None, Text, OtherWidth };
  struct Case {
    const char* what;
    Library library;
    const char* named;  // the library the message names
  };
  const Case cases[] = {
      {"missing", Library::None, "gds32.dll"},
      {"a file that is no library", Library::Text, "EmbeddedDLL_"},
      {"a library of the other width", Library::OtherWidth, "EmbeddedDLL_"},
  };
  const std::u16string library = embedded + u"\\gds32.dll";
  // The login dialog that follows the failed connect is answered with OK: the second connect
  // fails the same way and ends with the message.
  g_acceptLogins = true;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerModalWindows);
  for (const Case& c : cases) {
    if (c.library == Library::OtherWidth && otherWidth.empty()) {
      std::printf("client library: %s: skipped: no DLL of the other width was given\n", c.what);
      continue;
    }
    if (c.library != Library::None) CreateDirectoryW(W(embedded), nullptr);
    if (c.library == Library::Text)
      CHECK_MSG(WriteFileBytes(library, "this is not a library\r\n"), c.what);
    if (c.library == Library::OtherWidth) CHECK_MSG(CopyInto(otherWidth, library), c.what);
    g_answered.clear();
    g_answeredTexts.clear();
    std::u16string name = sample;
    CHECK_MSG(loadW(host, W(name), 0) == nullptr, std::string(c.what) + ": a viewer came back");
    PumpMessages();
    CHECK_MSG(ChildWindowCount(host) == 0, std::string(c.what) + ": a window left in the host");
    std::string said;
    for (std::size_t i = 0; i < g_answered.size(); ++i)
      said += "[" + g_answered[i] + ": " + g_answeredTexts[i] + "] ";
    CHECK_MSG(said.find("Cannot load the database client library") != std::string::npos &&
                  said.find(c.named) != std::string::npos,
              std::string(c.what) + ": the message was: " + twcheck::Show(said));
    std::printf("client library: %s: %s\n", c.what, said.c_str());
  }
  if (timer) KillTimer(nullptr, timer);
  g_acceptLogins = false;
  CHECK(FreeLibrary(dll));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: %s <plug-in DLL> <scratch folder>\n", argv[0]);
    return 2;
  }
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const std::u16string dllPath = Widen(argv[1]);
  const std::u16string scratch = Widen(argv[2]);
  CreateDirectoryW(W(scratch), nullptr);

  HMODULE dll = LoadLibraryW(W(dllPath));
  CHECK_MSG(dll != nullptr, "LoadLibraryW failed, error " + std::to_string(GetLastError()));
  if (!dll) return twcheck::Finish();

  CheckExports(dll);
  if (auto detect = Find<ListGetDetectStringFn>(dll, "ListGetDetectString"))
    CheckDetectString(detect);
  if (auto setParams =
          Find<ListSetDefaultParamsFn>(dll, "ListSetDefaultParams"))
    CheckDefaultParams(setParams, scratch);

  g_host = CreateHostWindow();
  CHECK(g_host != nullptr);
  if (g_host) {
    CheckLoads(dll, g_host, scratch);
    if (argc > 3) {
      CheckBadFiles(dll, g_host, scratch, Widen(argv[3]));
      CheckClientLibraries(g_host, dllPath, scratch, Widen(argv[3]),
                           argc > 4 ? Widen(argv[4]) : std::u16string());
    } else {
      std::printf("bad files: skipped: no sample database given\n");
    }
    DestroyWindow(g_host);
  }
  CHECK(FreeLibrary(dll));
  return twcheck::Finish();
}
