// Inside the controls (controls*.cpp): the state their parts share.
#pragma once

#include <unordered_map>

#include "ui/controls.h"

namespace ui::controls_internal {

// The control under the mouse, for OnMouseEnter / OnMouseLeave.
inline TControl* g_mouseControl = nullptr;

// Restores a flag when the scope ends, also on an exception.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

}  // namespace ui::controls_internal
