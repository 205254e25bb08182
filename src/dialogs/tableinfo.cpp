// The table information window. Everything it shows is read when it opens, except the trigger
// and procedure sources: those are read one at a time, when their page is first shown and
// whenever the user selects another row of its list.
#include "dialogs/tableinfo.h"

#include <memory>
#include <string>

#include "data/fielddefs.h"
#include "data/tablelists.h"
#include "os/os.h"
#include "sqlview/synedit.h"
#include "ui/comctrls.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"

namespace dialogs {

using namespace ui;

namespace {

// Built entirely in code by the constructor. ShowTableInfo then sets ZConnection, ZQuery and
// TableName and calls LoadInfo, so each Load method can rely on them. The SQL memos, popup menu
// and ViewsList that LoadInfo needs come from FormCreate, which is connected as OnCreate just
// before the constructor's DoCreate.
class TfrmTableInfo : public TForm {
 public:
  explicit TfrmTableInfo(TComponent* Owner);
  ~TfrmTableInfo() override;

  TPageControl* pcMain = nullptr;
  TTabSheet* tabTable = nullptr;
  // Two columns, "Field" and "Data Type", under a fixed header row 0; LoadFields adds one row per
  // field of ZQuery.
  TStringGrid* Grid = nullptr;
  TTabSheet* tabTableTriggers = nullptr;
  // A single column of trigger names. Selecting a row loads that trigger's type and source into
  // memoTableTriggers.
  TStringGrid* lbxTableTriggers = nullptr;
  TTabSheet* tabViewText = nullptr;
  TTabSheet* tabProcedures = nullptr;
  // A single column of stored procedure names. Selecting a row loads that procedure's source into
  // memoProcedures.
  TStringGrid* lbxProcedures = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* lblInfo = nullptr;
  TButton* btClose = nullptr;

  void LoadInfo();
  void LoadDatabaseInfo();
  void LoadFields();
  void LoadProcedures();
  void LoadTriggers();
  // Runs one read-only statement and moves the column `ColumnName` of every row into Lines:
  // each value a new entry, or (ReplaceLines) the whole text; AdjustBreaks turns every line
  // break of a value into CR LF. Lines is emptied first; nothing more happens while the
  // connection is closed. Errors go on to the caller.
  void LoadQueryLines(const String& SQL, const String& ColumnName, TStrings& Lines,
                      bool AdjustBreaks, bool ReplaceLines);
  void CreateSQLMemo(sqlview::TSynEdit*& Memo, TTabSheet* Page);
  void FitLastColumn(TStringGrid* AGrid);
  void FitSingleColumn(TStringGrid* AGrid);

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void btCloseClick(TObject* Sender);
  void pcMainChange(TObject* Sender);
  void lbxTableTriggersSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void lbxProceduresSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void SQLMemoKeyPress(TObject* Sender, char16_t& Key);
  void popSQLAction(TObject* Sender);

  // What the window reads and shows; set by ShowTableInfo.
  data::TZConnection* ZConnection = nullptr;
  // May be null; LoadFields then lists no fields.
  data::TZQuery* ZQuery = nullptr;
  String TableName;

  // Made in FormCreate.
  sqlview::TSynEdit* memoProcedures = nullptr;
  sqlview::TSynEdit* memoViewSQL = nullptr;
  sqlview::TSynEdit* memoTableTriggers = nullptr;
  TPopupMenu* popSQL = nullptr;
  // View names read by LoadDatabaseInfo. LoadFields compares them with TableName, ignoring ASCII
  // case, to tell whether the table is a view.
  TStringList* ViewsList = nullptr;
};

// Decimal digits from std::to_string, converted from UTF-8 to the UI string type.
String ToText(std::int64_t n) { return os::Utf8ToString(std::to_string(n)); }

// Every line break (CR LF, a lone CR, a lone LF) as CR LF.
String AdjustLineBreaks(const String& text) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      out += u"\r\n";
      // Skipping the LF after a CR turns CR LF into one CR LF rather than two. For example,
      // "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd".
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Ends an update of a list of lines however the step inside it ends.
class UpdateGuard {
 public:
  explicit UpdateGuard(TStrings& lines) : lines_(lines) { lines_.BeginUpdate(); }
  ~UpdateGuard() { lines_.EndUpdate(); }
  // Copying is deleted so each BeginUpdate is matched by exactly one EndUpdate.
  UpdateGuard(const UpdateGuard&) = delete;
  UpdateGuard& operator=(const UpdateGuard&) = delete;

