// The keys that belong to the host: Esc, the digits of the main keyboard and Alt+X are posted to
// the host's window (never sent), unless the viewer itself needs the key: a dropped-down table
// list, a search text, a filter cell. Enter in the query line runs the query; the label in
// front of the table chooser underlines itself under the mouse.
#include "e2e_fixture.h"
#include "grid/finddlg.h"

namespace e2e {
namespace {

class Keys : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    auto& db = Database({"create table T (ID integer, NAME varchar(20))",
                         "insert into T values (1, 'one')", "insert into T values (2, 'two')",
                         "create table U (X integer)", "insert into U values (7)"});
    host = Host();
    const os::Handle v = Load(host, db);
    ASSERT_NE(v, 0u);
    os::sim::DispatchPostedMessages();  // the grid takes the focus
    f = Form(v);
    ASSERT_NE(f, nullptr);
    os::sim::ClearPostedMessages();
  }

  // The key codes posted to the host since the last call.
  std::vector<unsigned> Posted() {
    std::vector<unsigned> keys;
    for (const auto& m : os::sim::PostedMessages(host)) {
      EXPECT_EQ(m.msg, os::wmKeyDown);
      EXPECT_EQ(m.lp, 0);
      keys.push_back(static_cast<unsigned>(m.wp));
    }
    os::sim::ClearPostedMessages();
    return keys;
  }

  os::Handle host = 0;
  TfmMain* f = nullptr;
};

TEST_F(Keys, HostKeysArePostedFromTheGridAndTheLists) {
  struct Case {
    const char* name;
    int vk;
    unsigned modifiers;
    std::vector<unsigned> posted;
  };
  const Case cases[] = {
      {"Esc", os::vkEscape, 0, {27}},
      {"Shift+Esc", os::vkEscape, os::kShift, {}},
      {"Ctrl+Esc", os::vkEscape, os::kCtrl, {}},
      {"5 of the main keyboard", '5', 0, {53}},
      {"0", '0', 0, {48}},
      {"5 of the keypad", os::vkNumpad0 + 5, 0, {}},
      {"Shift+5", '5', os::kShift, {}},
      {"Alt+X", os::vkX, os::kAlt, {27}},
      {"Ctrl+Alt+X", os::vkX, os::kAlt | os::kCtrl, {}},
      {"X", os::vkX, 0, {}},
  };
  for (ui::TWinControl* control : std::vector<ui::TWinControl*>{f->DBGrid, f->comboTables}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + U8(control->Name()));
      control->SetFocus();
      os::sim::PressKey(c.vk, c.modifiers);
      EXPECT_EQ(Posted(), c.posted);
    }
  }
}

TEST_F(Keys, TheQueryLineKeepsItsDigitsButNotAltX) {
  f->edQuery->SetFocus();
  f->edQuery->SetText(u"");
  os::sim::PressKey('5');
  EXPECT_EQ(Posted(), std::vector<unsigned>{});
  os::sim::PressKey(os::vkX, os::kAlt);
  EXPECT_EQ(Posted(), std::vector<unsigned>{27});
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(Posted(), std::vector<unsigned>{27});
}

TEST_F(Keys, EscClosesADroppedDownTableListOnly) {
  f->comboTables->SetFocus();
  os::sim::DropDown(f->comboTables->Handle());
  ASSERT_TRUE(f->comboTables->DroppedDown());
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(Posted(), std::vector<unsigned>{});
}

TEST_F(Keys, EnterInTheQueryLineRunsTheQuery) {
  f->edQuery->SetFocus();
  os::sim::ReplaceText(f->edQuery->Handle(), u"select X from U");
  os::sim::PressKey(os::vkReturn);
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 1/2,  Fields: 1/2");
  EXPECT_EQ(U8(f->edQuery->Text()), "select X from U");
}

