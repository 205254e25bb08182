// The main viewer window: its layout, construction order, settings, focus handling and the
// error display. The database side (load, connect, table list, queries, status line) is in
// database.cpp.
#include "viewer/mainform.h"

#include <memory>
#include <string>

#include "os/os.h"

namespace viewer {

using namespace ui;

void TDBGridEh::HandleVertScroll(int ScrollCode, int Pos) {
  // Thumb tracking is handled as a thumb position, so the rows follow the thumb while it is
  // dragged rather than only when it is let go.
  if (ScrollCode == grid::SB_THUMBTRACK) ScrollCode = grid::SB_THUMBPOSITION;
  grid::TDBGridEh::HandleVertScroll(ScrollCode, Pos);
}

// Construction runs in a fixed order: the window is built, the settings are copied and
// applied, the first database is loaded, and only then the creation event runs, also for a
// window whose load failed and which is freed right away. Nothing after the building escapes:
// a failure only leaves HandleResult at 0.
TfmMain::TfmMain(os::Handle ParentWnd, const String& FileName, std::uintptr_t& HandleResult)
    : TForm(nullptr, ParentWnd) {
  BuildLayout();
  HandleResult = 0;
  try {
    SetupData = settings::GlobalSetupData;
    SLTablesList = new TStringList();
    auto* editor = DBGrid->SearchPanelControl().FindEditor();
    FSearchPanelStdUpdateModified = editor->OnUpdateModified;
    editor->OnUpdateModified = Connect(&TfmMain::SearchPanelUpdateModified);
    ApplySettings(SetupData);
    if (LoadFile(FileName)) HandleResult = Handle();
  } catch (...) {
    HandleResult = 0;
  }
  DoCreate();
}

// The components go after this object's own fields; the handlers connected to it were dropped
// when its freeing began (here at the latest, for a form deleted without Free), so none of them
// calls back into it.
TfmMain::~TfmMain() {
  MarkDestroying();
  if (SLTablesList) {  // FormDestroy did not get that far
    SLTablesList->Free();
    SLTablesList = nullptr;
  }
}

void TfmMain::BuildLayout() {
  BeginLayout();
  SetBorderStyle(bsNone);
  SetWindowState(wsMaximized);
  SetCaption(u"Tarnwick");
  SetColor(clBtnFace);
  Font().SetName(u"Tahoma");
  Font().SetHeight(-14);
  SetKeyPreview(true);
  OnKeyDown = Connect(&TfmMain::FormKeyDown);
  SetClientWidth(701);
  SetClientHeight(446);

  ScrollBox1 = NewControl<TScrollBox>(this, u"ScrollBox1", this);
  ScrollBox1->SetBounds(0, 0, 701, 446);
  ScrollBox1->SetAlign(alClient);
  ScrollBox1->SetBorderStyle(bsNone);
  ScrollBox1->AutoScroll = false;
  ScrollBox1->SetColor(clBtnFace);

  Panel1 = NewControl<TPanel>(this, u"Panel1", ScrollBox1);
  Panel1->SetBounds(3, 12, 695, 25);
  Panel1->SetAlign(alTop);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetAlignWithMargins(true);
  Panel1->Margins().SetBounds(3, 12, 3, 15);
  Panel1->SetAutoSize(true);
  Panel1->SetTabOrder(0);

  Label1 = NewControl<TLabel>(this, u"Label1", Panel1);
  Label1->SetCaption(u"Table:");
  Label1->SetAlignment(taRightJustify);
  Label1->SetLeft(49);
  Label1->SetTop(4);
  Label1->SetCursor(crHandPoint);
  Label1->OnClick = Connect(&TfmMain::Label1Click);
  Label1->OnMouseEnter = Connect(&TfmMain::Label1MouseEnter);
  Label1->OnMouseLeave = Connect(&TfmMain::Label1MouseLeave);

  comboTables = NewControl<viewer::TComboBox>(this, u"comboTables", Panel1);
  comboTables->SetBounds(94, 0, 190, 25);
  comboTables->SetStyle(csDropDownList);
  comboTables->SetDropDownCount(20);
  comboTables->SetTabOrder(0);
  comboTables->OnChange = Connect(&TfmMain::comboTablesChange);

  btQuery = NewControl<TButton>(this, u"btQuery", Panel1);
  btQuery->SetBounds(303, 0, 66, 25);
  btQuery->SetCaption(u"Query");
  btQuery->SetDoubleBuffered(true);
  btQuery->SetTabOrder(1);
  btQuery->OnClick = Connect(&TfmMain::btQueryClick);

  edQuery = NewControl<TEdit>(this, u"edQuery", Panel1);
  edQuery->SetBounds(377, 0, 309, 25);
  edQuery->SetAnchors({akLeft, akTop, akRight});
  edQuery->SetText(u"select");
  edQuery->SetTabOrder(2);
  edQuery->OnKeyPress = Connect(&TfmMain::edQueryKeyPress);

  lbxTables = NewControl<TListBox>(this, u"lbxTables", ScrollBox1);
  lbxTables->SetBounds(0, 52, 169, 367);
  lbxTables->SetAlign(alLeft);
  lbxTables->SetItemHeight(17);
  lbxTables->SetVisible(false);
  lbxTables->SetTabOrder(1);
  lbxTables->OnClick = Connect(&TfmMain::lbxTablesClick);

  DBGrid = NewControl<TDBGridEh>(this, u"DBGrid", ScrollBox1);
  DBGrid->SetBounds(169, 52, 532, 367);
  DBGrid->SetAlign(alClient);
  DBGrid->ReadOnly = true;
  DBGrid->SetOptions({grid::dgTitles, grid::dgIndicator, grid::dgColLines, grid::dgRowLines,
                      grid::dgTabs, grid::dgAlwaysShowSelection, grid::dgConfirmDelete,
                      grid::dgCancelOnExit});
  DBGrid->SetOptionsEh({grid::dghFixed3D, grid::dghResizeWholeRightPart, grid::dghHighlightFocus,
                        grid::dghClearSelection, grid::dghFitRowHeightToText,
                        grid::dghAutoSortMarking, grid::dghMultiSortMarking,
                        grid::dghDblClickOptimizeColWidth, grid::dghDialogFind,
                        grid::dghShowRecNo, grid::dghColumnResize, grid::dghExtendVertLines});
  DBGrid->AllowedSelections = {grid::gstRectangle};
  DBGrid->ColumnDefValues.Title.TitleButton = true;
  DBGrid->SortLocal = true;
  DBGrid->STFilter().Local = true;
  DBGrid->STFilter().InstantApply = true;
  DBGrid->STFilter().FilterButtonDrawTime = grid::fbdtWhenRowHotEh;
  DBGrid->SetIndicatorOptions({grid::gioShowRowIndicatorEh, grid::gioShowRecNoEh});
  DBGrid->IndicatorParams().RecNoShowStep = 10;
  DBGrid->SetEvenRowColor(0xF9F9F9);
  DBGrid->SetRowHeight(4);
  DBGrid->SetRowLines(1);
  DBGrid->RowSizingAllowed = true;
  DBGrid->Border.ExtendedDraw = false;
  DBGrid->SetTabOrder(2);
  DBGrid->OnAdvDrawDataCell = Connect(&TfmMain::DBGridAdvDrawDataCell);
  DBGrid->OnApplyFilter = Connect(&TfmMain::DBGridApplyFilter);
  DBGrid->OnKeyDown = Connect(&TfmMain::DBGridKeyDown);
  DBGrid->OnKeyPress = Connect(&TfmMain::DBGridKeyPress);
  DBGrid->OnDblClick = Connect(&TfmMain::DBGridDblClick);
  DBGrid->OnCellMouseClick = Connect(&TfmMain::DBGridCellMouseClick);
  DBGrid->OnFillSTFilterListValues = Connect(&TfmMain::DBGridFillSTFilterListValues);
  DBGrid->OnSortMarkingChanged = Connect(&TfmMain::DBGridSortMarkingChanged);

  panInfo = NewControl<TPanel>(this, u"panInfo", ScrollBox1);
  panInfo->SetBounds(4, 424, 697, 17);
  panInfo->SetAlign(alBottom);
  panInfo->SetAlignment(taLeftJustify);
  panInfo->SetBevelOuter(bvNone);
  panInfo->SetAlignWithMargins(true);
  panInfo->Margins().SetBounds(4, 5, 0, 5);
  panInfo->SetCaption(u"Info");
  panInfo->SetTabOrder(3);

  // Components without a window.
  ApplicationEvents1 = NewComponent<TApplicationEvents>(this, u"ApplicationEvents1");
  ApplicationEvents1->OnException = Connect(&TfmMain::ApplicationEvents1Exception);

  PopupMenu1 = NewComponent<TPopupMenu>(this, u"PopupMenu1");
  PopupMenu1->OnPopup = Connect(&TfmMain::PopupMenu1Popup);
  DBGrid->SetPopupMenu(PopupMenu1);
  panInfo->SetPopupMenu(PopupMenu1);
  auto menuItem = [this](TMenuItem*& item, const char16_t* name, const char16_t* caption,
                         void (TfmMain::*click)(TObject*)) {
    item = NewComponent<TMenuItem>(this, name);
    item->SetCaption(caption);
    if (click) item->OnClick = Connect(click);
    PopupMenu1->Items()->Add(item);
  };
  menuItem(mnFilterCancel, u"mnFilterCancel", u"- Cancel Dataset Filter -",
           &TfmMain::mnFilterCancelClick);
  menuItem(mnFilterValue, u"mnFilterValue", u"Filter Current Value", &TfmMain::mnFilterValueClick);
  menuItem(mnShowFilterText, u"mnShowFilterText", u"Show Filter Text...",
           &TfmMain::mnShowFilterTextClick);
  menuItem(N4, u"N4", u"-", nullptr);
  menuItem(mnColumnsFitText, u"mnColumnsFitText", u"Column Width to Text Width",
           &TfmMain::mnColumnsFitTextClick);
  menuItem(mnColumnsLongTo50Perc, u"mnColumnsLongTo50Perc", u"Long Columns to 50% of Grid Width",
           &TfmMain::mnColumnsLongTo50PercClick);
  mnColumnsLongTo50Perc->Tag = 50;
  menuItem(mnColumnsLongTo25Perc, u"mnColumnsLongTo25Perc", u"Long Columns to 25% of Grid Width",
           &TfmMain::mnColumnsLongTo50PercClick);
  mnColumnsLongTo25Perc->Tag = 25;
  menuItem(mnFixColumnsToWindow, u"mnFixColumnsToWindow", u"Auto Fit Columns to Window",
           &TfmMain::mnFixColumnsToWindowClick);
  menuItem(N1, u"N1", u"-", nullptr);
  menuItem(mnCopyToClipboard, u"mnCopyToClipboard", u"Copy to Clipboard",
           &TfmMain::mnCopyToClipboardClick);
  menuItem(mnExport, u"mnExport", u"Export...", &TfmMain::mnExportClick);
  menuItem(N3, u"N3", u"-", nullptr);
  menuItem(mnTblInfo, u"mnTblInfo", u"Table Info...", &TfmMain::mnTblInfoClick);
  menuItem(mnTableInfo, u"mnTableInfo", u"Table Info...", &TfmMain::mnTableInfoClick);
  menuItem(mnDatabaseInfo, u"mnDatabaseInfo", u"Database Info...", &TfmMain::mnDatabaseInfoClick);
  menuItem(mnRecordView, u"mnRecordView", u"View Record...", &TfmMain::mnRecordViewClick);
  menuItem(N2, u"N2", u"-", nullptr);
  menuItem(mnClose, u"mnClose", u"Close", &TfmMain::mnCloseClick);
  // Shown only once the menu has been opened on a control.
  mnClose->SetVisible(false);

  SD = NewComponent<TSaveDialog>(this, u"SD");
  SD->DefaultExt = u"csv";
  SD->Options = {ofOverwritePrompt, ofHideReadOnly, ofEnableSizing};

  // The login tried first comes from the settings; the form's own values are the defaults.
  const settings::TSetupData defaults = settings::SetDefaultSettings();
  ZConnection1 = NewComponent<data::TZConnection>(this, u"ZConnection1");
  ZConnection1->SetProtocol(u"interbase");
  ZConnection1->SetHostName(u"localhost");
  ZConnection1->SetPort(0);
  ZConnection1->SetLoginPrompt(true);
  ZConnection1->SetUser(defaults.User);
  ZConnection1->SetPassword(defaults.Password);

  ZQuery1 = NewComponent<data::TZQuery>(this, u"ZQuery1");
  ZQuery1->SetConnection(ZConnection1);
  ZQuery1->AfterOpen = Connect(&TfmMain::ZQuery1AfterOpen);

  DataSource1 = NewComponent<data::TDataSource>(this, u"DataSource1");
  DataSource1->SetDataSet(ZQuery1);
  DBGrid->SetDataSource(DataSource1);

  OnCreate = Connect(&TfmMain::FormCreate);
  OnShow = Connect(&TfmMain::FormShow);
  OnDestroy = Connect(&TfmMain::FormDestroy);
  EndLayout();
}

// A maximised child and nothing else: the host's window frames the viewer. Tab goes on into
// the controls, as in every form.
void TfmMain::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = os::WindowStyle{.child = true, .maximized = true, .controlParent = true};
}

