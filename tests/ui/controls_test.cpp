// Controls: silent changes by code against notified changes by the user (combo box, list box,
// edit), the drop-down hooks, the label's mouse events and cursor, pop-up menus, and the window
// mirroring the model's state.
#include <map>

#include "os/sim_sequence.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

class ControlsTest : public UiTest {
 protected:
  TMainLike* MainWindow() {
    auto* form = Keep(new TMainLike(Host()));
    form->Handle();
    form->Show();
    return form;
  }
};

// A combo box whose list is widened before it drops down, as a later feature of the viewer does.
class TWideningCombo : public TComboBox {
 public:
  using TComboBox::TComboBox;
  std::vector<std::string>* log = nullptr;

 protected:
  void AdjustDropDown() override {
    log->push_back("adjust(dropped=" + std::to_string(DroppedDown()) + ")");
    SetDroppedWidth(400);
  }
};

TEST_F(ControlsTest, ComboBoxIsSilentByCodeAndNotifiesAUserPick) {
  TMainLike* form = MainWindow();
  std::vector<std::string> log;
  auto* combo = new TWideningCombo(form);
  combo->log = &log;
  combo->SetParent(form->Panel1);
  combo->SetStyle(csDropDownList);
  combo->OnChange = [&](TObject*) {
    log.push_back("change(" + std::to_string(combo->ItemIndex()) + "," + U8(combo->Text()) +
                  ",dropped=" + std::to_string(combo->DroppedDown()) + ")");
  };
  combo->OnDropDown = [&](TObject*) { log.push_back("dropdown"); };
  combo->OnCloseUp = [&](TObject*) { log.push_back("closeup"); };
  combo->Items()->Add(u"CUSTOMER");
  combo->Items()->Add(u"EMPLOYEE");
  combo->Items()->Add(u"SALES");
  const os::Handle h = combo->Handle();

  // By code: no notification, but the window shows it.
  combo->SetItemIndex(1);
  EXPECT_EQ(U8(combo->Text()), "EMPLOYEE");
  EXPECT_EQ(os::sim::ListOf(h).itemIndex, 1);
  EXPECT_EQ(U8(os::sim::State(h).text), "EMPLOYEE");
  combo->SetText(u"SALES");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_TRUE(log.empty()) << log.front();

  // The user picks an item from the list: the list drops (widened first), closes, and OnChange
  // reads the new item.
  os::sim::PickItem(h, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "adjust(dropped=0)", "closeup", "change(0,CUSTOMER,dropped=0)"}));
  EXPECT_EQ(os::sim::ListOf(h).droppedWidth, 400);
  EXPECT_EQ(combo->ItemIndex(), 0);

  // Keys: Down picks the next item; with the list dropped, Esc only closes it.
  log.clear();
  combo->SetFocus();
  os::sim::PressKey(os::vkDown);
  EXPECT_EQ(log, (std::vector<std::string>{"change(1,EMPLOYEE,dropped=0)"}));
  log.clear();
  os::sim::PressKey(115);  // F4 opens the list
  EXPECT_TRUE(combo->DroppedDown());
  os::sim::PressKey(os::vkEscape);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "adjust(dropped=0)", "closeup"}));
  // Opening by code runs the same hooks as the user's opening.
  log.clear();
  combo->SetDroppedDown(true);
  EXPECT_TRUE(combo->DroppedDown());
  combo->SetDroppedDown(false);
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "adjust(dropped=0)", "closeup"}));
  // Clearing the items clears the selection, silently.
  log.clear();
  combo->Items()->Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(U8(combo->Text()), "");
  EXPECT_TRUE(os::sim::ListOf(h).items.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(ControlsTest, ListBoxIsSilentByCodeAndClicksOnAUserPick) {
  TMainLike* form = MainWindow();
  TListBox* list = form->lbxTables;
  list->SetVisible(true);
  std::vector<int> clicks;
  list->OnClick = [&](TObject*) { clicks.push_back(list->ItemIndex()); };
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) list->Items()->Add(name);
  list->SetItemIndex(2);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(os::sim::ListOf(list->Handle()).itemIndex, 2);
  os::sim::PickItem(list->Handle(), 1);
  os::sim::Click(list->Handle(), os::Point{5, 3 * 17 + 2});  // the fourth row
  EXPECT_TRUE(list->Focused());
  os::sim::PressKey(os::vkUp);
  os::sim::PressKey(os::vkHome);
  os::sim::PressKey(os::vkHome);  // no change: no click
  EXPECT_EQ(clicks, (std::vector<int>{1, 3, 2, 0}));
}

