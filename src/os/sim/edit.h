// The simulated edit family, as a test reads it: what an edit (or a combo box's field) holds
// besides its text.
#pragma once

#include "os/os.h"

namespace os::sim {

struct EditState {
  bool readOnly = false;
  int maxLength = 0;
  char16_t passwordChar = 0;
  int selStart = 0;
  int selLength = 0;
  String displayedText;  // as shown: password characters in place of the text
  bool multiLine = false;  // a memo, and how it was made
  bool wordWrap = false;
  bool verticalScrollBar = false;
  bool richText = false;
};
// The state of a live edit or combo box; throws std::out_of_range for any other window.
EditState EditOf(Handle wnd);

// The user replaces the whole text of an edit (select all, paste); cut at its limit as a paste is.
void ReplaceText(Handle edit, const String& text);

}  // namespace os::sim
