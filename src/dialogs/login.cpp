// The login dialog. It lives for one call of ShowLoginDialog: built, shown modally, freed. What
// the user types stays in the two edits and goes back to the caller only; nothing of it is
// logged, stored or shown in the clear.
#include "dialogs/login.h"

#include <algorithm>
#include <memory>

#include "data/zconnection.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace dialogs {

using namespace ui;

namespace {

class TTwkLoginDialog : public TForm {
 public:
  explicit TTwkLoginDialog(TComponent* Owner);

  TPanel* Panel = nullptr;
  TBevel* Bevel = nullptr;
  TLabel* DatabaseName = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TEdit* Password = nullptr;
  TEdit* UserName = nullptr;

  // OnShow: keeps the database name inside the panel.
  void FormShow(TObject* Sender);
};

}  // namespace

// Built at the 120-DPI design sizes; EndLayout scales the whole dialog to the screen.
TTwkLoginDialog::TTwkLoginDialog(TComponent* Owner) : TForm(Owner) {
  BeginLayout();
  SetName(u"TwkLoginDialog");
  SetCaption(u"Tarnwick Database Login");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(367);
  SetClientHeight(181);
  SetColor(clBtnFace);
  Font().SetName(u"Tahoma");
  Font().SetHeight(-14);

  OKButton = NewControl<TButton>(this, u"OKButton", this);
  OKButton->SetBounds(166, 141, 93, 31);
  OKButton->SetCaption(u"&OK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  OKButton->SetTabOrder(0);

  CancelButton = NewControl<TButton>(this, u"CancelButton", this);
  CancelButton->SetBounds(266, 141, 92, 31);
  CancelButton->SetCaption(u"Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetTabOrder(1);

  Panel = NewControl<TPanel>(this, u"Panel", this);
  Panel->SetBounds(10, 9, 348, 120);
  Panel->SetBevelInner(bvRaised);
  Panel->SetBevelOuter(bvLowered);
  Panel->SetTabOrder(2);

  Label3 = NewControl<TLabel>(this, u"Label3", Panel);
  Label3->SetCaption(u"Database:");
  Label3->SetLeft(12);
  Label3->SetTop(7);

  DatabaseName = NewControl<TLabel>(this, u"DatabaseName", Panel);
  DatabaseName->SetAutoSize(false);
  DatabaseName->SetBounds(82, 7, 253, 16);
  DatabaseName->SetAnchors({akLeft, akTop, akRight});
  DatabaseName->SetEllipsisPosition(epPathEllipsis);
  // The caption is a file name: an '&' in it is part of the name, not an accelerator mark
  // ("C:\R&D\x.fdb" must not show as "C:\RD\x.fdb").
  DatabaseName->SetShowAccelChar(false);

  Bevel = NewControl<TBevel>(this, u"Bevel", Panel);
  Bevel->SetBounds(1, 30, 347, 2);
  Bevel->SetShape(bsTopLine);

  Panel1 = NewControl<TPanel>(this, u"Panel1", Panel);
  Panel1->SetBounds(2, 38, 344, 80);
  Panel1->SetAlign(alBottom);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetTabOrder(0);

  Label1 = NewControl<TLabel>(this, u"Label1", Panel1);
  Label1->SetCaption(u"&User Name:");
  Label1->SetLeft(10);
  Label1->SetTop(10);

  Label2 = NewControl<TLabel>(this, u"Label2", Panel1);
  Label2->SetCaption(u"&Password:");
  Label2->SetLeft(10);
  Label2->SetTop(44);

  UserName = NewControl<TEdit>(this, u"UserName", Panel1);
  UserName->SetBounds(124, 6, 209, 25);
  UserName->SetMaxLength(31);
  UserName->SetTabOrder(0);

  Password = NewControl<TEdit>(this, u"Password", Panel1);
  Password->SetBounds(124, 41, 209, 25);
  Password->SetMaxLength(31);
  Password->SetPasswordChar(u'*');
  Password->SetTabOrder(1);

  // Entering a field selects its text, so that what the user types replaces the preset (the
  // built-in password, say) instead of mixing with it.
  UserName->OnEnter = Connect([this](TObject*) { UserName->SelectAll(); });
  Password->OnEnter = Connect([this](TObject*) { Password->SelectAll(); });

  Label1->SetFocusControl(UserName);
  Label2->SetFocusControl(Password);
  SetActiveControl(Password);
  OnShow = Connect(&TTwkLoginDialog::FormShow);
  EndLayout();
}

// A name label that reaches the panel's edge (a scaled layout can make it) is pulled back to end
// 5 pixels inside it, so the path ellipsis shortens the name within the panel.
void TTwkLoginDialog::FormShow(TObject*) {
  const int clientWidth = Panel->ClientWidth();
  if (DatabaseName->Left() + DatabaseName->Width() >= clientWidth)
    DatabaseName->SetWidth(std::max(0, clientWidth - DatabaseName->Left() - 5));
}

bool ShowLoginDialog(const String& DatabaseName, String& UserName, String& Password) {
  // Freed on every way out; an error of the building or the showing goes on to the caller.
  std::unique_ptr<TTwkLoginDialog, TObjectDeleter> dialog(new TTwkLoginDialog(Application));
  dialog->DatabaseName->SetCaption(DatabaseName);
  dialog->UserName->SetText(UserName);
  dialog->Password->SetText(Password);
  if (UserName.empty()) dialog->SetActiveControl(dialog->UserName);
  if (dialog->ShowModal() != mrOk) return false;
  // Both values are read before either out-string changes, so a failure leaves both alone.
  String user = dialog->UserName->Text();
  String password = dialog->Password->Text();
  UserName.swap(user);
  Password.swap(password);
  return true;
}

void InitializeLoginDialogUnit() { data::LoginDialogProc = &ShowLoginDialog; }

}  // namespace dialogs