 private:
  TStrings& lines_;
};

}  // namespace

// Numbers 17, 18, 25 and 26 name the combined events; any other number comes back as its digits,
// so 7 gives "7".
String TriggerTypeText(int type) {
  switch (type) {
    case 1: return u"BEFORE INSERT";
    case 2: return u"AFTER INSERT";
    case 3: return u"BEFORE UPDATE";
    case 4: return u"AFTER UPDATE";
    case 5: return u"BEFORE DELETE";
    case 6: return u"AFTER DELETE";
    case 17: return u"BEFORE INSERT OR UPDATE";
    case 18: return u"AFTER INSERT OR UPDATE";
    case 25: return u"BEFORE INSERT OR DELETE";
    case 26: return u"AFTER INSERT OR DELETE";
    default: return ToText(type);
  }
}

// --- Layout ------------------------------------------------------------------------------------

// Built at the 120-DPI design sizes; EndLayout scales the window to the screen. The SQL views
// are made afterwards, by FormCreate, and fill what their pages leave free.
TfrmTableInfo::TfrmTableInfo(TComponent* Owner) : TForm(Owner) {
  // Paired with EndLayout at the end; every size in between is a design size.
  BeginLayout();
  SetName(u"frmTableInfo");
  SetCaption(u"Table Info");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(876);
  SetClientHeight(511);
  SetColor(clBtnFace);
  Font().SetName(u"Tahoma");
  Font().SetHeight(-14);

  btClose = NewControl<TButton>(this, u"btClose", this);
  btClose->SetBounds(768, 459, 98, 33);
  btClose->SetCaption(u"Close");
  // As the Cancel button, it is clicked by Esc anywhere in the window; the memos pass Esc on
  // through SQLMemoKeyPress.
  btClose->SetCancel(true);
  btClose->SetTabOrder(0);
  btClose->OnClick = Connect(&TfrmTableInfo::btCloseClick);

  pcMain = NewControl<TPageControl>(this, u"pcMain", this);
  pcMain->SetBounds(0, 0, 876, 443);
  // Aligned to the top at 443 pixels high, it leaves the strip from 443 to 511 for the labels at
  // 450 and 475 and the button at 459.
  pcMain->SetAlign(alTop);
  pcMain->SetTabOrder(1);

  auto page = [this](TTabSheet*& sheet, const char16_t* name, const char16_t* caption) {
    sheet = NewComponent<TTabSheet>(this, name);
    sheet->SetPageControl(pcMain);
    sheet->SetCaption(caption);
  };
  // A one-column name list docked left at 217 wide. The memo added later by CreateSQLMemo fills
  // the rest of the page with alClient.
  auto list = [this](TStringGrid*& grid, const char16_t* name, TTabSheet* sheet) {
    grid = NewControl<TStringGrid>(this, name, sheet);
    grid->SetBounds(0, 0, 217, 411);
    grid->SetAlign(alLeft);
    grid->SetColCount(1);
    grid->SetRowCount(1);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetDefaultRowHeight(18);
    grid->SetOptions({goFixedVertLine, goFixedHorzLine, goDrawFocusSelected, goRowSelect,
                      goThumbTracking});
  };

  page(tabTable, u"tabTable", u"Table");
  Grid = NewControl<TStringGrid>(this, u"Grid", tabTable);
  Grid->SetBounds(0, 0, 868, 411);
  Grid->SetAlign(alClient);
  Grid->SetColCount(2);
  // Two rows to start: the header and one data row, which LoadFields fills first before it adds
  // any more.
  Grid->SetRowCount(2);
  Grid->SetFixedCols(0);
  Grid->SetFixedRows(1);
  Grid->SetDefaultRowHeight(18);
  Grid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect,
                    goThumbTracking});

  page(tabTableTriggers, u"tabTableTriggers", u"Table Triggers");
  list(lbxTableTriggers, u"lbxTableTriggers", tabTableTriggers);
  lbxTableTriggers->OnSelectCell = Connect(&TfrmTableInfo::lbxTableTriggersSelectCell);
  page(tabViewText, u"tabViewText", u"View SQL");
  page(tabProcedures, u"tabProcedures", u"DB Procedures");
  list(lbxProcedures, u"lbxProcedures", tabProcedures);
  lbxProcedures->OnSelectCell = Connect(&TfrmTableInfo::lbxProceduresSelectCell);
  // The table page shows first. Trigger and procedure sources load only when pcMainChange sees
  // their page become active.
  pcMain->SetActivePage(tabTable);
  pcMain->OnChange = Connect(&TfrmTableInfo::pcMainChange);

  Label1 = NewControl<TLabel>(this, u"Label1", this);
  Label1->SetLeft(10);
  Label1->SetTop(450);
  Label1->SetCaption(u"Database Info:");

  lblInfo = NewControl<TLabel>(this, u"lblInfo", this);
  lblInfo->SetLeft(10);
  lblInfo->SetTop(475);
  lblInfo->SetCaption(u"Info");

  OnCreate = Connect(&TfrmTableInfo::FormCreate);
  OnDestroy = Connect(&TfrmTableInfo::FormDestroy);
  EndLayout();
  // Last, so that FormCreate finds every page and list already made; CreateSQLMemo needs
  // tabProcedures, tabViewText and tabTableTriggers.
  DoCreate();
}

