// What the login dialog's tests share: a stand-in user who answers the dialog through the
// simulated desktop's modal hook and notes what the dialog showed when it came up, and a
// fixture that resets the desktop and installs the dialog as the data layer's login hook
// (putting the previous hook back afterwards).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/zconnection.h"
#include "dialogs/login.h"
#include "os/sim/sim.h"

namespace logintest {

using dialogs::TTwkLoginDialog;
using ui::String;

inline std::string U8(const String& s) { return os::StringToUtf8(s); }
inline String W(const std::string& s) { return os::Utf8ToString(s); }

// What the dialog showed when it came up, before the user did anything.
struct Seen {
  int shown = 0;         // how many times the dialog came up
  String databaseName;   // the caption of DatabaseName
  String databaseShown;  // as drawn: shortened by the path ellipsis
  String user;           // the text of UserName
  String password;       // the text of Password
  String passwordShown;  // what the password field shows
  std::string focus;     // "UserName", "Password", or the class of whatever else has the focus
  int selStart = -1, selLength = -1;  // the selection of the focused field
};

inline std::string FocusName(TTwkLoginDialog* d) {
  ui::TWinControl* focused = ui::FindControl(os::GetFocus());
  if (!focused) return "nothing";
  if (focused == d->UserName) return "UserName";
  if (focused == d->Password) return "Password";
  if (focused == d->OKButton) return "OKButton";
  if (focused == d->CancelButton) return "CancelButton";
  return "other";
}

// Answers the next login dialogs as `act` says, noting in `seen` what each showed when it came
// up. `act` runs while the dialog is up and may return a modal result (0 when its keys and
// clicks closed the dialog, or to close it with its close box).
inline void AnswerLoginDialog(Seen& seen, std::function<int(TTwkLoginDialog*)> act) {
  seen = Seen();
  os::sim::SetModalHandler([&seen, act](os::Handle wnd) {
    auto* d = dynamic_cast<TTwkLoginDialog*>(ui::FindControl(wnd));
    EXPECT_NE(d, nullptr) << "a modal window that is not the login dialog";
    if (!d) return 0;
    ++seen.shown;
    seen.databaseName = d->DatabaseName->Caption();
    seen.databaseShown = d->DatabaseName->DisplayText();
    seen.user = d->UserName->Text();
    seen.password = d->Password->Text();
    seen.passwordShown = os::sim::EditOf(d->Password->Handle()).displayedText;
    seen.focus = FocusName(d);
    if (auto* edit = dynamic_cast<ui::TEdit*>(ui::FindControl(os::GetFocus()))) {
      const os::sim::EditState st = os::sim::EditOf(edit->Handle());
      seen.selStart = st.selStart;
      seen.selLength = st.selLength;
    }
    return act(d);
  });
}

class LoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::sim::Reset();
    saved_ = data::LoginDialogProc;
    dialogs::InitializeLoginDialogUnit();
  }
  void TearDown() override {
    data::LoginDialogProc = saved_;
    os::sim::Reset();
  }

  void Answer(std::function<int(TTwkLoginDialog*)> act) { AnswerLoginDialog(seen, std::move(act)); }

  Seen seen;

 private:
  data::TLoginDialogProc saved_;
};

}  // namespace logintest
