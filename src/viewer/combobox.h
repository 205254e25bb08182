// The viewer's combo box: its dropped-down list is as wide as its widest item, and never
// narrower than the control. The table chooser is one, since table names are often longer than
// the chooser is wide.
#pragma once

#include "ui/stdctrls.h"

namespace viewer {

class TComboBox : public ui::TComboBox {
 public:
  using ui::TComboBox::TComboBox;

  // Widest item + the scroll bar's width when there are more items than DropDownCount + both
  // 3-D edges + 5, or the control's width when that is more. Measured anew at every drop-down.
  void SetDropDownWidth();

 protected:
  void AdjustDropDown() override;
};

}  // namespace viewer