// FormDestroy nulls ViewsList after freeing it, so between the two handlers the list is freed
// once.
TfrmTableInfo::~TfrmTableInfo() {
  if (ViewsList) {  // FormDestroy did not get that far
    ViewsList->Free();
    ViewsList = nullptr;
  }
}

// The tags drive popSQLAction: 1 is Copy and 2 is Select All. Each memo is made after its page's
// list, so its alClient alignment takes only the space the list leaves.
void TfrmTableInfo::FormCreate(TObject*) {
  ViewsList = new TStringList();
  popSQL = NewComponent<TPopupMenu>(this, u"popSQL");
  auto item = [this](const char16_t* caption, int tag) {
    auto* mi = new TMenuItem(this);
    mi->SetCaption(caption);
    mi->Tag = tag;
    mi->OnClick = Connect(&TfrmTableInfo::popSQLAction);
    popSQL->Items()->Add(mi);
  };
  item(u"Copy", 1);
  item(u"Select All", 2);
  // The same handler serves OnPopup and the items; it tells them apart by whether Sender is
  // popSQL.
  popSQL->OnPopup = Connect(&TfrmTableInfo::popSQLAction);
  CreateSQLMemo(memoProcedures, tabProcedures);
  CreateSQLMemo(memoViewSQL, tabViewText);
  CreateSQLMemo(memoTableTriggers, tabTableTriggers);
}

void TfrmTableInfo::FormDestroy(TObject*) {
  if (ViewsList) ViewsList->Free();
  ViewsList = nullptr;
}

// The control's name follows from the page; any page other than procedures or view text gives the
// name memoTableTriggers. All three memos share popSQL, so popSQLAction finds the right memo
// through PopupComponent.
void TfrmTableInfo::CreateSQLMemo(sqlview::TSynEdit*& Memo, TTabSheet* Page) {
  Memo = NewControl<sqlview::TSynEdit>(this,
                                       Page == tabProcedures ? u"memoProcedures"
                                       : Page == tabViewText ? u"memoViewSQL"
                                                             : u"memoTableTriggers",
                                       Page);
  Memo->SetAlign(alClient);
  Memo->SetRightEdge(0);
  Memo->ReadOnly = true;
  Memo->WordWrap = false;
  Memo->MaxUndo = 0;
  Memo->SetOptions((Memo->Options() - sqlview::TSynEditorOptions{sqlview::eoAutoIndent,
                                                                  sqlview::eoDragDropEditing,
                                                                  sqlview::eoScrollPastEol,
                                                                  sqlview::eoShowScrollHint}) +
                   sqlview::TSynEditorOptions{sqlview::eoNoCaret});
  Memo->SetShowLineNumbers(true);
  Memo->OnKeyPress = Connect(&TfrmTableInfo::SQLMemoKeyPress);
  // Each memo gets its own highlighter, owned by the form, with the InterBase 6 SQL dialect.
  auto* syn = new sqlview::TSynSQLSyn(this);
  syn->SetSQLDialect(sqlview::sqlInterbase6);
  syn->KeyAttri()->Foreground = 0x800000;  // navy
  Memo->SetHighlighter(syn);
  Memo->SetPopupMenu(popSQL);
}

// --- Filling ------------------------------------------------------------------------------------

