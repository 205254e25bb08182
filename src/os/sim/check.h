// The simulated check family (check boxes and radio buttons), as a test reads it. A group box
// holds nothing but its caption, which is its text.
#pragma once

#include "os/os.h"
#include "os/peers/check.h"

namespace os::sim {

struct CheckBoxState {
  CheckState state = CheckState::Unchecked;
  bool allowGrayed = false;
  bool radio = false;
};
// The state of a live check box or radio button; throws std::out_of_range for any other window.
CheckBoxState CheckOf(Handle wnd);

}  // namespace os::sim
