// Dynamic libraries: the Firebird client library and the folder of the DLL search.
//
// In the Windows DLLs the client library is a Windows DLL loaded with LoadLibraryW. The Winelib
// program is a Linux program and the client library there is the Linux one, so it is opened
// with dlopen; a Windows path ("C:\...", "Z:\...") is first turned into the Unix path that Wine
// maps it to.
#include "os/win32/winapi.h"

#if defined(__WINE__)
#include <dlfcn.h>
#endif

namespace os {
namespace {

String g_lastLoadError;  // kept at the failure: later calls would overwrite the system's error


}  // namespace

// The system's text for an error code, without its line end. The messages of load errors
// name the file as "%1"; the file name takes its place.
String win32::SystemMessage(DWORD code, const String& fileName) {
  WCHAR* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<WCHAR*>(&buffer), 0, nullptr);
  String text = n ? win32::FromW(buffer, n) : String();
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
    text.pop_back();
  for (std::size_t at; (at = text.find(u"%1")) != String::npos;) text.replace(at, 2, fileName);
  if (text.empty()) text = u"Error " + Utf8ToString(std::to_string(code));
  return text;
}

// An empty folder passes NULL, which puts the search back to the system's default order.
bool SetDllDirectory(const String& folder) {
  return ::SetDllDirectoryW(folder.empty() ? nullptr : win32::W(folder)) != FALSE;
}

#if defined(__WINE__)

String DefaultClientLibraryName() { return u"libfbclient.so.2"; }

void* LoadLibrary(const String& path) {
  if (path.empty()) {  // dlopen would hand back the program itself
    g_lastLoadError = u"No library name";
    return nullptr;
  }
  const std::string unixPath = NativeFileName(path);
  if (unixPath.empty()) {
    g_lastLoadError = path + u": no such file";
    return nullptr;
  }
  void* library = ::dlopen(unixPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    g_lastLoadError = error ? Utf8ToString(error) : path + u": cannot be loaded";
  }
  return library;
}

void* GetProcAddress(void* library, const char* name) {
  return library ? ::dlsym(library, name) : nullptr;
}

void FreeLibrary(void* library) {
  if (library) ::dlclose(library);
}

#else

String DefaultClientLibraryName() { return u"gds32.dll"; }

// Critical-error boxes are turned off for the call: a library that is missing or not a
// valid image must come back as a failure the viewer reports, not as a system box in the
// host's face.
void* LoadLibrary(const String& path) {
  DWORD oldMode = 0;
  const BOOL modeSet = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX,
                                            &oldMode);
  HMODULE library = path.empty() ? nullptr : ::LoadLibraryW(win32::W(path));
  const DWORD error = library        ? ERROR_SUCCESS
                      : path.empty() ? ERROR_MOD_NOT_FOUND
                                     : ::GetLastError();
  if (modeSet) ::SetThreadErrorMode(oldMode, nullptr);
  if (!library) g_lastLoadError = win32::SystemMessage(error, path);
  return reinterpret_cast<void*>(library);
}

void* GetProcAddress(void* library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeLibrary(void* library) {
  if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

#endif

String LastLoadError() { return g_lastLoadError; }

}  // namespace os
