// os/win32 against the real Windows API, run under Wine: the functions of os.h called directly,
// with the library's code linked into this program. Built twice: with MinGW-w64 (a Windows
// program, run by wine64) and with Winelib (a Linux program on Wine's libraries, where the
// client library is a Linux library reached through dlopen).
//
//   tw_win_ostest.exe <scratch folder>
//
// Exit code 0 when every check passed; the last line of output is "N passed, N failed".
#include <string>
#include <vector>

#include <sqlite3.h>

#include "check.h"
#include "grid/xlsxwriter.h"
#include "os/os.h"
#include "sqlite/database.h"
#include "os/win32/winapi.h"
#include "plugin/listplug.h"

namespace plugin {
void LibraryEntry();
}

namespace {

using os::String;
using os::win32::W;

bool WriteFileBytes(const String& path, const std::string& bytes) {
  HANDLE f = CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size();
}

// --- Code page ---------------------------------------------------------------------------------

void CheckCodePage() {
  CHECK_EQ(os::AnsiCodePage(), static_cast<unsigned>(GetACP()));
  CHECK_EQ(os::AnsiToString(""), String());
  CHECK_EQ(os::StringToAnsi(u""), std::string());
  CHECK_EQ(os::AnsiToString("plain ASCII"), String(u"plain ASCII"));
  if (os::AnsiCodePage() != 1252) {
    std::printf("note: ANSI code page %u, the Western cases are skipped\n", os::AnsiCodePage());
    return;
  }
  CHECK_EQ(os::AnsiToString("caf\xE9 \x80 \x9F"), String(u"caf\u00E9 \u20AC \u0178"));
  CHECK_EQ(os::StringToAnsi(u"caf\u00E9 \u20AC"), std::string("caf\xE9 \x80"));
  // Characters the code page cannot hold, and a lone surrogate.
  CHECK_EQ(os::StringToAnsi(u"\u65E5\u672C"), std::string("??"));
  CHECK_EQ(os::StringToAnsi(String(1, u'\xD800')), std::string("?"));
  // Bytes with a NUL inside are converted whole.
  CHECK_EQ(os::AnsiToString(std::string_view("a\0b", 3)), String(u"a\0b", 3));
}

// --- Files and settings ---------------------------------------------------------------------

void CheckFiles(const String& scratch) {
  CHECK_EQ(os::PathDelimiter(), u'\\');
  const String folder = os::ModuleFolder();
  CHECK_MSG(!folder.empty() && folder.back() == u'\\', twcheck::Show(folder));
  std::printf("note: module folder %s\n", twcheck::Show(folder).c_str());
  CHECK_MSG(os::FileExists(folder + u"tw_win_ostest.exe"), twcheck::Show(folder));

  const String file = scratch + u"\\exists.txt";
  CHECK(WriteFileBytes(file, "x"));
  CHECK(os::FileExists(file));
  CHECK(!os::FileExists(scratch));  // a folder
  CHECK(!os::FileExists(scratch + u"\\missing.txt"));
  CHECK(!os::FileExists(u""));

  // Removing: a file goes, a folder and a missing name are refused.
  CHECK(os::RemoveFile(file));
  CHECK(!os::FileExists(file));
  CHECK(!os::RemoveFile(file));
  CHECK(!os::RemoveFile(scratch));
}

// --- SQLite files -------------------------------------------------------------------------------

// A file that SQLite, compiled into the DLL (or the system's under Winelib), makes at a Windows
// name with letters beyond ASCII, read back through the same library.
void CheckSQLite(const String& scratch) {
  const String name = scratch + u"\\Gr\u00FC\u00DFe \u65E5\u672C.sqlite3";
#if defined(__WINE__)
  // The Linux library reaches the file by the Unix path Wine maps the name to.
  CHECK_MSG(os::NativeFileName(name).find('/') == 0, os::NativeFileName(name));
#else
  CHECK_EQ(os::NativeFileName(name), os::StringToUtf8(name));
#endif
  std::printf("note: SQLite %s\n", sqlite3_libversion());
  {
    sqlite::TDISQLite3Database db(nullptr);
    db.SetDatabaseName(name);
    bool openError = false;
    try {
      db.Open();
    } catch (const ui::EFOpenError&) {
      openError = true;
    }
    CHECK_MSG(openError, "Open of a missing file");
    CHECK(!os::FileExists(name));
    db.CreateDatabase();
    db.Execute("create table T (x); insert into T values ('w\xC3\xBCrde');");
  }
  CHECK(os::FileExists(name));
  sqlite3* db = nullptr;
  CHECK_EQ(sqlite3_open_v2(os::NativeFileName(name).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
           SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, "select x from T", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  CHECK_EQ(value, std::string("w\xC3\xBCrde"));

  // A file that is not a database, and a file replaced by CreateDatabase.
  const String text = scratch + u"\\text.sqlite3";
  CHECK(WriteFileBytes(text, std::string(2048, 'x')));
  sqlite::TDISQLite3Database other(nullptr);
  other.SetDatabaseName(text);
  other.Open();
  String error;
  try {
    other.Execute("create table T (x);");
  } catch (const ui::Exception& e) {
    error = e.ClassName() + u": " + e.Message();
  }
  CHECK_EQ(error, String(u"ESQLite3: SQLite3 Error 26 - file is not a database"));
  other.CreateDatabase();
  other.Execute("create table T (x);");
  other.Close();
  CHECK(os::FileExists(text));

#if !defined(__WINE__)
  // A file that another program holds open without sharing it: SQLite cannot open it, and it
  // cannot be deleted to make a new one in its place. (The Winelib build's Linux library opens
  // files past Windows' sharing rules.)
  HANDLE held = CreateFileW(W(text), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(held != INVALID_HANDLE_VALUE);
  sqlite::TDISQLite3Database busy(nullptr);
  busy.SetDatabaseName(text);
  String openError, createError;
  try {
    busy.Open();
  } catch (const ui::Exception& e) {
    openError = e.ClassName();
  }
  CHECK_EQ(openError, String(u"EFOpenError"));
  try {
    busy.CreateDatabase();
  } catch (const ui::Exception& e) {
    createError = e.ClassName() + u": " + e.Message();
  }
  CHECK_EQ(createError, u"EFCreateError: Cannot create file " + text);
  CloseHandle(held);
  CHECK(os::FileExists(text));
#endif
}

// Files the exports write: created by a name in any script, not shared while open, the
// system's reason when they cannot be made; the XLSX writer's zip over the static zlib.
std::string ReadBack(const String& path) {
  HANDLE f = CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<cannot open>";
  std::string bytes(1 << 16, '\0');
  DWORD n = 0;
  ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(f);
  bytes.resize(n);
  return bytes;
}

void CheckExportFiles(const String& scratch) {
  const String name = scratch + u"\\Gr\u00FC\u00DFe \u65E5\u672C \u2713.csv";
  String error;
  os::FileHandle f = os::CreateFileForWriting(name, error);
  CHECK_MSG(f != os::kNoFile, twcheck::Show(error));
  if (f == os::kNoFile) return;
  // Another opening fails while the file is being written.
  HANDLE other = CreateFileW(W(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  CHECK(other == INVALID_HANDLE_VALUE);
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  CHECK(os::WriteFileBytes(f, "a;b\r\n", 5, error));
  CHECK(os::CloseFile(f, error));
  CHECK_EQ(ReadBack(name), std::string("a;b\r\n"));
  // Created anew: an existing file is replaced.
  f = os::CreateFileForWriting(name, error);
  CHECK(os::WriteFileBytes(f, "x", 1, error));
  CHECK(os::CloseFile(f, error));
  CHECK_EQ(ReadBack(name), std::string("x"));

  error.clear();
  CHECK(os::CreateFileForWriting(scratch + u"\\missing\\a.csv", error) == os::kNoFile);
  CHECK_MSG(!error.empty() && error.back() != u'.' && error.back() != u'\n', twcheck::Show(error));

  const String book = scratch + u"\\\u65E5\u672C.xlsx";
  {
    grid::TXlsxWriter w(book);
    w.SetColumnWidths({10});
    w.BeginSheet();
    w.BeginRow();
    w.TextCell(0, u"\u2713");
    w.NumberCell(0, "1.5");
    w.EndRow();
    w.Finish();
  }
  const std::string zip = ReadBack(book);
  CHECK_EQ(zip.substr(0, 4), std::string("PK\x03\x04"));
  CHECK(zip.size() > 1000);
}

void CheckProfile(const String& scratch) {
  const String ini = scratch + u"\\Tarnwick.ini";
  CHECK(WriteFileBytes(ini,
                       "; comment\r\n"
                       "[Other]\r\nFontSize=99\r\n"
                       "[tarnwick]\r\n"
                       "  FontSize =  12  \r\n"
                       "FontName=\"Segoe UI\"\r\n"
                       "Quoted='single'\r\n"
                       "Half=\"open\r\n"
                       "Empty=\r\n"
                       "Long=" + std::string(3000, 'L') + "\r\n"));
  struct Case {
    const char16_t* key;
    const char16_t* def;
    String expected;
  };
  const Case cases[] = {
      {u"FontSize", u"x", u"12"},        {u"fontsize", u"x", u"12"},
      {u"FontName", u"x", u"Segoe UI"},  {u"Quoted", u"x", u"single"},
      {u"Half", u"x", u"\"open"},        {u"Empty", u"x", u""},
      {u"Missing", u"def  ", u"def"},    {u"Long", u"", String(2047, u'L')},
  };
  for (const Case& c : cases) {
    const String got = os::GetPrivateProfileString(u"TARNWICK", c.key, c.def, ini);
    const std::string what = "value of " + twcheck::Show(String(c.key));
    twcheck::Equal(__LINE__, what.c_str(), got, c.expected);
  }
  CHECK_EQ(os::GetPrivateProfileString(u"Tarnwick", u"FontSize", u"d", scratch + u"\\none.ini"),
           String(u"d"));
  CHECK_EQ(os::GetPrivateProfileString(u"Tarnwick", u"FontSize", u"d ", u""), String(u"d"));

  // The encodings: with a byte-order mark as marked, without one in the ANSI code page, also
  // when the bytes are UTF-8 (the simulated platform's settings tests expect the same).
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"[Tarnwick]\r\nFontName=Caf\u00e9\r\n"))
    utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  struct Encoded {
    const char* what;
    std::string bytes;
    String expected;
  };
  const Encoded encodings[] = {
      {"UTF-8 with BOM", "\xEF\xBB\xBF[Tarnwick]\r\nFontName=Caf\xC3\xA9\r\n", u"Caf\u00e9"},
      {"UTF-16LE with BOM", utf16, u"Caf\u00e9"},
      {"UTF-8 without BOM", "[Tarnwick]\r\nFontName=Caf\xC3\xA9\r\n", os::AnsiToString("Caf\xC3\xA9")},
      {"ANSI", "[Tarnwick]\r\nFontName=Caf\xE9\r\n", os::AnsiToString("Caf\xE9")},
  };
  const String encoded = scratch + u"\\encoded.ini";
  for (const Encoded& e : encodings) {
    CHECK(WriteFileBytes(encoded, e.bytes));
    twcheck::Equal(__LINE__, e.what, os::GetPrivateProfileString(u"Tarnwick", u"FontName", u"", encoded),
                   e.expected);
  }
  if (os::AnsiCodePage() == 1252) CHECK_EQ(encodings[2].expected, String(u"Caf\u00c3\u00a9"));

  const String binary = scratch + u"\\binary.ini";
  std::string noise;
  for (int i = 0; i < 70000; ++i) noise.push_back(static_cast<char>((i * 7919) % 256));
  CHECK(WriteFileBytes(binary, noise));
  os::GetPrivateProfileString(u"Tarnwick", u"FontSize", u"d", binary);
  CHECK(true);  // reached
}

// --- Libraries ----------------------------------------------------------------------------------

void CheckLibraries() {
  CHECK(os::SetDllDirectory(u"C:\\"));
  CHECK(os::SetDllDirectory(u""));

  void* missing = os::LoadLibrary(u"tw-no-such-library.dll");
  CHECK_EQ(missing, nullptr);
  CHECK_MSG(!os::LastLoadError().empty(), "no error text");
  std::printf("note: error text of a missing library: %s\n",
              twcheck::Show(os::LastLoadError()).c_str());
  CHECK_EQ(os::LoadLibrary(u""), nullptr);
  CHECK_EQ(os::LoadLibrary(u"C:\\tw-no-such-folder\\gds32.dll"), nullptr);

#if defined(__WINE__)
  CHECK_EQ(os::DefaultClientLibraryName(), String(u"libfbclient.so.2"));
#else
  CHECK_EQ(os::DefaultClientLibraryName(), String(u"gds32.dll"));
  void* kernel = os::LoadLibrary(u"kernel32.dll");
  CHECK(kernel != nullptr);
  CHECK(os::GetProcAddress(kernel, "GetTickCount") != nullptr);
  CHECK_EQ(os::GetProcAddress(kernel, "NoSuchFunctionAtAll"), nullptr);
  os::FreeLibrary(kernel);
#endif
}

// Under Winelib the Linux client library is there: it must load and offer the classic API.
void CheckClientLibrary() {
#if defined(__WINE__)
  void* client = os::LoadLibrary(os::DefaultClientLibraryName());
  CHECK_MSG(client != nullptr, twcheck::Show(os::LastLoadError()));
  if (client) {
    CHECK(os::GetProcAddress(client, "isc_attach_database") != nullptr);
    CHECK(os::GetProcAddress(client, "isc_dsql_fetch") != nullptr);
    // A real call into it, with the Linux calling convention the client library has.
    using VersionFn = int (*)();
    if (auto version = reinterpret_cast<VersionFn>(reinterpret_cast<void (*)()>(
            os::GetProcAddress(client, "isc_get_client_major_version")))) {
      CHECK_MSG(version() >= 2, std::to_string(version()));
    } else {
      CHECK_MSG(false, "isc_get_client_major_version not found");
    }
    os::FreeLibrary(client);
  }
#endif
}

// --- Screen, measures, time -------------------------------------------------------------------

void CheckMeasures() {
  CHECK_MSG(os::ScreenWidth() > 0 && os::ScreenHeight() > 0,
            std::to_string(os::ScreenWidth()) + "x" + std::to_string(os::ScreenHeight()));
  CHECK_MSG(os::ScreenDpi() >= 72, std::to_string(os::ScreenDpi()));
  CHECK_EQ(os::GetSystemMetrics(os::smCxVScroll), GetSystemMetrics(SM_CXVSCROLL));
  CHECK_EQ(os::MulDiv(5, 1, 2), 3);
  CHECK_EQ(os::MulDiv(-5, 1, 2), -3);
  CHECK_EQ(os::MulDiv(7, 3, 2), 11);  // 10.5
  CHECK_EQ(os::MulDiv(250, 96, 120), 200);
  CHECK_EQ(os::MulDiv(1, 1, 0), -1);
  const std::uint64_t t0 = os::TickCount();
  Sleep(20);
  const std::uint64_t t1 = os::TickCount();
  CHECK_MSG(t1 >= t0 + 10, std::to_string(t0) + " -> " + std::to_string(t1));
}

// --- Windows, messages, focus, cursor, message boxes -------------------------------------------

int g_subclassCalls = 0;
os::WndProc g_oldProc = nullptr;
std::vector<unsigned> g_seen;

os::LResult OS_STDCALL Subclass(os::Handle wnd, unsigned msg, os::WParam wp, os::LParam lp) {
  ++g_subclassCalls;
  g_seen.push_back(msg);
  if (msg == os::wmUser + 1) return static_cast<os::LResult>(wp + 1);
  return os::CallWindowProc(g_oldProc, wnd, msg, wp, lp);
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool Seen(unsigned msg) {
  for (unsigned m : g_seen)
    if (m == msg) return true;
  return false;
}

// Answers the message box the test opens: Cancel, from a timer that its modal loop runs.
String g_boxCaption;
int g_boxesAnswered = 0;
BOOL CALLBACK AnswerBox(HWND wnd, LPARAM) {
  WCHAR caption[64] = {};
  GetWindowTextW(wnd, caption, 64);
  if (IsWindowVisible(wnd) && os::win32::FromW(caption) == g_boxCaption) {
    PostMessageW(wnd, WM_COMMAND, IDCANCEL, 0);
    ++g_boxesAnswered;
    return FALSE;
  }
  return TRUE;
}
void CALLBACK AnswerBoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}

void CheckWindows() {
  HWND top = CreateWindowExW(0, W(u"STATIC"), W(u"top"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                             300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, W(u"STATIC"), W(u"child"), WS_CHILD | WS_VISIBLE, 0, 0, 50,
                               20, top, nullptr, nullptr, nullptr);
  const os::Handle topH = os::win32::FromHwnd(top), childH = os::win32::FromHwnd(child);
  CHECK(os::IsWindow(topH) && os::IsWindow(childH));
  CHECK(!os::IsWindow(0));
  CHECK_EQ(os::GetParent(childH), topH);
  CHECK_EQ(os::GetParent(topH), os::Handle{0});

  // User data and subclassing through the window procedure.
  CHECK_EQ(os::SetWindowLongPtr(childH, os::gwlpUserData, 0x5a5a), os::LParam{0});
  CHECK_EQ(os::GetWindowLongPtr(childH, os::gwlpUserData), os::LParam{0x5a5a});
  g_oldProc = reinterpret_cast<os::WndProc>(os::SetWindowLongPtr(
      childH, os::gwlpWndProc, reinterpret_cast<os::LParam>(&Subclass)));
  CHECK(g_oldProc != nullptr);
  CHECK_EQ(os::SendMessage(childH, os::wmUser + 1, 41, 0), os::LResult{42});
  CHECK(os::PostMessage(childH, os::wmUser + 2, 0, 0));
  PumpMessages();
  CHECK(Seen(os::wmUser + 2));
  // WM_GETTEXT reaches the old procedure through CallWindowProc.
  WCHAR text[16] = {};
  GetWindowTextW(child, text, 16);
  CHECK_EQ(os::win32::FromW(text), String(u"child"));

  // Focus.
  SetForegroundWindow(top);
  os::SetFocus(topH);
  CHECK_EQ(os::GetFocus(), topH);
  CHECK_MSG(os::GetKeyState(os::vkShift) >= 0, std::to_string(os::GetKeyState(os::vkShift)));

  // The screen cursor and the hook that the windows' WM_SETCURSOR handling calls.
  os::SetCursor(os::Cursor::HourGlass);
  CHECK(os::win32::ScreenCursor() == os::Cursor::HourGlass);
  CHECK(os::win32::ApplyScreenCursor());
  CHECK_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  os::SetCursor(os::Cursor::Default);
  CHECK(!os::win32::ApplyScreenCursor());
  CHECK_EQ(os::win32::CursorHandle(os::Cursor::HandPoint), LoadCursorW(nullptr, IDC_HAND));

  // Message boxes: answered by the user (here a timer), also when the owner is gone.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxTimer);
  g_boxCaption = u"Tarnwick";
  CHECK_EQ(os::MessageBox(topH, u"Question?", u"Tarnwick", os::mbOkCancel | os::mbIconQuestion),
           os::idCancel);

  // Destroying: the window hears WM_DESTROY, is gone afterwards, and a post to it fails.
  g_seen.clear();
  CHECK(os::DestroyWindow(topH));
  CHECK(Seen(os::wmDestroy));
  CHECK(!os::IsWindow(topH) && !os::IsWindow(childH));
  CHECK(!os::PostMessage(childH, os::wmUser, 0, 0));
  g_boxCaption = u"Tarnwick Error";
  CHECK_EQ(os::MessageBox(topH, u"Owner gone", u"Tarnwick Error", os::mbOk | os::mbIconWarning),
           os::idCancel);  // an OK-only box answers IDCANCEL too
  KillTimer(nullptr, timer);
  CHECK_EQ(g_boxesAnswered, 2);
}

// The exported functions are linked in here; one call shows they are.
void CheckExportsLinked() {
  char detect[64] = {};
  ListGetDetectString(detect, sizeof detect);
  CHECK_EQ(std::string(detect), std::string(plugin::kDetectString));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: %s <scratch folder>\n", argv[0]);
    return 2;
  }
  // This program stands in for the loader: the library's start-up runs once, first.
  plugin::LibraryEntry();

  const String scratch = os::AnsiToString(argv[1]);
  CreateDirectoryW(W(scratch), nullptr);

  CheckCodePage();
  CheckFiles(scratch);
  CheckProfile(scratch);
  CheckSQLite(scratch);
  CheckExportFiles(scratch);
  CheckLibraries();
  CheckClientLibrary();
  CheckMeasures();
  CheckWindows();
  CheckExportsLinked();
  return twcheck::Finish();
}
