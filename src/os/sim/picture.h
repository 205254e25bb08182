// The simulated picture family, as a test reads it: the bytes the control was given and how
// often it was asked to copy them.
#pragma once

#include <string>

#include "os/os.h"

namespace os::sim {

struct PictureState {
  std::string bytes;  // as given by the model
  int copies = 0;     // copies to the clipboard asked for
};
// The state of a live picture control; throws std::out_of_range for any other window.
PictureState PictureOf(Handle wnd);

// The clipboard format under which the simulated control copies its picture's bytes.
constexpr unsigned cfPictureBytes = 8;  // the number of CF_DIB

}  // namespace os::sim
