// The login dialog. It lives for one call of ShowLoginDialog: built, shown modally, freed. What
// the user types stays in the two edits and goes back to the caller only; nothing of it is
// logged, stored or shown in the clear.
#include "dialogs/login.h"

#include <algorithm>
#include <memory>

#include "data/zconnection.h"

namespace dialogs {

using namespace ui;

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

  OKButton = new TButton(this);
  OKButton->SetName(u"OKButton");
  OKButton->SetParent(this);
  OKButton->SetBounds(166, 141, 93, 31);
  OKButton->SetCaption(u"&OK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  OKButton->SetTabOrder(0);

  CancelButton = new TButton(this);
  CancelButton->SetName(u"CancelButton");
  CancelButton->SetParent(this);
  CancelButton->SetBounds(266, 141, 92, 31);
  CancelButton->SetCaption(u"Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetTabOrder(1);

  Panel = new TPanel(this);
  Panel->SetName(u"Panel");
  Panel->SetParent(this);
  Panel->SetBounds(10, 9, 348, 120);
  Panel->SetBevelInner(bvRaised);
  Panel->SetBevelOuter(bvLowered);
  Panel->SetTabOrder(2);

  Label3 = new TLabel(this);
  Label3->SetName(u"Label3");
  Label3->SetParent(Panel);
  Label3->SetCaption(u"Database:");
  Label3->SetLeft(12);
  Label3->SetTop(7);

  DatabaseName = new TLabel(this);
  DatabaseName->SetName(u"DatabaseName");
  DatabaseName->SetParent(Panel);
  DatabaseName->SetAutoSize(false);
  DatabaseName->SetBounds(82, 7, 253, 16);
  DatabaseName->SetAnchors({akLeft, akTop, akRight});
  DatabaseName->SetEllipsisPosition(epPathEllipsis);
  // The caption is a file name: an '&' in it is part of the name, not an accelerator mark
  // ("C:\R&D\x.fdb" must not show as "C:\RD\x.fdb").
  DatabaseName->SetShowAccelChar(false);

  Bevel = new TBevel(this);
  Bevel->SetName(u"Bevel");
  Bevel->SetParent(Panel);
  Bevel->SetBounds(1, 30, 347, 2);
  Bevel->SetShape(bsTopLine);

  Panel1 = new TPanel(this);
  Panel1->SetName(u"Panel1");
  Panel1->SetParent(Panel);
  Panel1->SetBounds(2, 38, 344, 80);
  Panel1->SetAlign(alBottom);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetTabOrder(0);

  Label1 = new TLabel(this);
  Label1->SetName(u"Label1");
  Label1->SetParent(Panel1);
  Label1->SetCaption(u"&User Name:");
  Label1->SetLeft(10);
  Label1->SetTop(10);

  Label2 = new TLabel(this);
  Label2->SetName(u"Label2");
  Label2->SetParent(Panel1);
  Label2->SetCaption(u"&Password:");
  Label2->SetLeft(10);
  Label2->SetTop(44);

  UserName = new TEdit(this);
  UserName->SetName(u"UserName");
  UserName->SetParent(Panel1);
  UserName->SetBounds(124, 6, 209, 25);
  UserName->SetMaxLength(31);
  UserName->SetTabOrder(0);

  Password = new TEdit(this);
  Password->SetName(u"Password");
  Password->SetParent(Panel1);
  Password->SetBounds(124, 41, 209, 25);
  Password->SetMaxLength(31);
  Password->SetPasswordChar(u'*');
  Password->SetTabOrder(1);

  // Entering a field selects its text, so that what the user types replaces the preset (the
  // built-in password, say) instead of mixing with it.
  UserName->OnEnter = [this](TObject*) { UserName->SelectAll(); };
  Password->OnEnter = [this](TObject*) { Password->SelectAll(); };

  Label1->SetFocusControl(UserName);
  Label2->SetFocusControl(Password);
  SetActiveControl(Password);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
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
