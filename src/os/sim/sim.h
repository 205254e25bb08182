// The test's side of the simulated platform: hooks that set what the platform reports and
// read back what it was asked to do.
#pragma once

#include "os/os.h"
// Windows, messages, input, focus, message boxes, modal loops, painting, the event log.
#include "os/sim/desktop.h"

namespace os::sim {

// The ANSI code page that AnsiToString and StringToAnsi use (1252 at start).
void SetAnsiCodePage(unsigned codePage);

// The folder that ModuleFolder reports (a separator is added when missing); an empty folder
// goes back to the default, the folder of the file that holds this code.
void SetModuleFolder(const String& folder);

// The folder that SetDllDirectory recorded last (empty after a reset). LoadLibrary of a bare
// file name looks in that folder first, as the Windows DLL search does.
String DllDirectory();

}  // namespace os::sim
