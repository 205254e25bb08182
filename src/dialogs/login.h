// The login dialog that the data layer asks for a user name and a password when a connect runs
// with its login prompt on, and the routine that shows it.
#pragma once

#include "ui/sysutils.h"

namespace dialogs {

using ui::String;

// Asks for a user name and a password to open `DatabaseName`. True when the user confirmed with
// OK: then `UserName` and `Password` hold what the two fields held. False otherwise, and both
// are left as they were. The signature is that of data::LoginDialogProc.
bool ShowLoginDialog(const String& DatabaseName, String& UserName, String& Password);

// Start-up of this module: makes ShowLoginDialog the data layer's login hook.
void InitializeLoginDialogUnit();

}  // namespace dialogs
