// The table information window: the fields of the rows on show with their types, the chosen
// table's triggers with their type and source, a view's source, the database's stored
// procedures with their source, and a line of database figures. It reads through the main
// window's connection and changes nothing; it lives for one call of ShowTableInfo.
#pragma once

#include "data/zquery.h"
#include "sqlview/synedit.h"
#include "ui/comctrls.h"
#include "ui/forms.h"
#include "ui/grids.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"

namespace dialogs {

using ui::String;

class TfrmTableInfo : public ui::TForm {
 public:
  explicit TfrmTableInfo(ui::TComponent* Owner);
  ~TfrmTableInfo() override;

  ui::TPageControl* pcMain = nullptr;
  ui::TTabSheet* tabTable = nullptr;
  ui::TStringGrid* Grid = nullptr;
  ui::TTabSheet* tabTableTriggers = nullptr;
  ui::TStringGrid* lbxTableTriggers = nullptr;
  ui::TTabSheet* tabViewText = nullptr;
  ui::TTabSheet* tabProcedures = nullptr;
  ui::TStringGrid* lbxProcedures = nullptr;
  ui::TLabel* Label1 = nullptr;
  ui::TLabel* lblInfo = nullptr;
  ui::TButton* btClose = nullptr;

  void LoadInfo();
  void LoadDatabaseInfo();
  void LoadFields();
  void LoadProcedures();
  void LoadTriggers();
  // Runs one read-only statement and moves the column `ColumnName` of every row into Lines:
  // each value a new entry, or (ReplaceLines) the whole text; AdjustBreaks turns every line
  // break of a value into CR LF. Lines is emptied first; nothing more happens while the
  // connection is closed. Errors go on to the caller.
  void LoadQueryLines(const String& SQL, const String& ColumnName, ui::TStrings& Lines,
                      bool AdjustBreaks, bool ReplaceLines);
  void CreateSQLMemo(sqlview::TSynEdit*& Memo, ui::TTabSheet* Page);
  void FitLastColumn(ui::TStringGrid* AGrid);
  void FitSingleColumn(ui::TStringGrid* AGrid);

  void FormCreate(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void btCloseClick(ui::TObject* Sender);
  void pcMainChange(ui::TObject* Sender);
  void lbxTableTriggersSelectCell(ui::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void lbxProceduresSelectCell(ui::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void SQLMemoKeyPress(ui::TObject* Sender, char16_t& Key);
  void popSQLAction(ui::TObject* Sender);

  // What the window reads and shows; set by ShowTableInfo.
  data::TZConnection* ZConnection = nullptr;
  data::TZQuery* ZQuery = nullptr;
  String TableName;

  // Made in FormCreate.
  sqlview::TSynEdit* memoProcedures = nullptr;
  sqlview::TSynEdit* memoViewSQL = nullptr;
  sqlview::TSynEdit* memoTableTriggers = nullptr;
  ui::TPopupMenu* popSQL = nullptr;
  ui::TStringList* ViewsList = nullptr;
};

// Creates the window for `TableName`, fills it from `Connection` and the fields of `Query`,
// shows it modally and frees it; an error while filling goes on to the caller after the
// window is freed.
void ShowTableInfo(data::TZConnection* Connection, data::TZQuery* Query, const String& TableName);

// Every column as wide as its widest text on the grid's canvas, + the grid line, + 10.
void AutoSizeGridColumns(ui::TStringGrid* Grid);
// Raises the default row height to the font's line + 2 borders + 2; never lowers it and never
// fails.
void FitGridRowHeight(ui::TStringGrid* Grid);

// The text of a trigger type as the window names it ("BEFORE INSERT" ...); the number itself
// for a type without a name.
String TriggerTypeText(int type);

}  // namespace dialogs
