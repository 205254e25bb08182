// The keys of the viewer window and its context menu. The keys that belong to the host (Esc,
// the digits, Alt+X) are posted to the host's window, which acts on them as if pressed in its
// own window (Esc closes the viewer); Enter in the query line runs the query; Ctrl+Shift+F
// opens the grid's search panel. The context menu opens on the grid and the status line, and
// from a click on the label in front of the table chooser, which underlines itself while the
// mouse is over it; what it shows is decided afresh each time it opens.
#include "dialogs/recordview.h"
#include "grid/finddlg.h"
#include "os/os.h"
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

// Ctrl+F: the find dialog, modal. While it is open the grid draws its current cell the classic
// way in the highlight colour, although the focus is in the dialog; both settings are restored
// when it closes, also when it fails. The inactive selection colour is the shared style's, so
// it holds for every grid meanwhile. Ctrl+Shift+F: the search panel.
void TfmMain::DBGridKeyDown(TObject* /*Sender*/, Word& Key, TShiftState Shift) {
  const TShortCut key = ShortCut(Key, Shift);
  if (key == ShortCut(os::vkF, {ssCtrl})) {
    Key = 0;
    grid::TDBGridEh* grid = DBGrid;
    const auto gridAlive = grid->Lifeline();
    const grid::TGridSelectionDrawStyleEh style = grid->SelectionDrawParams.SelectionStyle;
    const TColor inactive = grid->Style()->SelectionInactiveColor;
    grid->SelectionDrawParams.SelectionStyle = grid::gsdsClassicEh;
    grid->Style()->SelectionInactiveColor = clHighlight;
    TryFinally([&] { grid->ExecuteFindDialog(String(), String(), true); },
               [&] {
                 grid::DBGridEhDefaultStyle().SelectionInactiveColor = inactive;
                 if (!gridAlive.expired()) grid->SelectionDrawParams.SelectionStyle = style;
               });
  } else if (key == ShortCut(os::vkF, {ssCtrl, ssShift})) {
    Key = 0;
    DBGrid->SearchPanel().SetVisible(true);
    DBGrid->SearchPanel().SetActive(true);
  }
}

void TfmMain::edQueryKeyPress(TObject* /*Sender*/, char16_t& Key) {
  if (Key == u'\r') btQuery->Click();
}

// Runs each time the menu opens, before it is drawn. Shift counts as it is now: pressing or
// releasing it while the menu is open changes nothing. The menu itself then gives the items
// their access letters and drops the separators that would stand first, last or doubled.
void TfmMain::PopupMenu1Popup(TObject* /*Sender*/) {
  const bool shift = os::GetKeyState(os::vkShift) < 0;
  TComponent* on = PopupMenu1->PopupComponent();
  mnClose->SetVisible(on != nullptr);
  mnCopyToClipboard->SetVisible(on == DBGrid);
  mnFixColumnsToWindow->SetChecked(DBGrid->AutoFitColWidths());
  mnFilterCancel->SetVisible(ZQuery1->Filtered());
  mnTableInfo->SetVisible(shift);
  mnDatabaseInfo->SetVisible(shift);
  mnShowFilterText->SetVisible(shift && !os::TrimControls(ZQuery1->Filter()).empty());
  mnFilterValue->SetVisible(shift && DBGrid->STFilter().Visible());
}

// The menu opens under the label, on no control: without "Close" and "Copy to Clipboard".
void TfmMain::Label1Click(TObject* /*Sender*/) {
  PopupMenu1->SetPopupComponent(nullptr);
  const TPoint at = Label1->ClientToScreen(TPoint{0, Label1->Height()});
  PopupMenu1->Popup(at.x, at.y);
}

// Closes the viewer as Esc does: the host's own key.
void TfmMain::mnCloseClick(TObject* /*Sender*/) {
  os::PostMessage(ParentWindow(), os::wmKeyDown, static_cast<os::WParam>(os::vkEscape), 0);
}

void TfmMain::Label1MouseEnter(TObject* Sender) {
  if (auto* label = dynamic_cast<TControl*>(Sender))
    label->Font().SetStyle(label->Font().Style() + TFontStyles{fsUnderline});
}

void TfmMain::Label1MouseLeave(TObject* Sender) {
  if (auto* label = dynamic_cast<TControl*>(Sender))
    label->Font().SetStyle(label->Font().Style() - TFontStyles{fsUnderline});
}

// The record view of the current row, when there is one to show.
void TfmMain::mnRecordViewClick(TObject* /*Sender*/) {
  data::TDataSet* shown = DBGrid->DataSource() ? DBGrid->DataSource()->DataSet() : nullptr;
  if (!DataSource1->DataSet() || !DataSource1->DataSet()->Active() || !shown) return;
  if (shown->RecordCount() <= 0 || shown->RecNo() < 0) return;
  dialogs::ShowRecordView({DataSource1, &DBGrid->Font()});
}

// A double click on a data cell opens the record view as the menu item does; on a title, the
// filter row or the row indicator it does nothing.
void TfmMain::DBGridDblClick(TObject* /*Sender*/) {
  const TPoint at = DBGrid->ScreenToClient(os::GetCursorPos());
  const grid::TGridCoord cell = DBGrid->MouseCoord(at.x, at.y);
  if (cell.X < 0 || cell.Y < 0) return;
  const grid::TCellAreaTypeEh area = DBGrid->GetCellAreaType(cell.X, cell.Y);
  if (area.HorzType != grid::hctDataEh || area.VertType != grid::vctDataEh) return;
  mnRecordView->Click();
}

// Enter opens the record view with no test of the dataset: an empty one gives an empty window,
// a closed one its error.
void TfmMain::DBGridKeyPress(TObject* /*Sender*/, char16_t& Key) {
  if (Key != u'\r' || DBGrid->EditorMode()) return;
  Key = 0;
  dialogs::ShowRecordView({DataSource1, &Font()});
}

void ShowGridFindDialog(grid::TCustomDBGridEh* AGrid, const String& Text,
                        const String& ColumnFieldName, const grid::TColumnFieldsArrEh& ColumnFields,
                        bool Modal) {
  if (!grid::DBGridEhFindDialog) grid::DBGridEhFindDialog = grid::NewDBGridEhFindDlg(Application);
  grid::TDBGridEhFindDlg* dialog = grid::DBGridEhFindDialog;
  const auto dialogAlive = dialog->Lifeline();
  TryFinally([&] { dialog->Execute(AGrid, Text, ColumnFieldName, ColumnFields, Modal); },
             [&] {
               if (!Modal) return;
               if (grid::DBGridEhFindDialog == dialog) grid::DBGridEhFindDialog = nullptr;
               if (!dialogAlive.expired()) dialog->Free();
             });
}

void InitializeMainUnit() {
  grid::DBGridEhInTitleFilterDropDownShortCut = 0;
  grid::ExecuteDBGridEhFindDialogProc = &ShowGridFindDialog;
}

}  // namespace viewer