TEST_F(ControlsTest, EditNotifiesEveryChangeOfItsText) {
  TMainLike* form = MainWindow();
  TEdit* edit = form->edQuery;
  std::vector<std::string> changes;
  edit->OnChange = [&](TObject*) { changes.push_back(U8(edit->Text())); };
  edit->SetText(u"select");  // the same text: nothing
  edit->SetText(u"");
  edit->SetFocus();
  os::sim::TypeText(u"ab");
  os::sim::PressKey(os::vkBack);
  EXPECT_EQ(changes, (std::vector<std::string>{"", "a", "ab", "a"}));
  EXPECT_EQ(edit->SelStart(), 1);
  edit->SetReadOnly(true);
  os::sim::TypeText(u"z");
  EXPECT_EQ(U8(edit->Text()), "a") << "a read-only edit takes no typing";
}

TEST_F(ControlsTest, LabelUnderlinesOnMouseEnterAndShowsItsCursor) {
  TMainLike* form = MainWindow();
  TLabel* label = form->Label1;
  std::vector<std::string> events;
  label->OnMouseEnter = [&](TObject* s) {
    events.push_back("enter");
    auto* l = static_cast<TLabel*>(s);
    l->Font().SetStyle(l->Font().Style() + TFontStyles{fsUnderline});
  };
  label->OnMouseLeave = [&](TObject* s) {
    events.push_back("leave");
    auto* l = static_cast<TLabel*>(s);
    l->Font().SetStyle(l->Font().Style() - TFontStyles{fsUnderline});
  };
  label->OnClick = [&](TObject*) { events.push_back("click"); };
  const os::Handle bar = form->Panel1->Handle();
  const os::Point onLabel = CentreOn(label);
  const os::Point beside{label->Left() - 10, 10};

  EXPECT_EQ(os::sim::CursorAt(bar, onLabel), os::Cursor::HandPoint);
  EXPECT_EQ(os::sim::CursorAt(bar, beside), os::Cursor::Default);
  os::sim::MouseMove(bar, beside);
  os::sim::MouseMove(bar, onLabel);
  EXPECT_TRUE(label->Font().Style().Contains(fsUnderline));
  EXPECT_FALSE(label->ParentFont()) << "its own font now";
  os::sim::Click(bar, onLabel);
  os::sim::MouseMove(bar, beside);
  EXPECT_FALSE(label->Font().Style().Contains(fsUnderline));
  os::sim::MouseMove(bar, onLabel);
  os::sim::MouseMove(0, os::Point{});  // away from every window
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "click", "leave", "enter", "leave"}));
  // The screen cursor wins over the control's while it is set.
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(os::sim::CursorAt(bar, onLabel), os::Cursor::HourGlass);
  Screen->SetCursor(crDefault);
}

TEST_F(ControlsTest, ScreenCursorGoesToThePlatformOncePerChange) {
  os::sim::ClearEvents();
  Screen->SetCursor(crHourGlass);
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::HourGlass);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(os::sim::CursorChangeCount(), 2);
  EXPECT_TRUE(simtest::SameEvents({os::sim::CursorChange(os::Cursor::HourGlass), os::sim::CursorChange(os::Cursor::Default)},
                                  simtest::EventsOf({os::sim::EventKind::Cursor})));
}

