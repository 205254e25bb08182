// The login dialog that the data layer asks for a user name and a password when a connect runs
// with its login prompt on, and the routine that shows it.
#pragma once

#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace dialogs {

using ui::String;

class TTwkLoginDialog : public ui::TForm {
 public:
  explicit TTwkLoginDialog(ui::TComponent* Owner);

  ui::TPanel* Panel = nullptr;
  ui::TBevel* Bevel = nullptr;
  ui::TLabel* DatabaseName = nullptr;
  ui::TButton* OKButton = nullptr;
  ui::TButton* CancelButton = nullptr;
  ui::TPanel* Panel1 = nullptr;
  ui::TLabel* Label1 = nullptr;
  ui::TLabel* Label2 = nullptr;
  ui::TLabel* Label3 = nullptr;
  ui::TEdit* Password = nullptr;
  ui::TEdit* UserName = nullptr;

  // OnShow: keeps the database name inside the panel.
  void FormShow(ui::TObject* Sender);
};

// Asks for a user name and a password to open `DatabaseName`. True when the user confirmed with
// OK: then `UserName` and `Password` hold what the two fields held. False otherwise, and both
// are left as they were. The signature is that of data::LoginDialogProc.
bool ShowLoginDialog(const String& DatabaseName, String& UserName, String& Password);

// Start-up of this module: makes ShowLoginDialog the data layer's login hook.
void InitializeLoginDialogUnit();

}  // namespace dialogs
