// The main viewer window: one per viewed database file, embedded in the host's window. It holds
// the table chooser, the query line, the data grid and the status line, owns the database
// connection and the query, and shows the errors of its handlers.
#pragma once

#include <cstdint>
#include <vector>

#include "data/zquery.h"
#include "grid/dbgrideh.h"
#include "settings/settings.h"
#include "ui/appevnts.h"
#include "ui/dialogs.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"
#include "viewer/combobox.h"

namespace viewer {

using ui::String;

// The name to open for `path`: "\\?\" in front of a Windows name of 256 or more characters
// that begins with a drive letter ("C:\..."), "\\?\UNC\" in place of the two backslashes of a
// network name of that length; any other name, and one that holds the prefix already, as it is.
String AddLongPathPrefix(const String& path);

// The quote put around table names in the table queries: none for the servers 1.0 to 2.1 and for
// a dialect 1 database, else a double quote.
String TableQuoteCharFor(const String& productVersion, int dialect);

// The name of the SQLite table that the export of the chooser's table `chosen` writes.
String SQLiteTableName(const String& chosen);

// File name parts, with "\", "/" and ":" as delimiters.
String ExtractFileDir(const String& FileName);   // the folder, without a trailing delimiter
String ExtractFileName(const String& FileName);  // the name after the folder
String ExtractFileExt(const String& FileName);   // from the name's last "."; empty without one
String ChangeFileExt(const String& FileName, const String& Extension);

// The grid's find dialog as the viewer runs it: a modal run gets a dialog of its own, freed when
// it closes (also when it fails), so that no find dialog outlives its search. A dialog left
// from a run that was not modal is used once more and freed with it. Installed as the grid
// pack's find-dialog routine at start-up.
void ShowGridFindDialog(grid::TCustomDBGridEh* AGrid, const String& Text,
                        const String& ColumnFieldName, const grid::TColumnFieldsArrEh& ColumnFields,
                        bool Modal);

// Start-up of the viewer's window unit, once, after the grid pack's own: the grid's find dialog
// runs through ShowGridFindDialog, and no key drops down a column's in-title filter list.
void InitializeMainUnit();

// The strings of the list in order, separated by ", "; empty for no list or an empty one.
String JoinWithComma(const ui::TStrings* List);

// The viewer's grid: dragging the scroll thumb moves the rows along with it.
class TDBGridEh : public grid::TDBGridEh {
 public:
  using grid::TDBGridEh::TDBGridEh;
  void HandleVertScroll(int ScrollCode, int Pos) override;
};

struct TfmMainProbe;  // the tests' view of the private state

class TfmMain : public ui::TForm {
 public:
  // Builds the window as a child of `ParentWnd` and loads `FileName` into it. `HandleResult`
  // receives the window's handle when the load succeeded, else 0. Raises only when the window
  // itself cannot be built.
  TfmMain(os::Handle ParentWnd, const String& FileName, std::uintptr_t& HandleResult);
  ~TfmMain() override;

  // Loads another database file into this window; the result of LoadFile.
  bool GlobalLoadNextImage(const String& FileName);
  void ApplySettings(const settings::TSetupData& Data);

  // --- Components ---
  ui::TScrollBox* ScrollBox1 = nullptr;
  ui::TPanel* Panel1 = nullptr;
  ui::TLabel* Label1 = nullptr;
  TComboBox* comboTables = nullptr;
  ui::TButton* btQuery = nullptr;
  ui::TEdit* edQuery = nullptr;
  ui::TListBox* lbxTables = nullptr;
  TDBGridEh* DBGrid = nullptr;
  ui::TPanel* panInfo = nullptr;
  ui::TApplicationEvents* ApplicationEvents1 = nullptr;
  data::TDataSource* DataSource1 = nullptr;
  ui::TPopupMenu* PopupMenu1 = nullptr;
  data::TZConnection* ZConnection1 = nullptr;
  data::TZQuery* ZQuery1 = nullptr;
  // The context menu's items, in their order.
  ui::TMenuItem* mnFilterCancel = nullptr;
  ui::TMenuItem* mnFilterValue = nullptr;
  ui::TMenuItem* mnShowFilterText = nullptr;
  ui::TMenuItem* N4 = nullptr;
  ui::TMenuItem* mnColumnsFitText = nullptr;
  ui::TMenuItem* mnColumnsLongTo50Perc = nullptr;
  ui::TMenuItem* mnColumnsLongTo25Perc = nullptr;
  ui::TMenuItem* mnFixColumnsToWindow = nullptr;
  ui::TMenuItem* N1 = nullptr;
  ui::TMenuItem* mnCopyToClipboard = nullptr;
  ui::TSaveDialog* SD = nullptr;
  ui::TMenuItem* mnExport = nullptr;
  ui::TMenuItem* N3 = nullptr;
  ui::TMenuItem* mnTblInfo = nullptr;
  ui::TMenuItem* mnTableInfo = nullptr;
  ui::TMenuItem* mnDatabaseInfo = nullptr;
  ui::TMenuItem* mnRecordView = nullptr;
  ui::TMenuItem* N2 = nullptr;
  ui::TMenuItem* mnClose = nullptr;

