// Modal forms answered through the simulated desktop's modal hook, as the login dialog runs:
// where the focus starts, what the caller gets back, typing limits, password characters, the
// path ellipsis of a long database name, and where the focus goes afterwards.
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

// The login dialog's routine, as the dialogs layer will write it.
bool ShowLoginLike(const String& database, String& user, String& password) {
  std::unique_ptr<TLoginLike, TObjectDeleter> dialog(new TLoginLike(Application));
  dialog->DatabaseName->SetCaption(database);
  dialog->UserName->SetText(user);
  dialog->Password->SetText(password);
  if (user.empty()) dialog->SetActiveControl(dialog->UserName);
  if (dialog->ShowModal() != mrOk) return false;
  user = dialog->UserName->Text();
  password = dialog->Password->Text();
  return true;
}

class ModalTest : public UiTest {};

struct LoginCase {
  const char* name;
  String user, password;                 // presets
  const char* focusAtStart;              // "UserName" or "Password"
  std::function<void(TLoginLike*)> act;  // the user
  bool result;
  String userAfter, passwordAfter;
};

TEST_F(ModalTest, LoginDialogAnsweredAsAUserWould) {
  const LoginCase cases[] = {
      {"empty preset: typing in both fields, Enter", u"", u"", "UserName",
       [](TLoginLike*) {
         os::sim::TypeText(u"SYSDBA");
         os::sim::PressKey(os::vkTab);
         os::sim::TypeText(u"masterkey");
         os::sim::PressKey(os::vkReturn);
       },
       true, u"SYSDBA", u"masterkey"},
      {"preset user: the password field, both emptied, OK", u"SYSDBA", u"x", "Password",
       [](TLoginLike* d) {
         os::sim::ReplaceText(d->UserName->Handle(), u"");
         os::sim::ReplaceText(d->Password->Handle(), u"");
         os::sim::Click(d->OKButton->Handle());
       },
       true, u"", u""},
      {"edited, then Cancel: nothing changes", u"SYSDBA", u"old", "Password",
       [](TLoginLike* d) {
         os::sim::TypeText(u"new");
         d->UserName->SetFocus();
         os::sim::TypeText(u"other");
         os::sim::Click(d->CancelButton->Handle());
       },
       false, u"SYSDBA", u"old"},
      {"edited, then Esc", u"", u"", "UserName",
       [](TLoginLike*) {
         os::sim::TypeText(u"someone");
         os::sim::PressKey(os::vkEscape);
       },
       false, u"", u""},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string focusAtStart;
    os::sim::SetModalHandler([&](os::Handle wnd) {
      auto* d = dynamic_cast<TLoginLike*>(FindControl(wnd));
      if (!d) return 0;
      TWinControl* focused = FindControl(os::GetFocus());
      focusAtStart = focused == d->UserName ? "UserName" : focused == d->Password ? "Password" : "other";
      EXPECT_EQ(Screen->ActiveForm(), d);
      c.act(d);
      return 0;
    });
    String user = c.user, password = c.password;
    EXPECT_EQ(ShowLoginLike(u"C:\\db\\employee.fdb", user, password), c.result);
    EXPECT_EQ(focusAtStart, c.focusAtStart);
    EXPECT_EQ(U8(user), U8(c.userAfter));
    EXPECT_EQ(U8(password), U8(c.passwordAfter));
  }
}