void TfrmTableInfo::LoadInfo() {
  LoadDatabaseInfo();  // first: it fills ViewsList, which the view test reads
  LoadFields();
  LoadProcedures();
  LoadTriggers();
  // Sizes the columns to the filled cells first; FitLastColumn then stretches column 1 to the
  // grid's remaining width.
  AutoSizeGridColumns(Grid);
  FitLastColumn(Grid);
}

// With no open connection it returns at once, so lblInfo keeps "Info" and ViewsList stays empty.
// `names` is reused: LoadQueryLines clears it, so the second count holds system tables only. With
// 12 tables, 3 views and 40 system tables, the caption ends "Tables: 12,  Views: 3,  System
// Tables: 40".
void TfrmTableInfo::LoadDatabaseInfo() {
  if (!ZConnection || !ZConnection->Connected()) return;
  const String version = ZConnection->GetMetadata()->GetDatabaseInfo()->GetServerVersion();
  std::unique_ptr<TStringList, TObjectDeleter> names(new TStringList());
  LoadQueryLines(data::kUserTablesSql, u"name", *names, false, false);
  const int tables = names->Count();
  LoadQueryLines(data::kViewsSql, u"name", *ViewsList, false, false);
  const int views = ViewsList->Count();
  LoadQueryLines(data::kSystemTablesSql, u"name", *names, false, false);
  const int systemTables = names->Count();
  lblInfo->SetCaption(u"Server: " + version + u";   " + u"Tables: " + ToText(tables) + u",  " +
                      u"Views: " + ToText(views) + u",  " + u"System Tables: " +
                      ToText(systemTables));
}

// The first field goes into row 1, and a row is added after every field but the last. For 3
// fields: row 1, grow to 3, row 2, grow to 4, row 3. With no fields the grid keeps one empty data
// row.
void TfrmTableInfo::LoadFields() {
  FitGridRowHeight(Grid);
  Grid->SetCells(0, 0, u"Field");
  Grid->SetCells(1, 0, u"Data Type");
  const int count = ZQuery ? ZQuery->FieldCount() : 0;
  for (int i = 0; i < count; ++i) {
    const data::TField* field = ZQuery->Fields()[i];
    const int row = Grid->RowCount() - 1;
    Grid->SetCells(0, row, field->DisplayName());
    Grid->SetCells(1, row, data::FieldTypeDisplayName(field->DataType()));
    if (i < count - 1) Grid->SetRowCount(Grid->RowCount() + 1);
  }
  bool isView = false;
  String viewName;
  const String wanted = os::AsciiUpper(TableName);
  for (int i = 0; i < ViewsList->Count(); ++i) {
    if (os::AsciiUpper(ViewsList->Strings(i)) == wanted) {
      tabTable->SetCaption(u"View");
      SetCaption(u"View Info: " + TableName);
      isView = true;
      // Keeps the view's spelling as stored in the database, which the source query then compares
      // exactly.
      viewName = ViewsList->Strings(i);
      break;
    }
  }
  // The source of this view only, whatever other views the database holds; the name read from
  // the database goes in as a string literal.
  if (isView)
    LoadQueryLines(
        u"select rdb$view_source as name from rdb$relations where rdb$view_blr is not null and "
        u"(rdb$system_flag is null or rdb$system_flag = 0) and rdb$relation_name = " +
            data::QuotedStr(viewName) + u";",
        u"name", *memoViewSQL->Lines(), true, true);
  // The view page stays hidden for an ordinary table.
  tabViewText->SetTabVisible(isView);
}

namespace {

// Names into a list grid, one a row; the page shows only when there is one at least.
void FillNameList(const TStrings& names, TStringGrid* list, TTabSheet* page) {
  // With no names, the grid keeps its single empty row, which is never filled.
  if (names.Count() > 0) {
    list->SetRowCount(names.Count());
    for (int i = 0; i < names.Count(); ++i) list->SetCells(0, i, names.Strings(i));
  }
  page->SetTabVisible(names.Count() > 0);
}

}  // namespace

// Not filtered by TableName: every name the connection's GetStoredProcNames returns is listed.
void TfrmTableInfo::LoadProcedures() {
  std::unique_ptr<TStringList, TObjectDeleter> names(new TStringList());
  ZConnection->GetStoredProcNames(u"", *names);
  FillNameList(*names, lbxProcedures, tabProcedures);
}

void TfrmTableInfo::LoadTriggers() {
  std::unique_ptr<TStringList, TObjectDeleter> names(new TStringList());
  // Only the triggers that GetTriggerNames returns for TableName.
  ZConnection->GetTriggerNames(TableName, u"", *names);
  FillNameList(*names, lbxTableTriggers, tabTableTriggers);
}