void TfmMain::WndProc(TMessage& Message) {
  if (Message.Msg == os::wmSetFocus) {
    WMSetFocus(Message);
    return;
  }
  TForm::WndProc(Message);
}

// The window itself takes no input: the focus goes on to the grid.
void TfmMain::WMSetFocus(TMessage& Message) {
  TForm::WndProc(Message);
  if (DBGrid->CanFocus() && !Destroying()) DBGrid->SetFocus();
}

void TfmMain::ApplySettings(const settings::TSetupData& Data) {
  lbxTables->SetVisible(Data.ShowTablesPanel);
  DBGrid->SetDrawMemoText(Data.MemoAsText);
  switch (Data.GridShowFilter) {
    case 0:
      DBGrid->STFilter().SetVisible(false);
      break;
    case 1:
      DBGrid->STFilter().SetLocation(grid::stflUnderTitleFilterEh);
      DBGrid->STFilter().SetVisible(true);
      break;
    case 2:
      DBGrid->STFilter().SetLocation(grid::stflInTitleFilterEh);
      DBGrid->STFilter().SetVisible(true);
      break;
    default:
      break;  // the filter row stays as laid out
  }
  // With nothing of its own to draw, the grid draws every cell itself.
  if (!Data.DrawNullText && !Data.GridRowHighlight) DBGrid->OnAdvDrawDataCell = nullptr;
  if (!Data.FontName.empty()) Font().SetName(Data.FontName);
  if (Data.FontSize < 0)
    Font().SetHeight(Data.FontSize);
  else if (Data.FontSize > 0)
    Font().SetSize(Data.FontSize);
  DBGrid->Font().Assign(Font());
}

