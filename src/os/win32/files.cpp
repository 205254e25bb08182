// Files: the folder of the library's own module, file tests, the private-profile reading
// behind the settings file and the files the exports write, all by the Windows functions of
// those names (the wide ones: a file name reaches Windows as it is, in any script).
#include "os/win32/winapi.h"

namespace os {

// The module that holds this very function: the DLL in the Windows builds (not the host's
// program, whose handle GetModuleHandle(NULL) would give), the program under Winelib.
HMODULE win32::LibraryModule() {
  static HMODULE module = [] {
    HMODULE found = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&win32::LibraryModule), &found);
    return found;
  }();
  return module;
}

// The module's full file name may be longer than MAX_PATH (a host started from a long path):
// the buffer grows until the name fits. The name keeps a "\\?\" prefix when the host loaded
// the library by one, so that the folder stays usable as the start of a long path.
String ModuleFolder() {
  HMODULE module = win32::LibraryModule();
  if (!module) return String();
  String name(MAX_PATH, u'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(name.size());
    const DWORD n = ::GetModuleFileNameW(module, win32::W(name.data()), size);
    if (n == 0) return String();
    if (n < size) {
      name.resize(n);
      break;
    }
    if (name.size() >= 0x10000) return String();  // longer than any path Windows accepts
    name.resize(name.size() * 2);
  }
  const std::size_t slash = name.find_last_of(u"\\/");
  return slash == String::npos ? String() : name.substr(0, slash + 1);
}

char16_t PathDelimiter() { return u'\\'; }

// A folder is no file.
bool FileExists(const String& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(win32::W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const String& path) {
  return !path.empty() && ::DeleteFileW(win32::W(path)) != FALSE;
}

#if defined(__WINE__)
// A Windows path ("C:\...", "Z:\...", a relative one with backslashes) becomes the Unix path Wine
// maps it to, also for a file that does not exist yet; empty when Wine cannot map it. A name
// without either is taken as a Unix path already.
std::string NativeFileName(const String& path) {
  const bool dosPath =
      path.find(u'\\') != String::npos || (path.size() >= 2 && path[1] == u':');
  if (!dosPath) return StringToUtf8(path);
  std::string unixPath;
  if (char* mapped = wine_get_unix_file_name(win32::W(path))) {
    unixPath = mapped;
    ::HeapFree(::GetProcessHeap(), 0, mapped);
  }
  return unixPath;
}
#else
std::string NativeFileName(const String& path) { return StringToUtf8(path); }
#endif

// A value is at most 2047 characters, the size of the buffer the settings reader has always
// used; Windows cuts a longer one. An empty file name would make Windows read its own WIN.INI,
// so it answers the default, without trailing blanks as Windows gives it back.
String GetPrivateProfileString(const String& section, const String& key, const String& def,
                               const String& file) {
  if (file.empty()) {
    String result = def;
    while (!result.empty() && result.back() == u' ') result.pop_back();
    return result;
  }
  WCHAR buffer[2048];
  const DWORD n = ::GetPrivateProfileStringW(win32::W(section), win32::W(key), win32::W(def),
                                             buffer, 2048, win32::W(file));
  return win32::FromW(buffer, n);
}

namespace {

// The system's text for the last error, as an error box shows it: without the final full stop.
String LastErrorText() {
  String text = win32::SystemMessage(::GetLastError());
  while (!text.empty() && text.back() == u'.') text.pop_back();
  return text;
}

}  // namespace

// Not shared while open (share mode 0), as an export file must not be read half-written.
FileHandle CreateFileForWriting(const String& path, String& error) {
  const HANDLE file = path.empty() ? INVALID_HANDLE_VALUE
                                   : ::CreateFileW(win32::W(path), GENERIC_WRITE, 0, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (path.empty()) ::SetLastError(ERROR_PATH_NOT_FOUND);
    error = LastErrorText();
    return kNoFile;
  }
  return reinterpret_cast<FileHandle>(file);
}

// WriteFile takes at most 4 GB minus one at a time.
bool WriteFileBytes(FileHandle file, const void* data, std::size_t size, String& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(reinterpret_cast<HANDLE>(file), p, chunk, &written, nullptr)) {
      error = LastErrorText();
      return false;
    }
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      error = LastErrorText();
      return false;
    }
    p += written;
    size -= written;
  }
  return true;
}

bool CloseFile(FileHandle file, String& error) {
  if (!::CloseHandle(reinterpret_cast<HANDLE>(file))) {
    error = LastErrorText();
    return false;
  }
  return true;
}

}  // namespace os
