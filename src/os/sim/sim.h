// The test's side of the simulated platform: hooks that set what the platform reports and
// read back what it was asked to do.
#pragma once

#include "os/os.h"

namespace os::sim {

// The ANSI code page that AnsiToString and StringToAnsi use (1252 at start).
void SetAnsiCodePage(unsigned codePage);

}  // namespace os::sim
