// The record view window. It lives for one call of ShowRecordView: built for the record that is
// current then, shown modally, freed. The memos and one-line edits hold copies of the values;
// the rich-text and picture controls are bound to the field and read it themselves.
#include "dialogs/recordview.h"

#include <memory>

#include "dialogs/recordtext.h"
#include "grid/dbctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"

namespace dialogs {

using namespace ui;

namespace {

constexpr unsigned wmNextDlgCtl = 0x0028;
constexpr os::WParam sbLineUp = 0, sbLineDown = 1, sbPageUp = 2, sbPageDown = 3;

// The scroll box of the window: its controls follow their anchors again at every resize, also
// when the scroll bar comes or goes.
class TScrollBox : public ui::TScrollBox {
 public:
  using ui::TScrollBox::TScrollBox;

 protected:
  void Resized() override {
    ui::TScrollBox::Resized();
    Realign();
  }
};

// The rich-text control of the window: Tab and Shift+Tab move the focus on (a rich edit would
// otherwise keep them), and a resize repaints it whole.
class TDBRichEdit : public grid::TDBRichEdit {
 public:
  using grid::TDBRichEdit::TDBRichEdit;

 protected:
  void KeyPress(char16_t& key) override {
    if (key == u'\t') {
      if (TCustomForm* form = GetParentForm(this))
        os::PostMessage(form->Handle(), wmNextDlgCtl, os::GetKeyState(os::vkShift) < 0 ? 1 : 0, 0);
      key = 0;
      return;
    }
    grid::TDBRichEdit::KeyPress(key);
  }
  void Resized() override {
    grid::TDBRichEdit::Resized();
    Invalidate();
  }
};

bool IsMemo(const TWinControl* control) { return dynamic_cast<const TCustomMemo*>(control) != nullptr; }

class TfmRecordView : public TForm {
 public:
  explicit TfmRecordView(TComponent* Owner);

  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TScrollBox* scrollMain = nullptr;
  TPopupMenu* REPopup = nullptr;
  TMenuItem* mnSelectAll = nullptr;
  TMenuItem* mnCopyToClipboard = nullptr;

  data::TDataSource* DataSource = nullptr;

  void LoadRecord();
  int AddFieldControl(int kind, const String& caption, const String& text, int top,
                      const String& dataField, data::TDataSource* dataSource);

  void WndProc(TMessage& message) override;
  bool DialogKey(Word key, TShiftState shift) override;