void TfmMain::FormCreate(TObject*) {
  DBGrid->SetDoubleBuffered(true);
  // The pack's globals: they hold for every grid of the process from now on.
  grid::DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime = 1000;
  grid::TLanguageResourceManagerEh& languages = grid::LanguageResourceManagerEh();
  languages.ResourceFolderPath = os::ModuleFolder() + u"Language";
  languages.ResourcePlacement = grid::lrpEmbeddedEh;
  languages.LoadListOfAvailableLanguages(u"TEhLibLanguageConsts");
  languages.ActiveLanguageAbbr = languages.AutoselectLanguage();
}

void TfmMain::FormShow(TObject*) { btQuery->SetHeight(edQuery->Height()); }

void TfmMain::FormDestroy(TObject*) {
  Application->SetShowHint(false);
  ZQuery1->Close();
  if (SLTablesList) SLTablesList->Free();
  SLTablesList = nullptr;
}

// The record count of the status line follows the search panel's filter.
void TfmMain::SearchPanelUpdateModified(TObject* Sender) {
  if (FSearchPanelStdUpdateModified) FSearchPanelStdUpdateModified(Sender);
  UpdateInfoPanel();
}

namespace {

// True when `text` names one of our own source files: an assertion's text must not show the
// code's file names to the user. The extension counts only as a whole extension (".h" but not
// ".html").
bool MentionsSourceFile(const String& text) {
  const String lower = os::AsciiLower(text);
  for (const char16_t* ext : {u".cpp", u".h"}) {
    for (std::size_t at = lower.find(ext); at != String::npos; at = lower.find(ext, at + 1)) {
      const std::size_t end = at + std::char_traits<char16_t>::length(ext);
      if (end == lower.size()) return true;
      const char16_t next = lower[end];
      const bool alnum = (next >= u'a' && next <= u'z') || (next >= u'0' && next <= u'9') ||
                         next == u'_';
      if (!alnum) return true;
    }
  }
  return false;
}

}  // namespace

