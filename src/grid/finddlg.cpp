// The grid's find dialog. Find Next leaves the dialog open, so that the next match is one
// press away; the grid shows the cell found as its current cell behind the dialog.
#include "grid/finddlg.h"

#include <memory>
#include <vector>

#include "grid/language.h"
#include "os/os.h"
#include "ui/stdctrls.h"

namespace grid {

using namespace ui;

// The dialog that DefaultExecuteFindDialog keeps between runs. It stays null until that routine's
// first call creates it, and the destructor resets it, so a freed dialog is never run again.
TDBGridEhFindDlg* DBGridEhFindDialog = nullptr;

TDBGridEhFindDlg::~TDBGridEhFindDlg() {
  // Only clears the shared pointer when it points at this dialog, so freeing another dialog made
  // with NewDBGridEhFindDlg leaves the kept one in place.
  if (DBGridEhFindDialog == this) DBGridEhFindDialog = nullptr;
}

namespace {

// The constructor lays out the controls once. Each Execute refills the column list and the preset
// values. Find Next reads the controls through Params and searches the grid that the latest
// Execute saved.
class TDBGridEhFindForm final : public TDBGridEhFindDlg {
 public:
  explicit TDBGridEhFindForm(TComponent* Owner);
  ~TDBGridEhFindForm() override { MarkDestroying(); }

  void Execute(TCustomDBGridEh* AGrid, const String& Text, const String& ColumnFieldName,
               const TColumnFieldsArrEh& ColumnFields, bool Modal) override;

 private:
  // What Find Next looks for, as the dialog's controls say now.
  TGridFindParamsEh Params() const;
  // Finds the next cell and makes it current; without one, a box says so. False then.
  bool FindNext();

  void edTextChange(TObject* Sender);
  void btFindNextClick(TObject* Sender);

  TLabel* lbText = nullptr;
  TEdit* edText = nullptr;
  TLabel* lbColumn = nullptr;
  TComboBox* cbColumn = nullptr;
  TGroupBox* gbMatch = nullptr;  // the whole field, or any part of it
  TRadioButton* rbAnyPart = nullptr;
  TRadioButton* rbWholeField = nullptr;
  TGroupBox* gbDirection = nullptr;  // all (round past the end), down, up
  TRadioButton* rbAll = nullptr;
  TRadioButton* rbDown = nullptr;
  TRadioButton* rbUp = nullptr;
  TCheckBox* cbMatchCase = nullptr;
  TButton* btFindNext = nullptr;
  TButton* btCancel = nullptr;

