// How the record view prepares a field's value and picks the control that shows it. Free
// functions over plain text and bytes, without windows, so that each rule is tested (and
// fuzzed) by itself.
#pragma once

#include <string>
#include <string_view>

#include "os/text.h"

namespace dialogs {

using os::String;

// The control that shows a value in the record view; the numbers are the window's own.
enum RecordValueKind : int {
  rvkMemo = 0,      // a multi-line memo: long texts and texts with line breaks
  rvkEdit = 1,      // a one-line edit: everything else (also for any unknown number)
  rvkPicture = 2,   // a picture control bound to the field
  rvkRichText = 3,  // a rich-text control bound to the field
};

// True when the bytes hold at least one byte of 0x80 or above and split, from the first byte
// to the last, into these sequences (lead byte, then its continuation bytes):
//   00-7F | C2-DF 80-BF | E0 A0-BF 80-BF | E1-EF 80-BF 80-BF | F0 90-BF 80-BF 80-BF
//   | F1-F3 80-BF 80-BF 80-BF | F4 80-8F 80-BF 80-BF
// A sequence cut short by the end fails, as does any other lead byte. ED is an ordinary
// three-byte lead here: its surrogate range passes and is left to the decoding.
bool LooksLikeUtf8(std::string_view bytes);

// A text that stands for UTF-8 read as ANSI characters, decoded: the text is taken back to
// bytes in the system's ANSI code page; when those pass LooksLikeUtf8 they are decoded as UTF-8
// by the system's conversion, else the text is returned unchanged. A text that does not come
// back from those bytes (it holds characters the code page cannot hold) stays unchanged too.
String RepairUtf8(const String& text);

// Every CR LF pair stays; every other CR and every LF becomes CR LF (so LF CR gives two breaks).
String NormalizeLineBreaks(std::u16string_view text);

// A text that begins like a rich-text document: at least 6 characters, the first 5 exactly
// "{\rtf" or "{urtf" (case counts).
bool IsRichText(std::u16string_view text);

// The kind for a prepared text (after the repair and the line breaks): rich text, else a memo
// for more than 100 characters or a CR LF pair, else a one-line edit.
RecordValueKind TextValueKind(std::u16string_view text);

}  // namespace dialogs