TEST_F(ModalTest, TypingStopsAtMaxLengthButTextSetByCodeIsNotCut) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  const String forty(40, u'a');
  os::sim::SetModalHandler([&](os::Handle) {
    dialog->UserName->SetFocus();
    os::sim::TypeText(forty);
    EXPECT_EQ(dialog->UserName->Text().size(), 31u) << "typing stops at 31";
    os::sim::ReplaceText(dialog->Password->Handle(), forty);
    EXPECT_EQ(dialog->Password->Text().size(), 31u) << "a paste is cut at 31";
    // Text set by code stays whole, as a Windows edit's limit leaves WM_SETTEXT alone; typing
    // adds nothing to it, deleting still works.
    dialog->UserName->SetText(forty);
    EXPECT_EQ(dialog->UserName->Text().size(), 40u);
    EXPECT_EQ(os::sim::State(dialog->UserName->Handle()).text.size(), 40u);
    dialog->UserName->SetSelStart(40);
    os::sim::TypeText(u"b");
    EXPECT_EQ(dialog->UserName->Text().size(), 40u);
    os::sim::PressKey(os::vkBack);
    EXPECT_EQ(dialog->UserName->Text().size(), 39u);
    return mrCancel;
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(ModalTest, PasswordShowsAsStarsAndKeepsItsText) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  dialog->Password->SetText(u"secret");
  os::sim::SetModalHandler([&](os::Handle) {
    const auto state = os::sim::State(dialog->Password->Handle());
    const auto field = os::sim::EditOf(dialog->Password->Handle());
    EXPECT_EQ(U8(field.displayedText), "******");
    EXPECT_EQ(U8(state.text), "secret");
    EXPECT_EQ(field.passwordChar, u'*');
    EXPECT_EQ(field.maxLength, 31);
    return mrOk;
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(U8(dialog->Password->Text()), "secret");
}

TEST_F(ModalTest, LongDatabasePathIsShortenedInTheMiddle) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  struct Case {
    String path;
    String shown;
  };
  // 253 pixels at 7 pixels a character: at most 36 characters; the file name stays whole.
  const Case cases[] = {
      {u"C:\\db\\employee.fdb", u"C:\\db\\employee.fdb"},
      {u"C:\\Databases\\Customers\\Archive\\2019\\Quarter4\\employee.fdb",
       u"C:\\Databases\\Custome...\\employee.fdb"},
      {u"/srv/firebird/some/deep/folder/structure/here/x.fdb", u"/srv/firebird/some/deep/fol.../x.fdb"},
      // Even the file name is too long: its end goes too.
      {u"C:\\" + String(60, u'n') + u".fdb", u"...\\" + String(29, u'n') + u"..."},
  };
  for (const Case& c : cases) {
    dialog->DatabaseName->SetCaption(c.path);
    const String shown = dialog->DatabaseName->DisplayText();
    EXPECT_EQ(U8(shown), U8(c.shown));
    EXPECT_LE(os::TextWidth(dialog->DatabaseName->Font().Spec(), shown), 253) << U8(shown);
  }
  dialog->DatabaseName->SetCaption(cases[1].path);
  // Drawn on one line, clipped to the label.
  dialog->Show();
  auto canvas = os::sim::Paint(dialog->Panel->Handle());
  int drawn = 0;
  for (const auto& op : canvas->Ops())
    if (op.kind == os::sim::DrawOp::Text && op.text.find(u"...") != String::npos) {
      ++drawn;
      EXPECT_EQ(op.clip, (os::Rect{82, 7, 335, 23}));
    }
  EXPECT_EQ(drawn, 1);
  dialog->Hide();
}

TEST_F(ModalTest, FocusReturnsToWhereItWasAndActiveFormFollowsTheModalForm) {
  const os::Handle host = Host();
  auto* main = Keep(new TMainLike(host));
  main->Handle();
  main->Show();
  main->DBGrid->SetFocus();
  ASSERT_EQ(Screen->ActiveForm(), main);
  auto* dialog = Keep(new TLoginLike(nullptr));
  TCustomForm* activeInside = nullptr;
  TWinControl* activeControlInside = nullptr;
  os::sim::SetModalHandler([&](os::Handle) {
    activeInside = Screen->ActiveForm();
    activeControlInside = Screen->ActiveForm()->ActiveControl();
    return mrOk;
  });
  std::vector<std::string> events;
  dialog->OnShow = [&](TObject*) { events.push_back(dialog->Visible() ? "show(visible)" : "show(hidden)"); };
  dialog->OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    EXPECT_EQ(action, caHide);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(activeInside, dialog);
  EXPECT_EQ(activeControlInside, dialog->Password);
  EXPECT_EQ(events, (std::vector<std::string>{"show(visible)", "close"}));
  EXPECT_TRUE(main->DBGrid->Focused());
  EXPECT_EQ(Screen->ActiveForm(), main);
  EXPECT_EQ(main->ActiveControl(), main->DBGrid);
  // A visible form cannot be made modal.
  dialog->Show();
  EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
  dialog->Hide();
}

TEST_F(ModalTest, ModalResultSetByCodeEndsTheRun) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  os::sim::SetModalHandler([&](os::Handle) {
    dialog->SetModalResult(mrYes);
    return mrNo;  // the loop ended already: the hook's answer does not count
  });
  EXPECT_EQ(dialog->ShowModal(), mrYes);
  // Close on a modal form answers Cancel.
  os::sim::SetModalHandler([&](os::Handle) {
    dialog->Close();
    return 0;
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A label draws its accelerator letter underlined: a line under the "U" of "&User Name:" only,
// and none under a label without one.
TEST_F(ModalTest, LabelsUnderlineTheirAcceleratorLetter) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  dialog->Show();
  auto canvas = os::sim::Paint(dialog->Panel1->Handle());
  const TLabel* label = dialog->Label1;
  const int u = os::TextWidth(label->Font().Spec(), u"U");
  std::vector<os::sim::DrawOp> lines;
  for (const auto& op : canvas->Ops())
    if (op.kind == os::sim::DrawOp::Line) lines.push_back(op);
  int under = 0;
  for (const auto& op : lines) {
    if (op.points.size() != 2 || op.points[0].y != op.points[1].y) continue;
    const int y = op.points[0].y;
    if (y < label->Top() || y >= label->Top() + label->Height()) continue;
    ++under;
    EXPECT_EQ(op.points[0].x, label->Left());
    EXPECT_EQ(op.points[1].x, label->Left() + u);
  }
  EXPECT_EQ(under, 1);
  dialog->Hide();
}

}  // namespace
}  // namespace uitest
