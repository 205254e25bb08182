// Dynamic libraries for the Linux build: dlopen and friends, with the DLL search folder of the
// Windows build imitated for bare file names. File names travel as UTF-8, the file system's
// encoding here.
#include <dlfcn.h>

#include <string>

#include "os/os.h"
#include "os/sim/sim.h"

namespace os {
namespace {

String g_dllDirectory;
String g_lastLoadError;
String g_defaultClientLibrary;

void* Open(const std::string& path) {
  dlerror();  // clear a stale error text
  // RTLD_LOCAL: the client library's symbols stay out of the global namespace, so two copies
  // loaded from different paths do not bind to each other's functions.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* err = dlerror();
    g_lastLoadError = Utf8ToString(err ? err : "unknown error");
  }
  return lib;
}

}  // namespace

bool SetDllDirectory(const String& folder) {
  g_dllDirectory = folder;
  return true;
}

String DefaultClientLibraryName() {
  return g_defaultClientLibrary.empty() ? String(u"libfbclient.so.2") : g_defaultClientLibrary;
}

void* LoadLibrary(const String& path) {
  if (path.empty()) {
    g_lastLoadError = u"no library name given";
    return nullptr;
  }
  const std::string name = StringToUtf8(path);
  // A bare name is looked up in the recorded folder first, then by the system's search.
  if (name.find('/') == std::string::npos && !g_dllDirectory.empty()) {
    std::string inFolder = StringToUtf8(g_dllDirectory);
    if (inFolder.back() != '/') inFolder += '/';
    if (void* lib = Open(inFolder + name)) return lib;
  }
  return Open(name);
}

void* GetProcAddress(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void FreeLibrary(void* library) {
  if (library) dlclose(library);
}

String LastLoadError() { return g_lastLoadError; }

namespace sim {
String DllDirectory() { return g_dllDirectory; }
void SetDefaultClientLibraryName(const String& name) { g_defaultClientLibrary = name; }
}  // namespace sim

}  // namespace os
