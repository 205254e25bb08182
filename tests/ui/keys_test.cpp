// Keyboard: the form's key preview before the focused control, Key = 0 ending a key, keys
// posted to the host window, Tab order, and in a dialog the default and cancel buttons and the
// '&' accelerators.
#include "os/sim_sequence.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

class Keys : public UiTest {
 protected:
  std::vector<std::string> log;
  // Builds "Name.event:key", with "?" for a sender that has no name. For Shift+A reaching the
  // edit's OnKeyDown this logs "edQuery.KeyDown:65": the virtual key in KeyDown/KeyUp and the
  // character code in KeyPress are both 65 for 'A'.
  void Record(TControl* sender, const char* event, int key) {
    log.push_back(U8(sender->Name().empty() ? String(u"?") : sender->Name()) + "." + event + ":" + std::to_string(key));
  }
};

TEST_F(Keys, FormPreviewsKeysBeforeTheFocusedControl) {
  const os::Handle host = Host();
  TMainLike* form = MainWindow(host);
  form->SetName(u"fmMain");
  form->edQuery->SetName(u"edQuery");
  form->OnKeyDown = [&](TObject* s, Word& key, TShiftState) { Record(static_cast<TControl*>(s), "KeyDown", key); };
  form->OnKeyPress = [&](TObject* s, char16_t& key) { Record(static_cast<TControl*>(s), "KeyPress", key); };
  form->edQuery->OnKeyDown = [&](TObject* s, Word& key, TShiftState) { Record(static_cast<TControl*>(s), "KeyDown", key); };
  form->edQuery->OnKeyPress = [&](TObject* s, char16_t& key) { Record(static_cast<TControl*>(s), "KeyPress", key); };
  form->edQuery->OnKeyUp = [&](TObject* s, Word& key, TShiftState) { Record(static_cast<TControl*>(s), "KeyUp", key); };
  form->edQuery->SetFocus();
  // The edit's existing text is selected, so the typed character replaces it and the edit must end
  // up holding exactly "A".
  form->edQuery->SelectAll();
  os::sim::PressKey('A', os::kShift);
  // The form previews both KeyDown and KeyPress before the edit does. KeyUp is logged only for the
  // edit because the form has no OnKeyUp handler.
  EXPECT_EQ(log, (std::vector<std::string>{"fmMain.KeyDown:65", "edQuery.KeyDown:65", "fmMain.KeyPress:65",
                                           "edQuery.KeyPress:65", "edQuery.KeyUp:65"}));
  EXPECT_EQ(U8(form->edQuery->Text()), "A");
}

TEST_F(Keys, KeySetToZeroEndsIt) {
  struct Case {
    const char* name;
    bool formZeroesKeyDown, formZeroesKeyPress, controlZeroesKeyPress;
    bool controlSeesKeyDown, controlSeesKeyPress;
    const char* text;  // what the edit holds afterwards
  };
  // Key = 0 in OnKeyDown stops the key, not the character Windows made of it; only Key = 0 in
  // an OnKeyPress stops the typing.
  const Case cases[] = {
      {"nothing zeroed", false, false, false, true, true, "x"},
      {"form zeroes the key", true, false, false, false, true, "x"},
      {"form zeroes the character", false, true, false, true, false, ""},
      {"control zeroes the character", false, false, true, true, true, ""},
  };
  // Each case builds a fresh host and form and drops it at the end, so handlers from an earlier
  // case cannot fire. For "form zeroes the key", the edit misses KeyDown but still gets KeyPress
  // and ends with "x".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const os::Handle host = Host();
    TMainLike* form = MainWindow(host);
    bool sawKeyDown = false, sawKeyPress = false;
    form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
      if (c.formZeroesKeyDown) key = 0;
    };
    form->OnKeyPress = [&](TObject*, char16_t& key) {
      if (c.formZeroesKeyPress) key = 0;
    };
    form->edQuery->OnKeyDown = [&](TObject*, Word&, TShiftState) { sawKeyDown = true; };
    form->edQuery->OnKeyPress = [&](TObject*, char16_t& key) {
      sawKeyPress = true;
      if (c.controlZeroesKeyPress) key = 0;
    };
    // The edit is emptied so the text check reflects only this one press.
    form->edQuery->SetText(u"");
    form->edQuery->SetFocus();
    os::sim::PressKey('X');
    EXPECT_EQ(sawKeyDown, c.controlSeesKeyDown);
    EXPECT_EQ(sawKeyPress, c.controlSeesKeyPress);
    EXPECT_EQ(U8(form->edQuery->Text()), c.text);
    Drop(form);
  }
}