// With ReplaceLines set, each row's SetText replaces the one before, so only the last row's value
// stays. TStrings::SetText splits a multi-line value into separate lines.
void TfrmTableInfo::LoadQueryLines(const String& SQL, const String& ColumnName, TStrings& Lines,
                                   bool AdjustBreaks, bool ReplaceLines) {
  Lines.Clear();
  if (!ZConnection || !ZConnection->Connected()) return;
  // Owned by the unique_ptr with no owner component, so the query is freed on any exit, including
  // an error thrown by Open.
  std::unique_ptr<data::TZReadOnlyQuery, TObjectDeleter> query(new data::TZReadOnlyQuery(nullptr));
  query->SetConnection(ZConnection);
  query->SQL().SetText(SQL);
  query->Open();
  for (; !query->Eof(); query->Next()) {
    String value = query->FieldByName(ColumnName)->AsString();
    if (AdjustBreaks) value = AdjustLineBreaks(value);
    if (ReplaceLines)
      Lines.SetText(value);
    else
      Lines.Add(value);
  }
  query->Close();
}

// --- Sources on demand ---------------------------------------------------------------------------

void TfrmTableInfo::pcMainChange(TObject*) {
  // Each time a page is shown, its list's row height and column width are refitted. The selection
  // handler then runs for the list's current cell, but only while the memo is empty. A procedure
  // whose source is empty therefore loads again the next time its page is shown.
  auto show = [this](TStringGrid* list, sqlview::TSynEdit* memo,
                     void (TfrmTableInfo::*select)(TObject*, int, int, bool&)) {
    FitGridRowHeight(list);
    FitSingleColumn(list);
    // The page is drawn before its statement runs.
    os::ProcessPaintMessages();
    if (memo->Lines()->Count() == 0) {
      bool can = true;
      (this->*select)(list, list->Col(), list->Row(), can);
    }
  };
  if (pcMain->ActivePage() == tabTableTriggers)
    show(lbxTableTriggers, memoTableTriggers, &TfrmTableInfo::lbxTableTriggersSelectCell);
  else if (pcMain->ActivePage() == tabProcedures)
    show(lbxProcedures, memoProcedures, &TfrmTableInfo::lbxProceduresSelectCell);
}

// The trigger's name goes into the statements as a string literal with its apostrophes doubled,
// so a name that holds one shows its source like any other.
void TfrmTableInfo::lbxTableTriggersSelectCell(TObject*, int ACol, int ARow, bool&) {
  // The update covers both the load and the inserts, so the memo redraws once. EndUpdate runs
  // before the selection is reset below.
  TStrings& lines = *memoTableTriggers->Lines();
  {
    UpdateGuard update(lines);
    const String name = data::QuotedStr(lbxTableTriggers->Cells(ACol, ARow));
    LoadQueryLines(u"select * from rdb$triggers where rdb$trigger_name = " + name,
                   u"rdb$trigger_source", lines, true, true);
    String type;
    {
      // A second query, because LoadQueryLines reads only one column, as text. `type` stays empty
      // when there is no row, no column or a null value. Type 3 gives the first line "-- Trigger
      // Type: BEFORE UPDATE", then a blank line, then the source.
      std::unique_ptr<data::TZReadOnlyQuery, TObjectDeleter> query(
          new data::TZReadOnlyQuery(nullptr));
      query->SetConnection(ZConnection);
      query->SQL().SetText(u"select rdb$trigger_type from rdb$triggers where rdb$trigger_name = " +
                           name);
      query->Open();
      data::TField* field = query->FieldCount() > 0 ? query->Fields()[0] : nullptr;
      if (field && !query->Eof() && !field->IsNull()) type = TriggerTypeText(field->AsInteger());
    }
    lines.Insert(0, u"-- Trigger Type: " + type);
    lines.Insert(1, u"");
  }
  // Puts the caret at the start with nothing selected, so the memo shows its top.
  memoTableTriggers->SetSelStart(0);
  memoTableTriggers->SetSelLength(0);
}

