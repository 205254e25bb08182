// The record view's choice of control for a text: any text, prepared as the window prepares it,
// gets one of the three text kinds, rich text only for a text that begins like a document.
#include "fuzz_support.h"
#include "dialogs/recordtext.h"

TW_FUZZ_SEEDS({
    "{\\rtf1\\ansi hello}",
    "{urtf1 x}",
    "{\\rtf",
    "{\\RTF1 upper}",
    "short",
    "a line\r\nand another",
})

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = twfuzz::Text(data, size);
  const os::String prepared = dialogs::NormalizeLineBreaks(dialogs::RepairUtf8(text));
  const dialogs::RecordValueKind kind = dialogs::TextValueKind(prepared);
  if (kind != dialogs::rvkMemo && kind != dialogs::rvkEdit && kind != dialogs::rvkRichText)
    twfuzz::Finding("a text given a control that is not for text");
  const bool rich = prepared.size() >= 6 && (prepared.starts_with(u"{\\rtf") ||
                                            prepared.starts_with(u"{urtf"));
  if (dialogs::IsRichText(prepared) != rich) twfuzz::Finding("the rich-text test disagrees");
  if ((kind == dialogs::rvkRichText) != rich) twfuzz::Finding("rich text not shown as such");
  return 0;
}