 private:
  void Button1Click(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char16_t& Key);
  void FormMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                      bool& Handled);
  void scrollMainClick(TObject* Sender);
  void LabelClick(TObject* Sender);
  void REPopupPopup(TObject* Sender);
  void mnSelectAllClick(TObject* Sender);
  void ClearActiveControl();
};

TfmRecordView::TfmRecordView(TComponent* Owner) : TForm(Owner) {
  BeginLayout();
  SetName(u"fmRecordView");
  SetCaption(u"Record View");
  SetBorderStyle(bsSizeToolWin);
  SetPosition(poScreenCenter);
  SetClientWidth(866);
  SetClientHeight(632);
  SetColor(clBtnFace);
  Font().SetName(u"Tahoma");
  Font().SetHeight(-14);
  SetKeyPreview(true);
  OnKeyDown = Connect(&TfmRecordView::FormKeyDown);
  OnKeyPress = Connect(&TfmRecordView::FormKeyPress);
  OnMouseWheel = Connect(&TfmRecordView::FormMouseWheel);

  Panel1 = NewControl<TPanel>(this, u"Panel1", this);
  Panel1->SetCaption(String());
  Panel1->SetBounds(0, 584, 866, 48);
  Panel1->SetAlign(alBottom);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetTabOrder(0);

  Button1 = NewControl<TButton>(this, u"Button1", Panel1);
  Button1->SetBounds(372, 6, 122, 35);
  Button1->SetAnchors({akTop});
  Button1->SetCaption(u"Close");
  Button1->SetCancel(true);
  Button1->SetTabOrder(0);
  Button1->OnClick = Connect(&TfmRecordView::Button1Click);

  scrollMain = NewControl<TScrollBox>(this, u"scrollMain", this);
  scrollMain->SetBounds(0, 0, 866, 584);
  scrollMain->SetAlign(alClient);
  scrollMain->HorzScrollBar.Visible = false;
  scrollMain->VertScrollBar.Increment = 40;
  scrollMain->VertScrollBar.Tracking = true;
  scrollMain->SetBorderStyle(bsNone);
  scrollMain->SetTabOrder(1);
  scrollMain->OnClick = Connect(&TfmRecordView::scrollMainClick);

  REPopup = NewComponent<TPopupMenu>(this, u"REPopup");
  REPopup->OnPopup = Connect(&TfmRecordView::REPopupPopup);
  mnSelectAll = NewComponent<TMenuItem>(this, u"mnSelectAll");
  mnSelectAll->SetCaption(u"Select All");
  mnSelectAll->OnClick = Connect(&TfmRecordView::mnSelectAllClick);
  REPopup->Items()->Add(mnSelectAll);
  mnCopyToClipboard = NewComponent<TMenuItem>(this, u"mnCopyToClipboard");
  mnCopyToClipboard->SetCaption(u"Copy to Clipboard");
  mnCopyToClipboard->OnClick = Connect(&TfmRecordView::mnSelectAllClick);
  REPopup->Items()->Add(mnCopyToClipboard);
  EndLayout();
}

void TfmRecordView::LoadRecord() {
  data::TDataSet* ds = DataSource ? DataSource->DataSet() : nullptr;
  if (!ds) return;
  ds->CheckActive();  // a closed dataset cannot tell its record count
  if (ds->RecordCount() <= 0 || ds->RecNo() < 0) return;
  try {
    SetCaption(Caption() + u" [" + os::Utf8ToString(std::to_string(ds->RecNo())) + u"]");
  } catch (const Exception&) {
  }
  int top = 4;
  for (int i = 0; i < ds->Fields().Count(); ++i) {
    data::TField* field = ds->Fields()[i];
    const data::TFieldType type = field->DataType();
    int kind;
    String text;
    if (type == data::ftGraphic && !field->IsNull()) {
      kind = rvkPicture;
    } else {
      if (type == data::ftBytes || type == data::ftBlob) {
        const std::string bytes = field->AsBytes();
        // A binary blob that holds a picture file shows as the picture.
        if (type == data::ftBlob && !field->IsNull() &&
            grid::PictureFormatOf(grid::StripPictureHeader(bytes)) != grid::PictureFormat::None) {
          top = AddFieldControl(rvkPicture, field->DisplayName(), String(), top,
                                field->DisplayName(), DataSource);
          continue;
        }
        text = os::AnsiToString(bytes);
      } else {
        text = field->AsString();
      }
      text = NormalizeLineBreaks(RepairUtf8(text));
      kind = TextValueKind(text);
    }
    const bool bound = kind == rvkPicture || kind == rvkRichText;
    top = AddFieldControl(kind, field->DisplayName(), text, top,
                          bound ? field->DisplayName() : String(), DataSource);
  }
  // The end marker: the scrolling range ends 6 pixels below the last value control.
  auto* marker = NewControl<TPanel>(this, String(), scrollMain);
  marker->SetCaption(String());
  marker->SetBevelOuter(bvNone);
  marker->SetBounds(3, top - 4, scrollMain->ClientWidth() - 6, 0);
  marker->SetAnchors({akLeft, akTop, akRight});
}

int TfmRecordView::AddFieldControl(int kind, const String& caption, const String& text, int top,
                                   const String& dataField, data::TDataSource* dataSource) {
  // The width is read as each value control is sized, not once for the call: placing the label
  // or the control below the visible area shows the vertical scroll bar and narrows the client
  // area, and a control made wider than that would keep running past the right edge.
  const auto fieldWidth = [this] { return scrollMain->ClientWidth() - 6; };
  auto* label = NewControl<TLabel>(this, String(), scrollMain);
  label->SetBounds(3, top, label->Width(), label->Height());
  label->SetCaption(caption + u":");
  label->OnClick = Connect(&TfmRecordView::LabelClick);
  top += label->Height() + 4;
  const TAnchors anchors{akLeft, akTop, akRight};
  const auto keyPress = Connect(&TfmRecordView::FormKeyPress);
  TControl* control = nullptr;
  switch (kind) {
    case rvkMemo: {
      auto* memo = NewControl<TMemo>(this, String(), scrollMain);
      memo->SetBounds(3, top, memo->Width(), memo->Height());
      memo->SetHeight(os::MulDiv(Screen->Height(), 24, 100));
      memo->SetScrollBars(ssVertical);
      memo->SetWordWrap(true);
      memo->SetWidth(fieldWidth());
      memo->SetAnchors(anchors);
      memo->Lines()->Add(text);
      memo->SetReadOnly(true);
      memo->OnKeyPress = keyPress;
      control = memo;
      break;
    }
    case rvkPicture: {
      auto* image = NewControl<grid::TDBImageEh>(this, String(), scrollMain);
      image->HandleNeeded();
      image->SetBounds(3, top, image->Width(), image->Height());
      image->SetHeight(150);
      image->SetWidth(fieldWidth());
      image->SetAnchors(anchors);
      image->SetDataSource(dataSource);
      image->SetDataField(dataField);
      image->ReadOnly = true;
      image->OnKeyPress = keyPress;
      image->SetPopupMenu(REPopup);
      control = image;
      break;
    }
    case rvkRichText: {
      auto* rich = NewControl<TDBRichEdit>(this, String(), scrollMain);
      rich->HandleNeeded();
      rich->SetBounds(3, top, rich->Width(), rich->Height());
      rich->SetHeight(150);
      rich->SetWidth(fieldWidth());
      rich->SetAnchors(anchors);
      rich->SetReadOnly(true);
      rich->SetScrollBars(ssVertical);
      rich->SetWordWrap(true);
      rich->SetDataSource(dataSource);
      rich->SetDataField(dataField);
      rich->SetPopupMenu(REPopup);
      rich->OnKeyPress = keyPress;
      control = rich;
      break;
    }
    default: {
      auto* edit = NewControl<TEdit>(this, String(), scrollMain);
      edit->SetBounds(3, top, edit->Width(), edit->Height());
      edit->SetWidth(fieldWidth());
      edit->SetAnchors(anchors);
      edit->SetText(text);
      edit->SetReadOnly(true);
      edit->OnKeyPress = keyPress;
      control = edit;
      break;
    }
  }
  return control->Top() + control->Height() + 10;
}

// WM_NEXTDLGCTL: wParam 0 moves the focus to the next control, anything else to the previous.
void TfmRecordView::WndProc(TMessage& message) {
  if (message.Msg == wmNextDlgCtl && message.LParam == 0) {
    SelectNext(ActiveControl(), message.WParam == 0, true);
    message.Result = 0;
    return;
  }
  TForm::WndProc(message);
}

// A memo keeps every key; Up and Down scroll the fields instead of moving the focus.
bool TfmRecordView::DialogKey(Word key, TShiftState shift) {
  if (IsMemo(ActiveControl())) return false;
  if (key == os::vkUp || key == os::vkDown) return false;
  return TForm::DialogKey(key, shift);
}

void TfmRecordView::Button1Click(TObject* /*Sender*/) { Close(); }

// Every key goes down here first; outside a memo the page and arrow keys scroll the fields.
// The key is not consumed.
void TfmRecordView::FormKeyDown(TObject* /*Sender*/, Word& Key, TShiftState /*Shift*/) {
  if (IsMemo(ActiveControl())) return;
  os::WParam code;
  switch (Key) {
    case os::vkNext: code = sbPageDown; break;
    case os::vkPrior: code = sbPageUp; break;
    case os::vkUp: code = sbLineUp; break;
    case os::vkDown: code = sbLineDown; break;
    default: return;
  }
  os::SendMessage(scrollMain->Handle(), os::wmVScroll, code, 0);
}

void TfmRecordView::FormKeyPress(TObject* /*Sender*/, char16_t& Key) {
  if (Key == 27) Close();
}

void TfmRecordView::FormMouseWheel(TObject* /*Sender*/, TShiftState Shift, int WheelDelta,
                                   TPoint MousePos, bool& Handled) {
  if (IsMemo(ActiveControl())) return;
  if (!Shift.Empty()) return;
  const TPoint origin = scrollMain->ClientToScreen(TPoint{0, 0});
  if (MousePos.x < origin.x || MousePos.y < origin.y || MousePos.x >= origin.x + scrollMain->Width() ||
      MousePos.y >= origin.y + scrollMain->Height())
    return;
  if (!scrollMain->VertScrollBar.IsScrollBarVisible()) return;
  scrollMain->SetVertPosition(scrollMain->VertScrollBar.Position() - WheelDelta);
  Handled = true;
}

// No value control keeps the focus: the window's keys scroll.
void TfmRecordView::ClearActiveControl() {
  SetActiveControl(nullptr);
  if (Active()) os::SetFocus(Handle());
}

void TfmRecordView::scrollMainClick(TObject* /*Sender*/) { ClearActiveControl(); }

void TfmRecordView::LabelClick(TObject* /*Sender*/) { ClearActiveControl(); }

void TfmRecordView::REPopupPopup(TObject* /*Sender*/) {
  if (auto* rich = dynamic_cast<TCustomRichEdit*>(REPopup->PopupComponent())) {
    mnSelectAll->SetVisible(true);
    mnCopyToClipboard->SetEnabled(rich->SelLength() > 0);
  } else {
    mnSelectAll->SetVisible(false);
    mnCopyToClipboard->SetEnabled(true);
  }
}

void TfmRecordView::mnSelectAllClick(TObject* Sender) {
  TComponent* on = REPopup->PopupComponent();
  if (auto* rich = dynamic_cast<TCustomRichEdit*>(on)) {
    if (Sender == mnSelectAll)
      rich->SelectAll();
    else
      rich->CopyToClipboard();
  } else if (auto* image = dynamic_cast<grid::TDBImageEh*>(on)) {
    if (Sender == mnCopyToClipboard) image->CopyToClipboard();
  }
}

}  // namespace

void ShowRecordView(const RecordViewArgs& args) {
  // Freed on every way out; an error of the building goes on to the caller.
  std::unique_ptr<TfmRecordView, TObjectDeleter> form(new TfmRecordView(Application));
  if (args.Font) form->Font().Assign(*args.Font);
  form->DataSource = args.DataSource;
  form->LoadRecord();
  form->ShowModal();
}

}  // namespace dialogs
