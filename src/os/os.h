// The seam to the operating system. Everything above os/ reaches the platform only through
// these declarations (and os/peer.h for the windows of controls, os/canvas.h for drawing).
// os/win32 implements them over the Windows API for the DLLs and the Winelib host; os/sim
// implements them in process for the Linux build, where the tests run, and records what it is
// asked to do (os/sim/sim.h is the test's side of it).
//
// Names follow the Windows API they stand for, so that the code above reads like the Windows
// code it is; constants carry their Windows values under names of their own, because the
// Windows headers define the originals as macros.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/text.h"

// The calling convention of window procedures and exported functions: stdcall on 32-bit
// Windows; under Winelib, where Wine calls window procedures with the Microsoft x64
// convention, wineg++'s __stdcall names that convention; the default everywhere else.
#if defined(_WIN32) && (!defined(_WIN64) || defined(__WINE__))
#define OS_STDCALL __stdcall
#else
#define OS_STDCALL
#endif

namespace os {

using Handle = std::uintptr_t;  // a window handle (HWND)
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using WndProc = LResult(OS_STDCALL*)(Handle, unsigned, WParam, LParam);

// Window messages.
constexpr unsigned wmDestroy = 0x0002;
constexpr unsigned wmSize = 0x0005;
constexpr unsigned wmSetFocus = 0x0007;
constexpr unsigned wmKillFocus = 0x0008;
constexpr unsigned wmClose = 0x0010;
constexpr unsigned wmKeyDown = 0x0100;
constexpr unsigned wmKeyUp = 0x0101;
constexpr unsigned wmChar = 0x0102;
constexpr unsigned wmSysKeyDown = 0x0104;
constexpr unsigned wmSysKeyUp = 0x0105;
constexpr unsigned wmVScroll = 0x0115;
constexpr unsigned wmUser = 0x0400;

// Indexes of GetWindowLongPtr / SetWindowLongPtr.
constexpr int gwlpWndProc = -4;
constexpr int gwlpUserData = -21;

// Virtual key codes.
constexpr int vkBack = 8, vkTab = 9, vkReturn = 13, vkShift = 16, vkControl = 17, vkMenu = 18;
constexpr int vkEscape = 27, vkSpace = 32, vkPrior = 33, vkNext = 34, vkEnd = 35, vkHome = 36;
constexpr int vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkDelete = 46;
constexpr int vk0 = 48, vk9 = 57, vkF = 70, vkT = 84, vkX = 88;
constexpr int vkNumpad0 = 96, vkNumpad9 = 105, vkApps = 93;

// Message box styles and answers.
constexpr unsigned mbOk = 0x00, mbOkCancel = 0x01, mbYesNo = 0x04;
constexpr unsigned mbIconError = 0x10, mbIconQuestion = 0x20, mbIconWarning = 0x30,
                   mbIconInformation = 0x40;
constexpr int idOk = 1, idCancel = 2, idYes = 6, idNo = 7;

// System metrics.
constexpr int smCxVScroll = 2, smCxEdge = 45;

// --- Windows and messages ----------------------------------------------------------------
bool IsWindow(Handle wnd);
Handle GetParent(Handle wnd);
LParam GetWindowLongPtr(Handle wnd, int index);
LParam SetWindowLongPtr(Handle wnd, int index, LParam value);  // returns the previous value
LResult CallWindowProc(WndProc proc, Handle wnd, unsigned msg, WParam wp, LParam lp);
LResult SendMessage(Handle wnd, unsigned msg, WParam wp, LParam lp);
bool PostMessage(Handle wnd, unsigned msg, WParam wp, LParam lp);  // false for a dead window
bool DestroyWindow(Handle wnd);                                     // sends wmDestroy first
// Paints every window of the calling thread that waits for it (its WM_PAINT messages, and no
// other message), so a window just shown is drawn before a slow step runs. A quit message met
// on the way is posted again for the outer loop.
void ProcessPaintMessages();

// --- Keyboard, focus, cursor -------------------------------------------------------------
short GetKeyState(int vk);  // negative while the key is down
Handle GetFocus();
void SetFocus(Handle wnd);

enum class Cursor { Default, HourGlass, HandPoint, SizeWE, IBeam };
void SetCursor(Cursor cursor);  // the cursor of all the library's windows

// --- Message boxes -------------------------------------------------------------------------
// Modal; returns idOk, idCancel ... as the user answered.
int MessageBox(Handle owner, const String& text, const String& caption, unsigned flags);

// --- The save dialog -----------------------------------------------------------------------
struct SaveDialogParams {
  String title;           // empty: the system's own ("Save As")
  String initialDir;      // the folder shown first
  String fileName;        // in: the name proposed; out: the name chosen, with its full path
  String filter;          // description and pattern pairs, "|" between all: "Text|*.txt|All|*.*"
  int filterIndex = 1;    // the type shown first, from 1; out: the type chosen
  String defaultExt;      // without the dot: added to a name typed without an extension
  bool overwritePrompt = false;  // ask before a name that exists is taken
  bool hideReadOnly = false;     // no read-only check box
  bool enableSizing = false;     // the dialog can be resized
};
// Shows the system's save dialog modally over `owner` (0: none). True when the user confirmed
// a name; false when they cancelled.
bool GetSaveFileName(Handle owner, SaveDialogParams& params);

// --- Libraries and the DLL search folder ---------------------------------------------------
// The extra folder of the process's DLL search; an empty folder resets the search to the
// system's default.
bool SetDllDirectory(const String& folder);
// Name of the Firebird client library that the default search finds ("gds32.dll" on
// Windows, "libfbclient.so.2" where the library is reached through dlopen).
String DefaultClientLibraryName();
void* LoadLibrary(const String& path);  // nullptr on failure, see LastLoadError
void* GetProcAddress(void* library, const char* name);
void FreeLibrary(void* library);
String LastLoadError();  // the system's text for the last failed LoadLibrary

// --- Files -----------------------------------------------------------------------------------
String ModuleFolder();  // the folder of the plug-in's own library file, with its trailing separator
char16_t PathDelimiter();
bool FileExists(const String& path);
// Deletes the file `path`; false when it cannot (missing, a folder, read-only, in use).
bool RemoveFile(const String& path);
// The name by which a library that opens files by a byte name of its own (SQLite) reaches
// `path`: its UTF-8 form, which SQLite's Windows layer opens by the wide name; under Winelib,
// where that library is the Linux one, the Unix path that Wine maps a Windows path to.
std::string NativeFileName(const String& path);
// Private-profile reading: section and key without regard to case, quotes around a value
// removed, `def` for a missing key or file. Never writes.
String GetPrivateProfileString(const String& section, const String& key, const String& def,
                               const String& file);

// Files written by the program (the exports). A file is created by its full name, whatever
// characters it holds; no 8-bit name is involved on any platform.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;
// Creates the file anew for writing: an existing file of that name is replaced, and no other
// program can open it while it stays open. kNoFile when the system refuses, with its text for
// the reason in `error` ("Access is denied" ...); nothing is created then.
FileHandle CreateFileForWriting(const String& path, String& error);
// Writes all `size` bytes at the end of what was written; false with the system's text in
// `error` when it cannot (a full disk ...).
bool WriteFileBytes(FileHandle file, const void* data, std::size_t size, String& error);
// Closes the file; false with the system's text in `error` when the bytes could not be kept.
bool CloseFile(FileHandle file, String& error);

// --- Screen, measures, time -----------------------------------------------------------------
int ScreenWidth();
int ScreenHeight();
int ScreenDpi();  // pixels per logical inch
int GetSystemMetrics(int index);
// The colour (0x00BBGGRR) that a system colour stands for now; other colours as they are.
std::uint32_t ColorToRGB(std::uint32_t color);
int MulDiv(int number, int numerator, int denominator);  // rounded, halves away from zero
std::uint64_t TickCount();                               // milliseconds, monotonic

// --- The user's language ------------------------------------------------------------------
// The language of the user's interface as a Windows language identifier: the primary language
// in the low 10 bits (0x05 Czech, 0x07 German, 0x09 English, 0x19 Russian), the sublanguage
// above them (0x0407 German in Germany, 0x0807 in Switzerland). Windows: the user's default UI
// language; os/sim: 0x0409 (English, United States) unless a test sets another.
std::uint16_t UserDefaultUILanguage();
constexpr unsigned PrimaryLanguage(std::uint16_t langId) { return langId & 0x3FFu; }

// --- Clipboard -------------------------------------------------------------------------------
// Standard formats (CF_TEXT: 8-bit text in the ANSI code page; CF_UNICODETEXT: UTF-16), both
// ending in a zero character. Other formats are registered by name.
constexpr unsigned cfText = 1, cfUnicodeText = 13;

// One format put on the clipboard: its bytes exactly as given.
struct ClipboardItem {
  unsigned format = 0;
  std::string data;
  friend bool operator==(const ClipboardItem&, const ClipboardItem&) = default;
};

// The id of a registered format (0xC000 and up): the same for the same name, whatever its case;
// 0 when the system refuses the name.
unsigned RegisterClipboardFormat(const String& name);
// Opens the clipboard once, empties it and puts every item; `owner` becomes the clipboard's
// owner (0: a window of the library's own). False when the clipboard cannot be opened (another
// program holds it) or an item cannot be put.
bool SetClipboardData(Handle owner, const std::vector<ClipboardItem>& items);
// The bytes of a format on the clipboard; false when the format is not there or the clipboard
// cannot be opened. The system may report more bytes than were put (padding after the text).
bool GetClipboardData(unsigned format, std::string& data);

}  // namespace os