// The viewer's use: Esc and digits go to the host as posted key-down messages; Alt+X posts Esc;
// the focused control gets the key all the same.
TEST_F(Keys, PreviewHandlerPostsKeysToTheHostWindow) {
  const os::Handle host = Host();
  TMainLike* form = MainWindow(host);
  // Only unshifted Esc and the top-row digits vk0..vk9 are forwarded. Numpad 5 (vkNumpad0 + 5,
  // code 101) lies outside that range and Shift+Esc has a shift state, so neither is posted. Alt+X
  // is posted as Esc.
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    if ((key == os::vkEscape || (key >= os::vk0 && key <= os::vk9)) && shift.Empty())
      os::PostMessage(form->ParentWindow(), os::wmKeyDown, key, 0);
    if (key == os::vkX && shift == TShiftState{ssAlt}) os::PostMessage(form->ParentWindow(), os::wmKeyDown, os::vkEscape, 0);
  };
  std::vector<Word> gridKeys;
  form->DBGrid->OnKeyDown = [&](TObject*, Word& key, TShiftState) { gridKeys.push_back(key); };
  form->DBGrid->SetFocus();
  // Clears earlier events so the event check at the end sees only what these five presses post.
  os::sim::ClearEvents();
  os::sim::PressKey('5');
  os::sim::PressKey(os::vkNumpad0 + 5);
  os::sim::PressKey(os::vkEscape, os::kShift);
  os::sim::PressKey(os::vkX, os::kAlt);
  os::sim::PressKey(os::vkEscape);
  // Three posts are expected: '5' as 53, the Esc made from Alt+X, and the plain Esc. The grid
  // still receives all five keys, because forwarding does not zero Key.
  EXPECT_TRUE(simtest::SameMessages({{host, os::wmKeyDown, 53, 0}, {host, os::wmKeyDown, os::vkEscape, 0},
                                     {host, os::wmKeyDown, os::vkEscape, 0}},
                                    os::sim::PostedMessages(host)));
  EXPECT_EQ(gridKeys, (std::vector<Word>{53, 101, os::vkEscape, os::vkX, os::vkEscape}));
  // The same three posts must be the only Posted events in the simulator's log since ClearEvents.
  EXPECT_TRUE(simtest::SameEvents({os::sim::Posted(host, os::wmKeyDown, 53, 0),
                                   os::sim::Posted(host, os::wmKeyDown, os::vkEscape, 0),
                                   os::sim::Posted(host, os::wmKeyDown, os::vkEscape, 0)},
                                  simtest::EventsOf({os::sim::EventKind::Posted})));
}

TEST_F(Keys, TabMovesThroughTheTabOrderAndBack) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  dialog->Show();
  // The dialog opens with focus on Password, which is where the Tab walk starts.
  ASSERT_TRUE(dialog->Password->Focused());
  std::vector<std::string> order;
  auto focused = [&] {
    TWinControl* c = FindControl(os::GetFocus());
    return c == dialog->UserName ? "UserName" : c == dialog->Password ? "Password"
         : c == dialog->OKButton ? "OKButton" : c == dialog->CancelButton ? "CancelButton" : "other";
  };
  // Four Tabs from Password go OK, Cancel, UserName and Password, wrapping at the end. The
  // Shift+Tab after them steps back to UserName.
  for (int i = 0; i < 4; ++i) {
    os::sim::PressKey(os::vkTab);
    order.push_back(focused());
  }
  os::sim::PressKey(os::vkTab, os::kShift);
  order.push_back(focused());
  EXPECT_EQ(order, (std::vector<std::string>{"OKButton", "CancelButton", "UserName", "Password", "UserName"}));
  EXPECT_EQ(dialog->ActiveControl(), dialog->UserName);
  EXPECT_EQ(U8(dialog->UserName->Text()), "") << "Tab leaves no character behind";
  dialog->Hide();
}

TEST_F(Keys, FreedControlLeavesTheTabOrderAndTheActiveControl) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  dialog->Show();
  dialog->CancelButton->SetFocus();
  // With OK freed, Shift+Tab from Cancel must skip its old place and land on Password.
  dialog->OKButton->Free();
  os::sim::PressKey(os::vkTab, os::kShift);  // backwards from Cancel, past where OK was
  ASSERT_EQ(FindControl(os::GetFocus()), dialog->Password);
  dialog->Password->Free();  // the focused control goes
  // Freeing the focused control clears both the form's ActiveControl and the window focus.
  EXPECT_EQ(dialog->ActiveControl(), nullptr);
  EXPECT_EQ(os::GetFocus(), 0u);
  dialog->UserName->SetFocus();
  // Password and OK are both gone, so Tab from UserName goes straight to Cancel.
  os::sim::PressKey(os::vkTab);
  EXPECT_EQ(FindControl(os::GetFocus()), dialog->CancelButton);
  dialog->Hide();
}

