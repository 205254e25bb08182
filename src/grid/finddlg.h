// The grid's find dialog: a text to find, the column to look in (all or one), whether the whole
// field or any part of it must match, whether case counts, the direction, and Find Next, which
// makes the next cell holding the text the grid's current cell, or says that there is none. It
// searches the records on show in the order shown (gridfind.h). The form and its controls are
// private to finddlg.cpp; a program makes the dialog with NewDBGridEhFindDlg and runs it.
#pragma once

#include "grid/dbgrideh.h"
#include "grid/gridfind.h"
#include "ui/forms.h"

namespace grid {

class TDBGridEhFindDlg : public ui::TForm {
 public:
  ~TDBGridEhFindDlg() override;

  // Searches AGrid, with Text to find and the column of ColumnFieldName (or, when none is
  // given, of the first of ColumnFields) preset; all columns when neither names one. Modal:
  // returns when the dialog closes; else the dialog stays open beside the grid.
  virtual void Execute(TCustomDBGridEh* AGrid, const String& Text, const String& ColumnFieldName,
                       const TColumnFieldsArrEh& ColumnFields, bool Modal) = 0;

 protected:
  explicit TDBGridEhFindDlg(ui::TComponent* Owner) : TForm(Owner) {}
};

// A new find dialog owned by Owner, built and hidden.
TDBGridEhFindDlg* NewDBGridEhFindDlg(ui::TComponent* Owner);

// The dialog that the pack's own find-dialog routine keeps for later runs; nullptr until the
// first run, and again once it is freed.
extern TDBGridEhFindDlg* DBGridEhFindDialog;

// The pack's own find-dialog routine: makes DBGridEhFindDialog on first use (owned by the
// application object), keeps it, and runs it.
void DefaultExecuteFindDialog(TCustomDBGridEh* AGrid, const String& Text,
                              const String& ColumnFieldName,
                              const TColumnFieldsArrEh& ColumnFields, bool Modal);

}  // namespace grid
