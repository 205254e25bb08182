// The Windows headers as os/win32 uses them. Every file of os/win32 includes this one instead
// of <windows.h>.
//
// The Windows headers define the names of os.h (SendMessage, MessageBox, LoadLibrary ...) as
// macros for their A/W variants; left in place they would rename os::SendMessage in these files
// only, and the layers above, which never see the macros, would not link. So they are undefined
// here and the W functions are called by their full names.
//
// Text is written as char16_t (u"...") and handed to Windows through W(): wchar_t is 16 bits
// under MinGW but its width is a compiler option under Winelib, while char16_t is 16 bits
// everywhere and has the same representation as WCHAR.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef CallWindowProc
#undef GetPrivateProfileString
#undef GetWindowLongPtr
#undef LoadLibrary
#undef MessageBox
#undef PostMessage
#undef RegisterClipboardFormat
#undef SendMessage
#undef SetDllDirectory
#undef SetWindowLongPtr

#include <memory>
#include <string>

#include "os/canvas.h"
#include "os/os.h"

namespace os::win32 {

static_assert(sizeof(WCHAR) == sizeof(char16_t), "WCHAR must be 16 bits wide");

inline const WCHAR* W(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }
inline const WCHAR* W(const String& text) { return W(text.c_str()); }
inline WCHAR* W(char16_t* text) { return reinterpret_cast<WCHAR*>(text); }
inline String FromW(const WCHAR* text) {
  return text ? String(reinterpret_cast<const char16_t*>(text)) : String();
}
inline String FromW(const WCHAR* text, std::size_t length) {
  return String(reinterpret_cast<const char16_t*>(text), length);
}

inline HWND ToHwnd(Handle wnd) { return reinterpret_cast<HWND>(wnd); }
inline Handle FromHwnd(HWND wnd) { return reinterpret_cast<Handle>(wnd); }

// os::WndProc as Windows calls it. The assignments fail to compile when OS_STDCALL is not the
// convention of window procedures (stdcall on 32-bit Windows, the Microsoft x64 convention
// under Winelib), which would otherwise only show as a crash in the first subclassed window.
// The two types differ only in HWND against Handle; the cast goes through the generic function
// pointer type that the compiler accepts as such.
#if defined(__WINE__) && defined(__x86_64__)
#define OS_WIN32_STR2(x) #x
#define OS_WIN32_STR(x) OS_WIN32_STR2(x)
static_assert(sizeof(OS_WIN32_STR(OS_STDCALL)) > 1,
              "os.h: OS_STDCALL must be __stdcall under Winelib, where Wine calls window "
              "procedures with the Microsoft x64 convention");
#endif
using NativeWndProc = LResult(CALLBACK*)(Handle, unsigned, WParam, LParam);
using AnyFunction = void (*)();
inline WNDPROC ToWndProc(WndProc proc) {
  NativeWndProc native = proc;
  return reinterpret_cast<WNDPROC>(reinterpret_cast<AnyFunction>(native));
}
inline WndProc FromWndProc(WNDPROC proc) {
  WndProc mine = reinterpret_cast<NativeWndProc>(reinterpret_cast<AnyFunction>(proc));
  return mine;
}

// --- The screen cursor ----------------------------------------------------------------------
// SetCursor sets a cursor for all of the library's windows (the hourglass of a long
// operation). Windows asks each window for its cursor with WM_SETCURSOR whenever the mouse
// moves, so a window that sets its own cursor there would undo it: every window procedure of
// os/win32 first calls ApplyScreenCursor from its WM_SETCURSOR handling and returns TRUE when it
// answers true, and only otherwise sets its own cursor (CursorHandle of the control's cursor).

Cursor ScreenCursor();
// Shows the screen cursor when one is in force (not Cursor::Default); true when it did.
bool ApplyScreenCursor();
// The system cursor that stands for `cursor`.
HCURSOR CursorHandle(Cursor cursor);

// --- Drawing (canvas.cpp) ---------------------------------------------------------------------
// The colour of the model (0x00BBGGRR, or a system colour by its GetSysColor index).
COLORREF ColorRef(Color color);
// The font of a spec, from a cache that lives as long as the process: windows keep using a font
// handed to them with WM_SETFONT, so none is ever deleted (the layouts use a handful).
HFONT FontHandle(const FontSpec& font);
// A canvas over a device context in its current coordinates. The caller keeps the device
// context; the canvas puts the context's own pen, brush, font and clip back when it goes.
std::unique_ptr<Canvas> NewDcCanvas(HDC dc);

// --- The windows of the model's controls (control.cpp) ----------------------------------------
// Takes the library's window class back; the DLL calls it when it is unloaded, since Windows
// keeps a DLL's classes (with their window procedure in the unloaded code) until then.
void UnregisterClasses();

// --- Errors -----------------------------------------------------------------------------------
// The system's text for an error code (GetLastError), without its line end; "%1" in it (load
// errors name the file so) becomes `fileName`.
String SystemMessage(DWORD code, const String& fileName = String());

// --- The library's module ---------------------------------------------------------------------
// The module (DLL, or the program under Winelib) that holds the library's code.
HMODULE LibraryModule();

}  // namespace os::win32