// Every error that escapes a handler of the library ends here, once: a line in the status line
// for a conversion error while a filter cell is edited, else the "Tarnwick Error" box. Then the
// focus goes back where it was.
void TfmMain::ApplicationEvents1Exception(TObject*, const Exception& E) {
  try {
    TCustomForm* activeForm = Screen->ActiveForm();
    TCustomForm* ownerForm = activeForm ? activeForm : this;
    TWinControl* focusControl = ownerForm->ActiveControl();
    const os::Handle owner = ownerForm->HandleAllocated() ? ownerForm->Handle() : 0;
    const auto formAlive = ownerForm->Lifeline();
    const auto controlAlive =
        focusControl ? focusControl->Lifeline() : std::weak_ptr<bool>();

    String text = E.Message();
    if (dynamic_cast<const EAssertionFailed*>(&E)) {
      // "text (file, line n)": the file and line are for developers, not for the user.
      const std::size_t paren = text.find(u'(');
      if (paren != String::npos) text = text.substr(0, paren);
      if (MentionsSourceFile(text)) text = u"Error";
    }

    ApplicationEvents1->CancelDispatch();

    if (DBGrid->FilterEditMode() && dynamic_cast<const EConvertError*>(&E)) {
      panInfo->SetCaption(E.ClassName() + u": " + text);
    } else {
      os::MessageBox(owner, E.ClassName() + u"\r" + text, u"Tarnwick Error",
                     os::mbOk | os::mbIconWarning);
    }

    if (activeForm && activeForm != this && !formAlive.expired() && activeForm->CanFocus())
      activeForm->SetFocus();
    if (focusControl && !controlAlive.expired() && focusControl->CanFocus())
      focusControl->SetFocus();
  } catch (...) {
    // The error display raises nothing of its own.
  }
}

}  // namespace viewer