class PopupMenuTest : public ControlsTest {
 protected:
  TMainLike* form = nullptr;
  std::map<std::string, TMenuItem*> items;
  std::vector<std::string> log;
  void SetUp() override {
    ControlsTest::SetUp();
    form = MainWindow();
    auto add = [&](const char* name, const char16_t* caption, bool visible = true) {
      auto* item = new TMenuItem(form);
      item->SetName(os::Utf8ToString(name));
      item->SetCaption(caption);
      item->SetVisible(visible);
      item->OnClick = [this, name](TObject*) { log.push_back(std::string("click ") + name); };
      form->PopupMenu1->Items()->Add(item);
      items[name] = item;
    };
    add("mnFilterCancel", u"- Cancel Dataset Filter -");
    add("N4", u"-");
    add("mnColumnsFitText", u"Column Width to Text Width");
    add("mnCopyToClipboard", u"Copy to Clipboard");
    add("N2", u"-");
    add("mnClose", u"Close", false);
    form->PopupMenu1->OnPopup = [this](TObject* sender) {
      auto* menu = static_cast<TPopupMenu*>(sender);
      log.push_back("popup");
      items["mnClose"]->SetVisible(menu->PopupComponent() != nullptr);
      items["mnCopyToClipboard"]->SetVisible(menu->PopupComponent() == form->DBGrid);
      items["mnFilterCancel"]->SetVisible(false);
    };
  }
};

TEST_F(PopupMenuTest, OpensOnARightClickWithItsItemsRecomputed) {
  std::vector<std::string> shown;
  os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
    for (const auto& e : call.entries) shown.push_back(e.separator ? "-" : U8(e.caption));
    EXPECT_EQ(call.at, form->DBGrid->ClientToScreen(TPoint{30, 40}));
    return 1;  // the second entry shown
  });
  os::sim::RightClick(form->DBGrid->Handle(), os::Point{30, 40});
  // OnPopup ran first; the first separator fell away; each caption has an access letter.
  EXPECT_EQ(shown, (std::vector<std::string>{"&Column Width to Text Width", "Copy &to Clipboard", "-", "C&lose"}));
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "click mnCopyToClipboard"}));
  EXPECT_EQ(form->PopupMenu1->PopupComponent(), form->DBGrid);
  EXPECT_EQ(U8(items["mnCopyToClipboard"]->Caption()), "Copy to Clipboard") << "the caption itself stays";
}

TEST_F(PopupMenuTest, OpenedFromCodeWithoutAControlAndCancelled) {
  os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
    std::vector<std::string> shown;
    for (const auto& e : call.entries) shown.push_back(e.separator ? "-" : U8(e.caption));
    EXPECT_EQ(shown, std::vector<std::string>{"&Column Width to Text Width"});
    return -1;
  });
  form->PopupMenu1->SetPopupComponent(nullptr);
  const TPoint at = form->Label1->ClientToScreen(TPoint{0, form->Label1->Height()});
  form->PopupMenu1->Popup(at.x, at.y);
  EXPECT_EQ(log, std::vector<std::string>{"popup"});
  // On the status line: "Close" but no "Copy to Clipboard".
  os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
    EXPECT_EQ(call.entries.size(), 3u);
    EXPECT_EQ(U8(call.entries.back().caption), "C&lose");
    return static_cast<int>(call.entries.size()) - 1;
  });
  os::sim::RightClick(form->panInfo->Handle(), os::Point{5, 5});
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "popup", "click mnClose"}));
}

