// The grid's find dialog: a text to find, the column to look in (all or one), whether the whole
// field or any part of it must match, whether case counts, the direction, and Find Next, which
// makes the next cell holding the text the grid's current cell, or says that there is none. It
// searches the records on show in the order shown (gridfind.h).
#pragma once

#include "grid/dbgrideh.h"
#include "grid/gridfind.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace grid {

class TDBGridEhFindDlg : public ui::TForm {
 public:
  explicit TDBGridEhFindDlg(ui::TComponent* Owner);
  ~TDBGridEhFindDlg() override;

  // Searches AGrid, with Text to find and the column of ColumnFieldName (or, when none is
  // given, of the first of ColumnFields) preset; all columns when neither names one. Modal:
  // returns when the dialog closes; else the dialog stays open beside the grid.
  void Execute(TCustomDBGridEh* AGrid, const String& Text, const String& ColumnFieldName,
               const TColumnFieldsArrEh& ColumnFields, bool Modal);

  // What Find Next looks for, as the dialog's controls say now.
  TGridFindParamsEh Params() const;
  // Finds the next cell and makes it current; without one, a box says so. False then.
  bool FindNext();

  ui::TLabel* lbText = nullptr;
  ui::TEdit* edText = nullptr;
  ui::TLabel* lbColumn = nullptr;
  ui::TComboBox* cbColumn = nullptr;
  ui::TGroupBox* gbMatch = nullptr;  // the whole field, or any part of it
  ui::TRadioButton* rbAnyPart = nullptr;
  ui::TRadioButton* rbWholeField = nullptr;
  ui::TGroupBox* gbDirection = nullptr;  // all (round past the end), down, up
  ui::TRadioButton* rbAll = nullptr;
  ui::TRadioButton* rbDown = nullptr;
  ui::TRadioButton* rbUp = nullptr;
  ui::TCheckBox* cbMatchCase = nullptr;
  ui::TButton* btFindNext = nullptr;
  ui::TButton* btCancel = nullptr;

  void edTextChange(ui::TObject* Sender);
  void btFindNextClick(ui::TObject* Sender);

 private:
  TCustomDBGridEh* grid_ = nullptr;
  std::weak_ptr<bool> gridAlive_;
  std::vector<int> columnOfItem_;  // cbColumn's items after the first: indexes in Columns
};

// The dialog that the pack's own find-dialog routine keeps for later runs; nullptr until the
// first run, and again once it is freed.
extern TDBGridEhFindDlg* DBGridEhFindDialog;

// The pack's own find-dialog routine: makes DBGridEhFindDialog on first use (owned by the
// application object), keeps it, and runs it.
void DefaultExecuteFindDialog(TCustomDBGridEh* AGrid, const String& Text,
                              const String& ColumnFieldName,
                              const TColumnFieldsArrEh& ColumnFields, bool Modal);

}  // namespace grid
