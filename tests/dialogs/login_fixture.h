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
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace logintest {

using ui::String;

// The login dialog as the user meets it: its form and its controls, found by their names.
struct LoginForm {
  explicit LoginForm(ui::TCustomForm* f) : form(f) {}
  template <class T>
  T* Find(const char16_t* name) const {
    auto* c = dynamic_cast<T*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << os::StringToUtf8(name);
    return c;
  }
  os::Handle Handle() const { return form->Handle(); }
  ui::TComponent* Owner() const { return form->Owner(); }

  ui::TCustomForm* form;
  ui::TPanel* Panel = Find<ui::TPanel>(u"Panel");
  ui::TBevel* Bevel = Find<ui::TBevel>(u"Bevel");
  ui::TLabel* DatabaseName = Find<ui::TLabel>(u"DatabaseName");
  ui::TButton* OKButton = Find<ui::TButton>(u"OKButton");
  ui::TButton* CancelButton = Find<ui::TButton>(u"CancelButton");
  ui::TPanel* Panel1 = Find<ui::TPanel>(u"Panel1");
  ui::TLabel* Label1 = Find<ui::TLabel>(u"Label1");
  ui::TLabel* Label2 = Find<ui::TLabel>(u"Label2");
  ui::TLabel* Label3 = Find<ui::TLabel>(u"Label3");
  ui::TEdit* Password = Find<ui::TEdit>(u"Password");
  ui::TEdit* UserName = Find<ui::TEdit>(u"UserName");
};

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

inline std::string FocusName(const LoginForm* d) {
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
inline void AnswerLoginDialog(Seen& seen, std::function<int(LoginForm*)> act) {
  seen = Seen();
  os::sim::SetModalHandler([&seen, act](os::Handle wnd) {
    auto* form = dynamic_cast<ui::TCustomForm*>(ui::FindControl(wnd));
    const bool isLogin = form && form->Name() == u"TwkLoginDialog";
    EXPECT_TRUE(isLogin) << "a modal window that is not the login dialog";
    if (!isLogin) return 0;
    LoginForm dialog(form);
    LoginForm* d = &dialog;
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

  void Answer(std::function<int(LoginForm*)> act) { AnswerLoginDialog(seen, std::move(act)); }

  Seen seen;

 private:
  data::TLoginDialogProc saved_;
};

}  // namespace logintest
