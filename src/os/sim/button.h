// The simulated button family, as a test reads it.
#pragma once

#include "os/os.h"

namespace os::sim {

struct ButtonState {
  bool isDefault = false;
};
// The state of a live push button; throws std::out_of_range for any other window.
ButtonState ButtonOf(Handle wnd);

}  // namespace os::sim