// Access letters: each item's own, preferring a word's first letter; an item whose letters are
// all taken gets one when an earlier item can move to another of its letters; letters given
// with "&" stay; separators and items with no free letter go without.
TEST(AccessLetters, EveryItemGetsALetterOfItsOwnWhenTheCaptionsAllowIt) {
  struct Case {
    std::vector<std::u16string> captions;
    std::vector<std::string> shown;
  } cases[] = {
      {{u"Copy", u"Close"}, {"&Copy", "C&lose"}},
      {{u"Open File", u"Of"}, {"&Open File", "O&f"}},
      // Taking the first free letter in turn would leave "A" without one.
      {{u"Ab", u"A"}, {"A&b", "&A"}},
      {{u"Cut", u"Copy", u"Close", u"Clear", u"C"}, {"C&ut", "C&opy", "C&lose", "Cl&ear", "&C"}},
      {{u"&Save", u"Send", u"S"}, {"&Save", "S&end", "S"}},
      {{u"A", u"A", u"Ab"}, {"&A", "A", "A&b"}},
      {{u"Copy", u"-", u"...", u"Copy"}, {"&Copy", "-", "...", "C&opy"}},
  };
  for (const Case& c : cases) {
    TPopupMenu menu(nullptr);
    std::string trace;
    for (const auto& caption : c.captions) {
      auto* item = new TMenuItem(&menu);
      item->SetCaption(caption);
      menu.Items()->Add(item);
      trace += U8(caption) + "|";
    }
    SCOPED_TRACE(trace);
    std::vector<std::string> shown;
    for (const auto& e : menu.Entries()) shown.push_back(e.separator ? "-" : U8(e.caption));
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(ControlsTest, WindowMirrorsTheModelAndIsMadeAgainWithTheSameState) {
  TMainLike* form = MainWindow();
  TEdit* edit = form->edQuery;
  edit->SetMaxLength(10);
  edit->SetReadOnly(true);
  edit->SetText(u"select 1");
  // The user selects the last character: the window knows, the model asks it.
  edit->SetFocus();
  os::sim::PressKey(os::vkEnd);
  os::sim::PressKey(os::vkLeft, os::kShift);
  EXPECT_EQ(edit->SelStart(), 7);
  EXPECT_EQ(edit->SelLength(), 1);
  form->comboTables->Items()->Add(u"T1");
  form->comboTables->SetItemIndex(0);
  const os::Handle before = edit->Handle();
  // The windows are made again (as a style change would): every value comes back from the model.
  form->ScrollBox1->SetBorderStyle(bsSingle);
  const os::Handle after = edit->Handle();
  EXPECT_NE(after, before);
  EXPECT_FALSE(os::IsWindow(before));
  const auto state = os::sim::State(after);
  const auto field = os::sim::EditOf(after);
  EXPECT_EQ(U8(state.text), "select 1");
  EXPECT_EQ(field.maxLength, 10);
  EXPECT_TRUE(field.readOnly);
  EXPECT_EQ(field.selStart, 7);
  EXPECT_EQ(field.selLength, 1);
  EXPECT_EQ(Str(state.bounds), Str(edit->BoundsRect()));
  EXPECT_EQ(os::sim::ListOf(form->comboTables->Handle()).itemIndex, 0);
  EXPECT_EQ(os::GetParent(after), form->Panel1->Handle());
  EXPECT_EQ(FindControl(after), edit);
  EXPECT_EQ(FindControl(before), nullptr);
  EXPECT_TRUE(os::sim::State(form->btQuery->Handle()).doubleBuffered);
}

TEST_F(ControlsTest, DoubleClickAndWheelReachTheControl) {
  TMainLike* form = MainWindow();
  std::vector<std::string> events;
  TGridStandIn* grid = form->DBGrid;
  grid->OnClick = [&](TObject*) { events.push_back("click"); };
  grid->OnDblClick = [&](TObject*) { events.push_back("dblclick"); };
  grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int x, int y) {
    events.push_back(std::string("down") + (shift.Contains(ssDouble) ? "(double)" : "") + " " +
                     std::to_string(x) + "," + std::to_string(y));
  };
  grid->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
    events.push_back("wheel " + std::to_string(delta));
    handled = true;
  };
  os::sim::DoubleClick(grid->Handle(), os::Point{10, 20});
  os::sim::MouseWheel(grid->Handle(), -120, os::Point{10, 20});
  EXPECT_EQ(events, (std::vector<std::string>{"down 10,20", "click", "dblclick", "down(double) 10,20", "wheel -120"}));
  EXPECT_TRUE(grid->Focused()) << "the grid took the focus on its mouse-down";
}

TEST_F(ControlsTest, CustomControlPaintsThroughItsCanvas) {
  TMainLike* form = MainWindow();
  auto canvas = os::sim::Paint(form->DBGrid->Handle());
  ASSERT_EQ(form->DBGrid->painted.size(), 1u);
  EXPECT_EQ(canvas->Pixel(0, 0), clBlack);
  EXPECT_EQ(canvas->Pixel(form->DBGrid->Width() - 1, 0), clBlack);
  EXPECT_EQ(canvas->Pixel(5, 5), clWindow) << "the background in the control's colour";
  EXPECT_EQ(canvas->Width(), form->DBGrid->Width());
  const int before = os::sim::State(form->DBGrid->Handle()).invalidations;
  form->DBGrid->Invalidate();
  EXPECT_EQ(os::sim::State(form->DBGrid->Handle()).invalidations, before + 1);
}

}  // namespace
}  // namespace uitest
