// The Lister plug-in interface as the host calls it: the seven exported functions, their
// results and the parameter record of ListSetDefaultParams.
#pragma once

#include <cstdint>

#include "os/os.h"

namespace plugin {

constexpr int LISTPLUGIN_OK = 0;
constexpr int LISTPLUGIN_ERROR = 1;
constexpr int kMaxPath = 260;

// The record the host passes to ListSetDefaultParams. Only DefaultIniName is read.
struct ListDefaultParamStruct {
  std::int32_t size;
  std::uint32_t PluginInterfaceVersionLow;
  std::uint32_t PluginInterfaceVersionHi;
  char DefaultIniName[kMaxPath];
};

// The detect string: the host offers the plug-in files with these extensions.
inline constexpr char kDetectString[] = "EXT=\"FDB\" | EXT=\"GDB\" | EXT=\"IB\"";

}  // namespace plugin

// Window handles cross the boundary as the host's pointer-sized handles.
using ListHwnd = void*;

extern "C" {
ListHwnd OS_STDCALL ListLoad(ListHwnd ParentWin, char* FileToLoad, int ShowFlags);
ListHwnd OS_STDCALL ListLoadW(ListHwnd ParentWin, char16_t* FileToLoad, int ShowFlags);
int OS_STDCALL ListLoadNext(ListHwnd ParentWin, ListHwnd ListWin, char* FileToLoad, int ShowFlags);
int OS_STDCALL ListLoadNextW(ListHwnd ParentWin, ListHwnd ListWin, char16_t* FileToLoad,
                             int ShowFlags);
void OS_STDCALL ListCloseWindow(ListHwnd ListWin);
void OS_STDCALL ListGetDetectString(char* DetectString, int maxlen);
void OS_STDCALL ListSetDefaultParams(plugin::ListDefaultParamStruct* dps);
}
