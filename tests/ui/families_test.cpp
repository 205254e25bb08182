// The control families over os/sim: the expectation tables that os/win32 runs too, and what the
// simulated platform holds for each family (the state a window is made again from, the intent
// the model states at creation).
#include "family_tables.h"
#include "os/sim_sequence.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

class SimUser : public familytest::User {
 public:
  void Click(TWinControl* control) override { os::sim::Click(control->Handle()); }
  void Type(TWinControl* control, const String& text) override {
    control->SetFocus();
    os::sim::TypeText(text);
  }
  void Key(TWinControl* control, Word vk) override {
    control->SetFocus();
    os::sim::PressKey(vk);
  }
  void Pick(TListBox* list, int index) override {
    os::sim::Click(list->Handle(), os::Point{4, index * list->ItemHeight() + list->ItemHeight() / 2});
  }
  void PickPage(ui::TPageControl* pages, int index) override { os::sim::PickPage(pages->Handle(), index); }
};

class FamiliesTest : public UiTest {
 protected:
  TForm* Form() {
    auto* form = Keep(new TForm(nullptr, Host()));
    form->SetBounds(0, 0, 400, 340);
    return form;
  }
};

TEST_F(FamiliesTest, EveryFamilyFollowsItsExpectationTable) {
  TForm* form = Form();
  familytest::Board board(form);
  form->Show();
  SimUser user;
  const std::string mismatches = familytest::Run(board, user);
  EXPECT_TRUE(mismatches.empty()) << mismatches;
}

TEST_F(FamiliesTest, EachControlGetsTheWindowOfItsFamily) {
  TForm* form = Form();
  familytest::Board board(form);
  form->Show();
  const std::pair<TWinControl*, const char*> cases[] = {
      {form, "form"},           {board.edit, "edit"},     {board.combo, "combo box"},
      {board.list, "list box"}, {board.button, "button"}, {board.group, "group box"},
      {board.check, "check box"}, {board.radio1, "radio button"}, {board.pages, "page control"},
  };
  for (const auto& [control, family] : cases)
    EXPECT_EQ(U8(os::sim::State(control->Handle()).family), family) << U8(control->Caption());
  // The check box and radio buttons sit in the group box's window.
  EXPECT_EQ(os::sim::State(board.check->Handle()).parent, board.group->Handle());
}

// What the platform holds comes from the model, also when the windows are made again.
TEST_F(FamiliesTest, CheckStatesSurviveTheWindowsBeingMadeAgain) {
  TForm* form = Form();
  familytest::Board board(form);
  form->Show();
  board.check->SetAllowGrayed(true);
  board.check->SetState(cbGrayed);
  board.radio2->SetChecked(true);
  board.button->SetDefault(true);
  const os::Handle before = board.check->Handle();
  form->SetParentWindow(Host());  // every window of the form is made again
  EXPECT_NE(board.check->Handle(), before);
  const auto check = os::sim::CheckOf(board.check->Handle());
  EXPECT_EQ(check.state, os::CheckState::Grayed);
  EXPECT_TRUE(check.allowGrayed);
  EXPECT_FALSE(check.radio);
  EXPECT_EQ(os::sim::CheckOf(board.radio1->Handle()).state, os::CheckState::Unchecked);
  EXPECT_EQ(os::sim::CheckOf(board.radio2->Handle()).state, os::CheckState::Checked);
  EXPECT_TRUE(os::sim::CheckOf(board.radio2->Handle()).radio);
  EXPECT_TRUE(os::sim::ButtonOf(board.button->Handle()).isDefault);
  EXPECT_EQ(U8(os::sim::State(board.group->Handle()).text), "Group");
}

// Radio buttons exclude each other within one parent only.
TEST_F(FamiliesTest, RadioButtonsOfAnotherParentStayAsTheyAre) {
  TForm* form = Form();
  familytest::Board board(form);
  auto* outside = new TRadioButton(form);
  outside->SetParent(form);
  outside->SetChecked(true);
  form->Show();
  os::sim::Click(board.radio1->Handle());
  EXPECT_TRUE(board.radio1->Checked());
  EXPECT_TRUE(outside->Checked());
  EXPECT_EQ(os::sim::CheckOf(outside->Handle()).state, os::CheckState::Checked);
}

// Alt and the access letter focus the check box and press it, as a click does.
TEST_F(FamiliesTest, TheAccessLetterPressesTheCheckBox) {
  TForm* form = Form();
  familytest::Board board(form);
  form->Show();
  board.edit->SetFocus();
  os::sim::PressKey('C', os::kAlt);
  EXPECT_EQ(board.log, (std::vector<std::string>{"check.OnClick state=1"}));
  EXPECT_EQ(os::GetFocus(), board.check->Handle());
  EXPECT_EQ(os::sim::CheckOf(board.check->Handle()).state, os::CheckState::Checked);
}

// The children of a group box align inside its frame, below the caption.
TEST_F(FamiliesTest, AGroupBoxsChildrenAlignBelowItsCaption) {
  TForm* form = Form();
  auto* group = new TGroupBox(form);
  group->SetParent(form);
  group->SetBounds(0, 0, 200, 120);
  auto* inside = new TPanel(form);
  inside->SetParent(group);
  inside->SetAlign(alClient);
  const int caption = os::TextHeight(group->Font().Spec());
  EXPECT_EQ(Str(inside->BoundsRect()), Str(TRect{2, caption, 198, 118}));
}

}  // namespace
}  // namespace uitest