  // --- Event handlers ---
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void ApplicationEvents1Exception(ui::TObject* Sender, const ui::Exception& E);
  void comboTablesChange(ui::TObject* Sender);
  void lbxTablesClick(ui::TObject* Sender);
  void btQueryClick(ui::TObject* Sender);
  void DBGridAdvDrawDataCell(grid::TCustomDBGridEh* Sender, grid::TGridCoord Cell,
                             grid::TGridCoord AreaCell, grid::TColumnEh* Column,
                             const ui::TRect& ARect, grid::TColCellParamsEh& Params,
                             bool& Processed);
  void SearchPanelUpdateModified(ui::TObject* Sender);
  // Filtering and sorting (filtering.cpp).
  void mnFilterValueClick(ui::TObject* Sender);
  void mnFilterCancelClick(ui::TObject* Sender);
  void DBGridCellMouseClick(grid::TCustomDBGridEh* Grid, grid::TGridCoord Cell,
                            ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y,
                            bool& Processed);
  void DBGridFillSTFilterListValues(grid::TCustomDBGridEh* Sender, grid::TColumnEh* Column,
                                    ui::TStrings& Items, bool& Processed);
  void DBGridApplyFilter(ui::TObject* Sender);
  void DBGridSortMarkingChanged(ui::TObject* Sender);
  void ZQuery1AfterOpen(data::TDataSet* DataSet);
  // Keys and the context menu (keys.cpp).
  void FormKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBGridKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBGridKeyPress(ui::TObject* Sender, char16_t& Key);
  void DBGridDblClick(ui::TObject* Sender);
  void edQueryKeyPress(ui::TObject* Sender, char16_t& Key);
  void PopupMenu1Popup(ui::TObject* Sender);
  void Label1Click(ui::TObject* Sender);
  void Label1MouseEnter(ui::TObject* Sender);
  void Label1MouseLeave(ui::TObject* Sender);
  void mnCloseClick(ui::TObject* Sender);
  // Export (export.cpp).
  void mnExportClick(ui::TObject* Sender);
  // Still to come (keys.cpp).
  void mnRecordViewClick(ui::TObject* Sender);
  void mnColumnsFitTextClick(ui::TObject* Sender);
  void mnColumnsLongTo50PercClick(ui::TObject* Sender);
  void mnFixColumnsToWindowClick(ui::TObject* Sender);
  void mnCopyToClipboardClick(ui::TObject* Sender);
  // The table summary, database information and filter text boxes (infoboxes.cpp).
  void mnTableInfoClick(ui::TObject* Sender);
  void mnDatabaseInfoClick(ui::TObject* Sender);
  void mnShowFilterTextClick(ui::TObject* Sender);
  // The table information window for the table chosen in the chooser.
  void mnTblInfoClick(ui::TObject* Sender);

 protected:
  void CreateParams(ui::TCreateParams& Params) override;
  void WndProc(ui::TMessage& Message) override;

 private:
  friend struct TfmMainProbe;

  void BuildLayout();
  void WMSetFocus(ui::TMessage& Message);

  bool LoadFile(const String& FileName);
  bool OpenDatabase(const String& FileName);
  void ConnectDatabase();
  bool LoadTablesList();
  void OpenQuery(const String& SQL);
  void UpdateInfoPanel();
  void SetWaitCursor(bool On);
  // Stores the rows of ZQuery1 as one table of the SQLite file FileName, opened or else created
  // (sqliteexport.cpp). True when done; raises on any failure.
  bool ExportToSQLite(const String& FileName);
  // Empties List, then, while connected, adds the column FieldName of every row of SQL; an
  // error ends the reading and is swallowed.
  void FillListFromQuery(const String& SQL, const String& FieldName, ui::TStrings& List);

  ui::TStringList* SLTablesList = nullptr;
  std::int64_t DefRecordsCount = 0;
  std::int64_t DefColumnsCount = 0;
  std::int32_t WaitCount = 0;
  String OpenedDatabase;
  settings::TSetupData SetupData;
  ui::TNotifyEvent FSearchPanelStdUpdateModified;
  String DefSelect;
  String DefSelectLimit;
  String TableQuoteChar;
  // The filter expression of each grid column when the column filters were last applied
  // (filtering.cpp); emptied when a new result opens and when every filter is cancelled.
  std::vector<String> AppliedFilters;
};

}  // namespace viewer