  // This grid is held as a raw pointer and may be freed while a non-modal dialog stays open.
  // gridAlive_ holds the grid's lifeline so that FindNext can see this before touching grid_.
  TCustomDBGridEh* grid_ = nullptr;
  std::weak_ptr<bool> gridAlive_;
  // Execute clears and refills this together with cbColumn's items, so combo item k (k ≥ 1) always
  // maps to columnOfItem_[k - 1]. Item 0 is all columns.
  std::vector<int> columnOfItem_;  // cbColumn's items after the first: indexes in Columns
};

// Built at the 120-DPI design sizes; EndLayout scales the whole dialog to the screen.
TDBGridEhFindForm::TDBGridEhFindForm(TComponent* Owner) : TDBGridEhFindDlg(Owner) {
  BeginLayout();
  SetName(u"DBGridEhFindDlg");
  SetCaption(EhLibText(TEhLibText::FindCaption));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(230);
  SetColor(clBtnFace);
  Font().SetName(u"Tahoma");
  Font().SetHeight(-14);

  lbText = NewControl<TLabel>(this, u"lbText", this);
  lbText->SetCaption(EhLibText(TEhLibText::FindTextLabel));
  lbText->SetLeft(12);
  lbText->SetTop(16);

  edText = NewControl<TEdit>(this, u"edText", this);
  edText->SetBounds(112, 12, 206, 25);
  edText->SetTabOrder(0);
  // Keeps Find Next enabled only while there is text to find.
  edText->OnChange = Connect(&TDBGridEhFindForm::edTextChange);
  lbText->SetFocusControl(edText);

  lbColumn = NewControl<TLabel>(this, u"lbColumn", this);
  lbColumn->SetCaption(EhLibText(TEhLibText::FindColumnLabel));
  lbColumn->SetLeft(12);
  lbColumn->SetTop(52);

  cbColumn = NewControl<TComboBox>(this, u"cbColumn", this);
  cbColumn->SetBounds(112, 48, 206, 25);
  cbColumn->SetStyle(csDropDownList);
  cbColumn->SetDropDownCount(16);
  cbColumn->SetTabOrder(1);
  lbColumn->SetFocusControl(cbColumn);

  // The options: radio buttons in a frame each, the first being the usual choice, and a check
  // box for case.
  auto group = [this](const char16_t* name, TEhLibText caption, int left, int width) {
    // Both frames share the same top (86) and height (100), so they sit side by side in one row.
    auto* box = NewControl<TGroupBox>(this, name, this);
    box->SetCaption(EhLibText(caption));
    box->SetBounds(left, 86, width, 100);
    return box;
  };
  auto radio = [this](TGroupBox* box, const char16_t* name, TEhLibText caption, int top,
                      int tabOrder) {
    // The buttons are children of the frame, so their bounds are relative to it. The width leaves
    // 12 pixels on each side: gbMatch at 200 gives buttons 176 wide.
    auto* button = NewControl<TRadioButton>(this, name, box);
    button->SetCaption(EhLibText(caption));
    button->SetBounds(12, top, box->Width() - 24, 21);
    button->SetTabOrder(tabOrder);
    return button;
  };
  gbMatch = group(u"gbMatch", TEhLibText::FindMatchGroup, 12, 200);
  gbMatch->SetTabOrder(2);
  rbAnyPart = radio(gbMatch, u"rbAnyPart", TEhLibText::FindAnyPart, 22, 0);
  rbWholeField = radio(gbMatch, u"rbWholeField", TEhLibText::FindWholeField, 46, 1);
  // A new dialog searches for the text anywhere in a cell.
  rbAnyPart->SetChecked(true);

  gbDirection = group(u"gbDirection", TEhLibText::FindDirectionGroup, 224, 204);
  gbDirection->SetTabOrder(3);
  rbAll = radio(gbDirection, u"rbAll", TEhLibText::FindDirectionAll, 22, 0);
  rbDown = radio(gbDirection, u"rbDown", TEhLibText::FindDirectionDown, 46, 1);
  rbUp = radio(gbDirection, u"rbUp", TEhLibText::FindDirectionUp, 70, 2);
  // A new dialog searches all records, going round past the end.
  rbAll->SetChecked(true);

  cbMatchCase = NewControl<TCheckBox>(this, u"cbMatchCase", this);
  cbMatchCase->SetCaption(EhLibText(TEhLibText::FindMatchCase));
  cbMatchCase->SetBounds(24, 196, 404, 21);
  cbMatchCase->SetTabOrder(4);

  btFindNext = NewControl<TButton>(this, u"btFindNext", this);
  btFindNext->SetBounds(334, 10, 94, 31);
  btFindNext->SetCaption(EhLibText(TEhLibText::FindNextButton));
  btFindNext->SetDefault(true);
  // Disabled because the edit is still empty. Execute and edTextChange enable it once there is
  // text. Being the default button, Enter triggers it.
  btFindNext->SetEnabled(false);
  btFindNext->SetTabOrder(5);
  btFindNext->OnClick = Connect(&TDBGridEhFindForm::btFindNextClick);

  btCancel = NewControl<TButton>(this, u"btCancel", this);
  btCancel->SetBounds(334, 48, 94, 31);
  btCancel->SetCaption(EhLibText(TEhLibText::FindCancelButton));
  btCancel->SetCancel(true);
  // Escape or this button closes a modal run with mrCancel.
  btCancel->SetModalResult(mrCancel);
  btCancel->SetTabOrder(6);

  SetActiveControl(edText);
  EndLayout();
}
void TDBGridEhFindForm::Execute(TCustomDBGridEh* AGrid, const String& Text,
                               const String& ColumnFieldName,
                               const TColumnFieldsArrEh& ColumnFields, bool Modal) {
  grid_ = AGrid;
  // An empty weak pointer counts as expired, so FindNext does nothing when Execute was given no
  // grid.
  gridAlive_ = AGrid ? AGrid->Lifeline() : std::weak_ptr<bool>();
  columnOfItem_.clear();
  cbColumn->Items()->Clear();
  cbColumn->Items()->Add(EhLibText(TEhLibText::FindAllColumns));
  int preset = 0;
  if (AGrid) {
    const TDBGridColumnsEh& columns = AGrid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      const TColumnEh* column = columns[i];
      data::TField* field = column->Field();
      // Only visible columns with a field that SearchesField accepts are listed, so the list can
      // be shorter than Columns.
      if (!column->Visible() || !field || !SearchesField(*field)) continue;
      const String& title = column->Title().Caption();
      // Falls back to the field name when the column title is empty.
      cbColumn->Items()->Add(title.empty() ? column->FieldName() : title);
      columnOfItem_.push_back(i);
      const bool named = !ColumnFieldName.empty() && column->FieldName() == ColumnFieldName;
      const bool given = ColumnFieldName.empty() && !ColumnFields.empty() && ColumnFields[0] == field;
      // ColumnFieldName, when given, is matched by name. Otherwise the first of ColumnFields is
      // matched by field identity. Only the first matching column is preset. Its value is the item
      // index: the third listed column gives 3.
      if (preset == 0 && (named || given)) preset = static_cast<int>(columnOfItem_.size());
    }
  }
  // Preset 0 selects all columns when no listed column matches.
  cbColumn->SetItemIndex(preset);
  edText->SetText(Text);
  // The preset text is selected, so typing replaces it.
  edText->SelectAll();
  btFindNext->SetEnabled(!Text.empty());
  SetActiveControl(edText);
  if (Modal) {
    if (Visible()) Hide();  // left open by a run that was not modal
    ShowModal();
  } else {
    Show();
  }
}

TGridFindParamsEh TDBGridEhFindForm::Params() const {
  TGridFindParamsEh p;
  p.Text = edText->Text();
  const int item = cbColumn->ItemIndex();
  if (item > 0 && item <= static_cast<int>(columnOfItem_.size()))
    p.ColumnIndex = columnOfItem_[static_cast<std::size_t>(item - 1)];
  p.WholeField = rbWholeField->Checked();
  p.MatchCase = cbMatchCase->Checked();
  // Neither Down nor Up checked means All.
  p.Direction = rbDown->Checked() ? fdDownEh : rbUp->Checked() ? fdUpEh : fdAllEh;
  return p;
}

bool TDBGridEhFindForm::FindNext() {
  // The grid is gone or was never given: nothing to search, and no message.
  if (!grid_ || gridAlive_.expired()) return false;
  const TGridFindParamsEh params = Params();
  if (params.Text.empty()) return false;
  const TGridCellEh cell = FindGridCell(*grid_, params);
  if (cell.Found()) {
    // Makes the found cell current, so it shows behind the dialog.
    grid_->GotoCell(cell.ColumnIndex, cell.RecNo);
    return true;
  }
  // Passes the dialog's window as the box's owner only when its handle already exists, else 0.
  os::MessageBox(HandleAllocated() ? Handle() : 0, EhLibFormat(TEhLibText::FindNotFound, {params.Text}),
                 Caption(), os::mbOk | os::mbIconInformation);
  return false;
}

void TDBGridEhFindForm::edTextChange(TObject*) { btFindNext->SetEnabled(!edText->Text().empty()); }

void TDBGridEhFindForm::btFindNextClick(TObject*) { FindNext(); }

}  // namespace

TDBGridEhFindDlg* NewDBGridEhFindDlg(TComponent* Owner) { return new TDBGridEhFindForm(Owner); }

void DefaultExecuteFindDialog(TCustomDBGridEh* AGrid, const String& Text,
                              const String& ColumnFieldName,
                              const TColumnFieldsArrEh& ColumnFields, bool Modal) {
  // Created once, owned by Application, and reused by later runs.
  if (!DBGridEhFindDialog) DBGridEhFindDialog = NewDBGridEhFindDlg(Application);
  DBGridEhFindDialog->Execute(AGrid, Text, ColumnFieldName, ColumnFields, Modal);
}

// The routine the grid runs for its find dialog. It starts as the default above, which keeps a
// single DBGridEhFindDialog.
TExecuteDBGridEhFindDialogProc ExecuteDBGridEhFindDialogProc = &DefaultExecuteFindDialog;

}  // namespace grid
