// The keys of the viewer window: the ones that belong to the host (Esc, the digits, Alt+X) are
// posted to the host's window, which acts on them as if pressed in its own window (Esc closes
// the viewer); Enter in the query line runs the query; Ctrl+Shift+F opens the grid's search
// panel. The label in front of the table chooser underlines itself while the mouse is over it.
#include "viewer/mainform.h"

namespace viewer {

using namespace ui;

namespace {

// Shift, Ctrl and Alt only: the mouse-button bits of a shift state do not count here.
TShiftState Modifiers(TShiftState shift) { return shift * TShiftState{ssShift, ssAlt, ssCtrl}; }

}  // namespace

// Runs for every key of the window before the focused control sees it (KeyPreview); the key
// is never cleared, so the control receives it as well. Keys for the host are posted, never
// sent: the host handles them after this handler has returned.
void TfmMain::FormKeyDown(TObject* /*Sender*/, Word& Key, TShiftState Shift) {
  const TShiftState mods = Modifiers(Shift);
  const auto postToHost = [this](Word key) {
    os::PostMessage(ParentWindow(), os::wmKeyDown, key, 0);
  };

  if (Key == os::vkEscape && mods.Empty()) {
    bool forward = true;
    if (comboTables->Focused() && comboTables->DroppedDown()) forward = false;
    auto* searchEditor = dynamic_cast<grid::TDBGridSearchPanelTextEditEh*>(ActiveControl());
    if (searchEditor) forward = searchEditor->Text().empty();
    if (DBGrid->FilterEditMode()) {
      forward = DBGrid->FilterEditText().empty();
      if (!forward) mnFilterCancelClick(mnFilterCancel);
    }
    if (forward) postToHost(static_cast<Word>(os::vkEscape));
    return;
  }

  if (Key >= os::vk0 && Key <= os::vk9 && mods.Empty()) {
    const bool typing = edQuery->Focused() ||
                        dynamic_cast<grid::TDBGridSearchPanelTextEditEh*>(ActiveControl()) ||
                        DBGrid->FilterEditMode();
    if (!typing) postToHost(Key);
    return;
  }

  if (Key == os::vkX && mods == TShiftState{ssAlt}) postToHost(static_cast<Word>(os::vkEscape));
}

void TfmMain::DBGridKeyDown(TObject* /*Sender*/, Word& Key, TShiftState Shift) {
  if (Key == os::vkF && Modifiers(Shift) == TShiftState{ssCtrl, ssShift}) {
    Key = 0;
    DBGrid->SearchPanel().SetVisible(true);
    DBGrid->SearchPanel().SetActive(true);
  }
}

void TfmMain::edQueryKeyPress(TObject* /*Sender*/, char16_t& Key) {
  if (Key == u'\r') btQuery->Click();
}

void TfmMain::Label1MouseEnter(TObject* Sender) {
  if (auto* label = dynamic_cast<TControl*>(Sender))
    label->Font().SetStyle(label->Font().Style() + TFontStyles{fsUnderline});
}

void TfmMain::Label1MouseLeave(TObject* Sender) {
  if (auto* label = dynamic_cast<TControl*>(Sender))
    label->Font().SetStyle(label->Font().Style() - TFontStyles{fsUnderline});
}

}  // namespace viewer
