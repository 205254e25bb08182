// The entry point of the Windows DLL. Only the DLL is built with this file: the Winelib
// program and the test programs, which link the library's code in, start it themselves.
//
// By the time Windows calls DllMain the C runtime has run the start-up code of every module
// (the static constructors); then comes the library's own start-up, once, at process attach.
// Later notifications go to the library's notification routine. Nothing may leave here as an
// exception: it would unwind into the loader.
#include "os/win32/winapi.h"

namespace plugin {
void LibraryEntry();
void DLLEntryPoint(int reason);
}  // namespace plugin

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID reserved) {
  try {
    if (reason == DLL_PROCESS_ATTACH) {
      plugin::LibraryEntry();
    } else {
      plugin::DLLEntryPoint(static_cast<int>(reason));
      // Unloaded by FreeLibrary (not at the end of the process, where user32 may be gone
      // already): the window class goes with the code of its window procedure.
      if (reason == DLL_PROCESS_DETACH && reserved == nullptr) os::win32::UnregisterClasses();
    }
  } catch (...) {
  }
  return TRUE;
}