struct DialogCase {
  const char* name;
  // act runs inside the modal handler, that is, while ShowModal is still running. expected is what
  // ShowModal must return.
  std::function<void(TLoginLike*)> act;  // what the user does while the dialog runs
  TModalResult expected;
};

class DialogKeys : public UiTest {};

TEST_F(DialogKeys, DefaultCancelAndAcceleratorKeysCloseTheDialog) {
  const DialogCase cases[] = {
      {"Enter in the password field presses OK", [](TLoginLike*) { os::sim::PressKey(os::vkReturn); }, mrOk},
      {"Enter in the user name field presses OK",
       [](TLoginLike* d) {
         d->UserName->SetFocus();
         os::sim::PressKey(os::vkReturn);
       },
       mrOk},
      {"Esc presses Cancel", [](TLoginLike*) { os::sim::PressKey(os::vkEscape); }, mrCancel},
      {"Enter on the focused Cancel button presses it",
       [](TLoginLike* d) {
         d->CancelButton->SetFocus();
         os::sim::PressKey(os::vkReturn);
       },
       mrCancel},
      {"Alt+O presses OK", [](TLoginLike*) { os::sim::PressKey('O', os::kAlt); }, mrOk},
      {"Space on the focused OK button", [](TLoginLike* d) {
         d->OKButton->SetFocus();
         os::sim::PressKey(os::vkSpace);
       },
       mrOk},
      {"a click on OK", [](TLoginLike* d) { os::sim::Click(d->OKButton->Handle()); }, mrOk},
      {"the close box (no answer)", [](TLoginLike*) {}, mrCancel},
      {"Shift+Enter is no default-button key",
       [](TLoginLike* d) {
         // Shift+Enter must not press the default button. If it leaves the dialog open, Esc closes
         // it with mrCancel. If it wrongly pressed OK, the result would be mrOk and the case
         // fails.
         os::sim::PressKey(os::vkReturn, os::kShift);
         if (d->ModalResult() == mrNone) os::sim::PressKey(os::vkEscape);
       },
       mrCancel},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* dialog = Keep(new TLoginLike(Application));
    int hookCalls = 0;
    // The handler receives the dialog's window. hookCalls proves it runs exactly once per
    // ShowModal, and the dynamic_cast check proves the window belongs to this very dialog.
    // Returning 0 leaves the result to what act does; the close-box case, whose act does nothing,
    // expects mrCancel.
    os::sim::SetModalHandler([&](os::Handle wnd) {
      ++hookCalls;
      auto* d = dynamic_cast<TLoginLike*>(FindControl(wnd));
      EXPECT_EQ(d, dialog);
      if (d) c.act(d);
      return 0;
    });
    EXPECT_EQ(dialog->ShowModal(), c.expected);
    EXPECT_EQ(hookCalls, 1);
    // After ShowModal returns, the dialog must be hidden and no longer modal before Drop frees it
    // for the next case.
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->Modal());
    Drop(dialog);
  }
}

TEST_F(DialogKeys, KeyTakenByTheDialogLeavesNoCharacter) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  std::vector<int> chars;
  // Records every character that reaches the password field's OnKeyPress, which has the focus when
  // the dialog opens.
  dialog->Password->OnKeyPress = [&](TObject*, char16_t& key) { chars.push_back(key); };
  os::sim::SetModalHandler([&](os::Handle) {
    os::sim::TypeText(u"a");
    os::sim::PressKey(os::vkReturn);
    return 0;
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  // The Enter was consumed as the default-button key, so only the typed 'a' appears.
  EXPECT_EQ(chars, std::vector<int>{'a'}) << "the Enter that pressed OK reached no OnKeyPress";
}

TEST_F(DialogKeys, LabelAcceleratorsFocusTheirControls) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  std::vector<std::string> seen;
  os::sim::SetModalHandler([&](os::Handle) {
    // Anything that is not UserName reports as "Password", so this check relies on focus only ever
    // moving between those two fields.
    auto name = [&] { return FindControl(os::GetFocus()) == dialog->UserName ? "UserName" : "Password"; };
    seen.push_back(name());
    // Alt+U and Alt+P are the labels' '&' accelerators. Each one moves focus to its control, so
    // the text typed next lands there.
    os::sim::PressKey('U', os::kAlt);
    seen.push_back(name());
    os::sim::TypeText(u"sysdba");
    os::sim::PressKey('P', os::kAlt);
    seen.push_back(name());
    os::sim::TypeText(u"pw");
    // Returning mrOk here makes ShowModal give mrOk without any button press, as the check below
    // expects.
    return mrOk;
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"Password", "UserName", "Password"}));
  EXPECT_EQ(U8(dialog->UserName->Text()), "sysdba");
  EXPECT_EQ(U8(dialog->Password->Text()), "pw");
}

}  // namespace
}  // namespace uitest