TEST_F(Keys, CtrlShiftFOpensTheSearchPanelWhoseTextKeepsEsc) {
  f->DBGrid->SetFocus();
  os::sim::PressKey(os::vkF, os::kCtrl | os::kShift);
  EXPECT_TRUE(f->DBGrid->SearchPanel().Visible());
  EXPECT_TRUE(f->DBGrid->SearchPanel().Active());
  auto* editor = f->DBGrid->SearchPanelControl().FindEditor();
  ASSERT_EQ(f->ActiveControl(), editor);
  os::sim::TypeText(u"tw");
  os::sim::PressKey('5');
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(Posted(), std::vector<unsigned>{}) << "a search text takes Esc and the digits";
  os::sim::ReplaceText(editor->Handle(), u"");
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(Posted(), std::vector<unsigned>{27}) << "an empty search text lets Esc go";
}

TEST_F(Keys, EscInAFilterCellWithTextCancelsEveryFilter) {
  auto* grid = f->DBGrid;
  const os::Rect cell = grid->FilterCellRect(0);
  ASSERT_FALSE(cell.Empty());
  // An empty filter cell lets Esc go to the host and changes nothing.
  os::sim::Click(grid->Handle(), os::Point{cell.left + 3, (cell.top + cell.bottom) / 2});
  ASSERT_TRUE(grid->FilterEditMode());
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(Posted(), std::vector<unsigned>{27});
  // A filter that stands, then Esc in a cell holding text: every filter goes, nothing is posted.
  os::sim::ReplaceText(grid->FilterEditor()->Handle(), u"2");
  os::sim::PressKey(os::vkReturn);
  ASSERT_EQ(Status(*f), "Table: 1/2,  Records: 1/2,  Fields: 2/2");
  ASSERT_TRUE(f->ZQuery1->Filtered());
  os::sim::PressKey('7');  // typed into the cell, not posted
  os::sim::PressKey(os::vkEscape);
  EXPECT_EQ(Posted(), std::vector<unsigned>{});
  EXPECT_FALSE(f->ZQuery1->Filtered());
  EXPECT_EQ(U8(f->ZQuery1->Filter()), "");
  EXPECT_EQ(U8(grid->Columns()[0]->STFilter.ExpressionStr), "");
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 2/2,  Fields: 2/2");
}

// Ctrl+F in the grid: the find dialog, modal, made for this run and freed after it; meanwhile
// the grid draws its current cell the classic way in the highlight colour.
TEST_F(Keys, CtrlFRunsAFreshFindDialogEachTime) {
  auto* grid = f->DBGrid;
  grid->SelectionDrawParams.SelectionStyle = grid::gsdsGridThemedEh;
  const ui::TColor inactive = grid->Style()->SelectionInactiveColor;
  ASSERT_NE(inactive, ui::clHighlight);
  const int forms = ui::Screen->FormCount();
  std::vector<os::Handle> dialogs;
  os::sim::SetModalHandler([&](os::Handle wnd) {
    auto* dialog = dynamic_cast<grid::TDBGridEhFindDlg*>(ui::FindControl(wnd));
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return 0;
    dialogs.push_back(wnd);
    EXPECT_EQ(grid::DBGridEhFindDialog, dialog);
    auto* edText = dynamic_cast<ui::TEdit*>(dialog->FindComponent(u"edText"));
    auto* cbColumn = dynamic_cast<ui::TComboBox*>(dialog->FindComponent(u"cbColumn"));
    EXPECT_TRUE(edText && cbColumn) << "the dialog's text and column controls";
    if (!edText || !cbColumn) return 0;
    EXPECT_EQ(U8(edText->Text()), "");
    EXPECT_EQ(cbColumn->ItemIndex(), 0) << "all columns";
    EXPECT_EQ(grid->SelectionDrawParams.SelectionStyle, grid::gsdsClassicEh);
    EXPECT_EQ(grid->Style()->SelectionInactiveColor, ui::clHighlight);
    os::sim::SetKeyDown(os::vkControl, false);  // the user lets go of Ctrl+F
    os::sim::TypeText(u"two");
    os::sim::PressKey(os::vkReturn);
    os::sim::PressKey(os::vkEscape);
    return 0;
  });
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    f->ZQuery1->First();
    grid->SetFocus();
    os::sim::PressKey(os::vkF, os::kCtrl);
    ASSERT_EQ(dialogs.size(), static_cast<std::size_t>(run + 1));
    EXPECT_EQ(f->ZQuery1->RecNo(), 2) << "the record found is current";
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(grid::DBGridEhFindDialog, nullptr);
    EXPECT_EQ(ui::Screen->FormCount(), forms) << "no find dialog outlives its run";
    EXPECT_EQ(grid->SelectionDrawParams.SelectionStyle, grid::gsdsGridThemedEh);
    EXPECT_EQ(grid->Style()->SelectionInactiveColor, inactive);
    EXPECT_EQ(Posted(), std::vector<unsigned>{}) << "neither Ctrl+F nor the dialog's Esc";
  }
  EXPECT_NE(dialogs[0], dialogs[1]);
}

