// The seven functions the host calls. Each is a boundary: no exception of any kind may leave
// it (a C++ exception unwinding into the host crashes the host), so each catches everything
// and answers with its failure value.
#include <algorithm>
#include <cstring>

#include "plugin/glue.h"
#include "plugin/listplug.h"

namespace {

os::Handle ToHandle(ListHwnd wnd) { return reinterpret_cast<os::Handle>(wnd); }
ListHwnd ToHwnd(os::Handle handle) { return reinterpret_cast<ListHwnd>(handle); }

ui::String WideName(const char16_t* name) { return name ? ui::String(name) : ui::String(); }
ui::String AnsiName(const char* name) {
  return name ? os::AnsiToString(std::string_view(name)) : ui::String();
}

}  // namespace

extern "C" {

ListHwnd OS_STDCALL ListLoadW(ListHwnd ParentWin, char16_t* FileToLoad, int /*ShowFlags*/) {
  try {
    return ToHwnd(plugin::LoadViewer(ToHandle(ParentWin), WideName(FileToLoad)));
  } catch (...) {
    return nullptr;
  }
}

ListHwnd OS_STDCALL ListLoad(ListHwnd ParentWin, char* FileToLoad, int ShowFlags) {
  try {
    ui::String name = AnsiName(FileToLoad);
    return ListLoadW(ParentWin, name.data(), ShowFlags);
  } catch (...) {
    return nullptr;
  }
}

int OS_STDCALL ListLoadNextW(ListHwnd /*ParentWin*/, ListHwnd ListWin, char16_t* FileToLoad,
                             int /*ShowFlags*/) {
  try {
    return plugin::LoadNextFile(ToHandle(ListWin), WideName(FileToLoad));
  } catch (...) {
    return plugin::LISTPLUGIN_ERROR;
  }
}

int OS_STDCALL ListLoadNext(ListHwnd ParentWin, ListHwnd ListWin, char* FileToLoad,
                            int ShowFlags) {
  try {
    ui::String name = AnsiName(FileToLoad);
    return ListLoadNextW(ParentWin, ListWin, name.data(), ShowFlags);
  } catch (...) {
    return plugin::LISTPLUGIN_ERROR;
  }
}

void OS_STDCALL ListCloseWindow(ListHwnd ListWin) {
  try {
    plugin::CloseViewerWindow(ToHandle(ListWin));
  } catch (...) {
  }
}

void OS_STDCALL ListGetDetectString(char* DetectString, int maxlen) {
  if (!DetectString || maxlen < 1) return;
  const std::size_t n =
      std::min(std::strlen(plugin::kDetectString), static_cast<std::size_t>(maxlen - 1));
  std::memcpy(DetectString, plugin::kDetectString, n);
  DetectString[n] = '\0';
}

void OS_STDCALL ListSetDefaultParams(plugin::ListDefaultParamStruct* dps) {
  try {
    ui::String name;
    if (dps) {
      // The field need not hold a NUL: read at most its 260 bytes.
      const char* field = dps->DefaultIniName;
      const std::size_t len = strnlen(field, plugin::kMaxPath);
      name = os::AnsiToString(std::string_view(field, len));
    }
    plugin::SetDefaultParams(name);
  } catch (...) {
  }
}

}  // extern "C"