void TfrmTableInfo::lbxProceduresSelectCell(TObject*, int ACol, int ARow, bool&) {
  TStrings& lines = *memoProcedures->Lines();
  {
    // Guarded so that a failing query still ends the memo's update.
    UpdateGuard update(lines);
    LoadQueryLines(u"select * from rdb$procedures where rdb$procedure_name = " +
                       data::QuotedStr(lbxProcedures->Cells(ACol, ARow)),
                   u"rdb$procedure_source", lines, true, true);
  }
  memoProcedures->SetSelStart(0);
  memoProcedures->SetSelLength(0);
}

// --- Commands -----------------------------------------------------------------------------------

void TfrmTableInfo::btCloseClick(TObject*) { Close(); }

// 27 is the ASCII Esc code; clicking btClose closes the window through btCloseClick.
void TfrmTableInfo::SQLMemoKeyPress(TObject*, char16_t& Key) {
  if (Key == 27) btClose->Click();
}

// When the menu opens, Copy (tag 1) is enabled only if the memo under it has a selection; Select
// All stays enabled. A click on an item does nothing unless PopupComponent is a TSynEdit.
void TfrmTableInfo::popSQLAction(TObject* Sender) {
  auto* memo = dynamic_cast<sqlview::TSynEdit*>(popSQL->PopupComponent());
  if (Sender == popSQL) {
    for (int i = 0; i < popSQL->Items()->Count(); ++i) {
      TMenuItem* item = popSQL->Items()->Items(i);
      if (item->Tag == 1) {
        item->SetEnabled(memo && memo->SelLength() > 0);
        break;
      }
    }
    return;
  }
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || !memo) return;
  if (item->Tag == 1) memo->CopyToClipboard();
  else if (item->Tag == 2) memo->SelectAll();
}

// --- Sizing ----------------------------------------------------------------------------------------

void TfrmTableInfo::FitLastColumn(TStringGrid* AGrid) {
  // Column 1 takes whatever width column 0 leaves. With a client width of 868 and column 0 at 150,
  // column 1 becomes 716.
  const int width = AGrid->ClientWidth() - 2;
  if (AGrid->ColWidths(0) + AGrid->ColWidths(1) != width)
    AGrid->SetColWidths(1, width - AGrid->ColWidths(0));
}

void TfrmTableInfo::FitSingleColumn(TStringGrid* AGrid) {
  const int width = AGrid->ClientWidth() - 2;
  if (AGrid->ColWidths(0) != width) AGrid->SetColWidths(0, width);
}

void AutoSizeGridColumns(TStringGrid* Grid) {
  TCanvas& canvas = *Grid->Canvas();
  // The canvas takes the grid's font first, so TextWidth measures what the cells actually draw.
  canvas.Font.Assign(Grid->Font());
  for (int col = 0; col < Grid->ColCount(); ++col) {
    int width = 0;
    for (int row = 0; row < Grid->RowCount(); ++row)
      width = std::max(width, canvas.TextWidth(Grid->Cells(col, row)));
    if (Grid->Options().Contains(goVertLine)) width += Grid->GridLineWidth();
    Grid->SetColWidths(col, width + 10);
  }
}

void FitGridRowHeight(TStringGrid* Grid) {
  try {
    // The grid needs a window handle before its canvas can measure text; any failure is caught
    // below.
    Grid->HandleNeeded();
    TCanvas& canvas = *Grid->Canvas();
    canvas.Font.Assign(Grid->Font());
    constexpr int smCyBorder = 6;
    // A text height of 17 with a border metric of 1 gives 17 + 2 + 2 = 21, which is above 18, so
    // rows become 21 high.
    const int height = canvas.TextHeight(u"Wg") + 2 * os::GetSystemMetrics(smCyBorder) + 2;
    if (height > Grid->DefaultRowHeight()) Grid->SetDefaultRowHeight(height);
  } catch (...) {
    // The row height stays as it was.
  }
}

// --- Entry -------------------------------------------------------------------------------------------

void ShowTableInfo(data::TZConnection* Connection, data::TZQuery* Query, const String& TableName) {
  // The form is owned by Application but freed by the unique_ptr when this function returns or
  // LoadInfo throws.
  std::unique_ptr<TfrmTableInfo, TObjectDeleter> form(new TfrmTableInfo(Application));
  form->ZConnection = Connection;
  form->ZQuery = Query;
  form->TableName = TableName;
  // Set before LoadInfo, so that LoadFields can replace it with "View Info: " and the name when
  // the table is a view.
  form->SetCaption(form->Caption() + u": " + TableName);
  form->LoadInfo();
  form->ShowModal();
}

}  // namespace dialogs