TEST_F(Keys, AFailingFindDialogLeavesTheGridAsItWas) {
  auto* grid = f->DBGrid;
  const auto style = grid->SelectionDrawParams.SelectionStyle;
  const ui::TColor inactive = grid->Style()->SelectionInactiveColor;
  const int forms = ui::Screen->FormCount();
  os::sim::SetModalHandler([](os::Handle) -> int { throw ui::EOutOfResources(u"No dialog today"); });
  grid->SetFocus();
  os::sim::PressKey(os::vkF, os::kCtrl);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Tarnwick Error|EOutOfResources\rNo dialog today"});
  EXPECT_EQ(grid->SelectionDrawParams.SelectionStyle, style);
  EXPECT_EQ(grid->Style()->SelectionInactiveColor, inactive);
  EXPECT_EQ(grid::DBGridEhFindDialog, nullptr);
  EXPECT_EQ(ui::Screen->FormCount(), forms);
}

TEST_F(Keys, CtrlFOutsideTheGridAndCtrlTDoNothingHere) {
  int modals = 0, menus = 0;
  os::sim::SetModalHandler([&](os::Handle) { ++modals; return 0; });
  os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall&) { ++menus; return -1; });
  for (ui::TWinControl* control : std::vector<ui::TWinControl*>{f->edQuery, f->comboTables}) {
    control->SetFocus();
    os::sim::PressKey(os::vkF, os::kCtrl);
  }
  EXPECT_EQ(modals, 0);
  // The filter row in the titles: Ctrl+T would drop down the focused column's list.
  f->DBGrid->STFilter().SetLocation(grid::stflInTitleFilterEh);
  f->DBGrid->STFilter().SetVisible(true);
  f->DBGrid->SetFocus();
  os::sim::PressKey(os::vkT, os::kCtrl);
  EXPECT_EQ(menus, 0);
  EXPECT_FALSE(f->DBGrid->FilterEditMode());
  EXPECT_EQ(Posted(), std::vector<unsigned>{});
}

TEST_F(Keys, TheLabelUnderlinesItselfUnderTheMouse) {
  auto* label = f->Label1;
  const auto underlined = [label] { return label->Font().Style().Contains(ui::fsUnderline); };
  ASSERT_FALSE(underlined());
  const os::Point inside{label->Left() + 2, label->Top() + 2};
  os::sim::MouseMove(f->Panel1->Handle(), inside);
  EXPECT_TRUE(underlined());
  EXPECT_FALSE(label->Font().Style().Contains(ui::fsBold));
  os::sim::MouseMove(f->Panel1->Handle(), os::Point{f->Panel1->Width() - 2, 2});
  EXPECT_FALSE(underlined());
}

}  // namespace
}  // namespace e2e
