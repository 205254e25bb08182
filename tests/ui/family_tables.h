// One expectation table per control family: what the model reports, in order, when a value is
// changed by code and when the user changes it. The same tables run against os/sim
// (tests/ui/families_test.cpp) and against os/win32 under Wine (tests/win/peers_test.cpp), so
// the simulated and the real controls cannot drift apart.
//
// A change made by code is silent, with the exceptions the class library keeps on purpose (an
// edit's OnChange runs for text set by code; opening a combo box's list by code runs OnDropDown
// as the user's opening does). A change made by the user notifies once, after the model holds
// the new value: every handler logs the value it reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "os/text.h"
#include "ui/comctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace familytest {

using ui::String;

// What the user does, as each platform's test drives its controls.
class User {
 public:
  virtual ~User() = default;
  // The left button goes down and up in the middle of the control.
  virtual void Click(ui::TWinControl* control) = 0;
  // The control takes the focus and the user types the characters.
  virtual void Type(ui::TWinControl* control, const String& text) = 0;
  // The control takes the focus and the user presses the key (down, its character, up).
  virtual void Key(ui::TWinControl* control, ui::Word vk) = 0;
  // The user picks a row of a list box with the mouse.
  virtual void Pick(ui::TListBox* list, int index) = 0;
  // The user clicks the tab at `index` (of the tabs shown) of a page control.
  virtual void PickPage(ui::TPageControl* pages, int index) = 0;
};

// The controls the tables run on, on a form of the test's, and the log of their events.
struct Board {
  ui::TEdit* edit;
  ui::TComboBox* combo;
  ui::TListBox* list;
  ui::TButton* button;
  ui::TGroupBox* group;
  ui::TCheckBox* check;
  ui::TRadioButton* radio1;
  ui::TRadioButton* radio2;
  ui::TMemo* memo;
  ui::TCustomRichEdit* rich;
  ui::TPageControl* pages;
  ui::TTabSheet* sheets[3];
  std::vector<std::string> log;

  void Note(const std::string& line) { log.push_back(line); }

  explicit Board(ui::TForm* form) {
    using namespace ui;
    auto place = [](TWinControl* c, TWinControl* parent, int left, int top, int width) {
      c->SetParent(parent);
      c->SetBounds(left, top, width, c->Height());
    };
    edit = new TEdit(form);
    place(edit, form, 8, 8, 160);
    combo = new TComboBox(form);
    combo->SetStyle(csDropDownList);
    place(combo, form, 8, 40, 160);
    list = new TListBox(form);
    place(list, form, 8, 76, 160);
    list->SetBounds(8, 76, 160, 90);
    list->SetItemHeight(17);
    button = new TButton(form);
    button->SetCaption(u"Push");
    place(button, form, 180, 8, 80);
    group = new TGroupBox(form);
    group->SetCaption(u"Group");
    place(group, form, 180, 40, 200);
    group->SetBounds(180, 40, 200, 110);
    check = new TCheckBox(form);
    check->SetCaption(u"&Check");
    place(check, group, 8, 20, 150);
    radio1 = new TRadioButton(form);
    radio1->SetCaption(u"One");
    place(radio1, group, 8, 44, 150);
    radio2 = new TRadioButton(form);
    radio2->SetCaption(u"Two");
    place(radio2, group, 8, 68, 150);
    memo = new TMemo(form);
    place(memo, form, 8, 172, 160);
    memo->SetHeight(56);
    rich = new TCustomRichEdit(form);
    place(rich, form, 180, 160, 200);
    rich->SetHeight(68);

    pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(8, 236, 300, 90);
    const char16_t* captions[] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < 3; ++i) {
      sheets[i] = new TTabSheet(form);
      sheets[i]->SetPageControl(pages);
      sheets[i]->SetCaption(captions[i]);
    }

    edit->OnChange = [this](TObject*) { Note("edit.OnChange text=" + U8(edit->Text())); };
    combo->OnChange = [this](TObject*) {
      Note("combo.OnChange index=" + std::to_string(combo->ItemIndex()) + " text=" + U8(combo->Text()));
    };
    combo->OnDropDown = [this](TObject*) { Note("combo.OnDropDown"); };
    combo->OnCloseUp = [this](TObject*) { Note("combo.OnCloseUp"); };
    list->OnClick = [this](TObject*) { Note("list.OnClick index=" + std::to_string(list->ItemIndex())); };
    button->OnClick = [this](TObject*) { Note("button.OnClick"); };
    group->OnClick = [this](TObject*) { Note("group.OnClick"); };
    check->OnClick = [this](TObject*) { Note("check.OnClick state=" + std::to_string(check->State())); };
    radio1->OnClick = [this](TObject*) { Note("radio1.OnClick " + Radios()); };
    radio2->OnClick = [this](TObject*) { Note("radio2.OnClick " + Radios()); };
    memo->OnChange = [this](TObject*) { Note("memo.OnChange text=" + Lines(memo->Text())); };
    rich->OnChange = [this](TObject*) { Note("rich.OnChange text=" + Lines(rich->Text())); };
    pages->OnChange = [this](TObject*) {
      Note("pages.OnChange active=" + std::to_string(pages->ActivePageIndex()));
    };
  }

  // A text of several lines on one line of the log: "|" for each CR LF.
  static std::string Lines(const String& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        out += "|";
        ++i;
      } else {
        out += U8(text.substr(i, 1));
      }
    }
    return out;
  }

  std::string Radios() const {
    return "radio1=" + std::to_string(radio1->Checked()) + " radio2=" + std::to_string(radio2->Checked());
  }

  static std::string U8(const String& s) { return os::StringToUtf8(s); }
};

struct Step {
  const char* what;
  std::function<void(Board&, User&)> act;
  std::vector<std::string> expected;
};

struct Table {
  const char* family;
  std::vector<Step> steps;
};

inline std::vector<Table> Tables() {
  using ui::TObject;
  return {
      {"edit",
       {
           {"text set by code (OnChange, as the class library's edit does)",
            [](Board& b, User&) { b.edit->SetText(u"abc"); },
            {"edit.OnChange text=abc"}},
           {"caret and limit set by code", [](Board& b, User&) {
              b.edit->SetSelStart(3);
              b.edit->SetMaxLength(4);
            }, {}},
           {"the user types at the caret", [](Board& b, User& u) { u.Type(b.edit, u"d"); },
            {"edit.OnChange text=abcd"}},
           {"the limit stops typing", [](Board& b, User& u) { u.Type(b.edit, u"e"); }, {}},
           {"read-only by code; the user's typing changes nothing", [](Board& b, User& u) {
              b.edit->SetMaxLength(0);
              b.edit->SetReadOnly(true);
              u.Type(b.edit, u"f");
              b.Note("text=" + Board::U8(b.edit->Text()));
              b.edit->SetReadOnly(false);
            }, {"text=abcd"}},
       }},
      {"list box",
       {
           {"items and selection set by code", [](Board& b, User&) {
              for (const char16_t* t : {u"ONE", u"TWO", u"THREE"}) b.list->Items()->Add(t);
              b.list->SetItemIndex(0);
            }, {}},
           {"the user picks a row", [](Board& b, User& u) { u.Pick(b.list, 2); }, {"list.OnClick index=2"}},
           {"the user moves up with the key", [](Board& b, User& u) { u.Key(b.list, os::vkUp); },
            {"list.OnClick index=1"}},
       }},
      {"combo box",
       {
           {"items and selection set by code", [](Board& b, User&) {
              for (const char16_t* t : {u"ALPHA", u"BETA", u"GAMMA"}) b.combo->Items()->Add(t);
              b.combo->SetItemIndex(0);
              b.Note("text=" + Board::U8(b.combo->Text()));
            }, {"text=ALPHA"}},
           {"the user moves down with the key", [](Board& b, User& u) { u.Key(b.combo, os::vkDown); },
            {"combo.OnChange index=1 text=BETA"}},
           {"the list opened and closed by code", [](Board& b, User&) {
              b.combo->SetDroppedDown(true);
              b.Note(std::string("dropped=") + (b.combo->DroppedDown() ? "1" : "0"));
              b.combo->SetDroppedDown(false);
            }, {"combo.OnDropDown", "dropped=1", "combo.OnCloseUp"}},
       }},
      {"button",
       {
           {"caption and default set by code", [](Board& b, User&) {
              b.button->SetCaption(u"Press");
              b.button->SetDefault(true);
            }, {}},
           {"the user clicks", [](Board& b, User& u) { u.Click(b.button); }, {"button.OnClick"}},
           {"the user presses Space", [](Board& b, User& u) { u.Key(b.button, os::vkSpace); },
            {"button.OnClick"}},
       }},
      {"memo",
       {
           {"lines added by code (OnChange for each, as for an edit)", [](Board& b, User&) {
              b.memo->Lines()->Add(u"one");
              b.memo->Lines()->Add(u"two");
            }, {"memo.OnChange text=one", "memo.OnChange text=one|two"}},
           {"the user types at the caret", [](Board& b, User& u) {
              b.memo->SetSelStart(0);
              u.Type(b.memo, u"x");
              b.Note("lines=" + std::to_string(b.memo->Lines()->Count()));
            }, {"memo.OnChange text=xone|two", "lines=2"}},
           {"read-only by code; the user's typing changes nothing", [](Board& b, User& u) {
              b.memo->SetReadOnly(true);
              u.Type(b.memo, u"y");
              b.Note("text=" + Board::Lines(b.memo->Text()));
            }, {"text=xone|two"}},
       }},
      {"rich edit",
       {
           {"text set by code", [](Board& b, User&) { b.rich->SetText(u"plain"); },
            {"rich.OnChange text=plain"}},
           {"select all by code, then the selection's length", [](Board& b, User&) {
              b.rich->SelectAll();
              b.Note("selLength=" + std::to_string(b.rich->SelLength()));
            }, {"selLength=5"}},
       }},
      {"check box, radio button, group box",
       {
           {"check box checked by code", [](Board& b, User&) {
              b.check->SetChecked(true);
              b.Note("state=" + std::to_string(b.check->State()));
            }, {"state=1"}},
           {"the user clicks the check box", [](Board& b, User& u) { u.Click(b.check); },
            {"check.OnClick state=0"}},
           {"the user presses Space on it", [](Board& b, User& u) { u.Key(b.check, os::vkSpace); },
            {"check.OnClick state=1"}},
           {"grayed allowed by code: the next press grays it", [](Board& b, User& u) {
              b.check->SetAllowGrayed(true);
              u.Click(b.check);
              u.Click(b.check);
            }, {"check.OnClick state=2", "check.OnClick state=0"}},
           {"radio buttons checked by code uncheck each other", [](Board& b, User&) {
              b.radio1->SetChecked(true);
              b.Note(b.Radios());
              b.radio2->SetChecked(true);
              b.Note(b.Radios());
            }, {"radio1=1 radio2=0", "radio1=0 radio2=1"}},
           {"the user clicks a radio button", [](Board& b, User& u) { u.Click(b.radio1); },
            {"radio1.OnClick radio1=1 radio2=0"}},
           {"the user clicks the checked one again", [](Board& b, User& u) { u.Click(b.radio1); },
            {"radio1.OnClick radio1=1 radio2=0"}},
           {"a group box's caption by code; a click is an ordinary control's click",
            [](Board& b, User& u) {
              b.group->SetCaption(u"Options");
              u.Click(b.group);
            }, {"group.OnClick"}},
       }},
      {"page control",
       {
           {"the active page set by code", [](Board& b, User&) {
              b.pages->SetActivePage(b.sheets[1]);
              b.Note("active=" + std::to_string(b.pages->ActivePageIndex()));
            }, {"active=1"}},
           {"the user clicks a tab", [](Board& b, User& u) { u.PickPage(b.pages, 2); },
            {"pages.OnChange active=2"}},
           {"the user clicks the tab of the active page", [](Board& b, User& u) { u.PickPage(b.pages, 2); },
            {}},
           {"the user presses the left arrow", [](Board& b, User& u) { u.Key(b.pages, os::vkLeft); },
            {"pages.OnChange active=1"}},
           {"a tab hidden by code: the tabs after it move up", [](Board& b, User& u) {
              b.sheets[1]->SetTabVisible(false);
              u.PickPage(b.pages, 1);
            }, {"pages.OnChange active=2"}},
           {"Ctrl+Tab goes round the tabs shown", [](Board& b, User&) {
              b.pages->SelectNextPage(true);
            }, {"pages.OnChange active=0"}},
       }},
  };
}

// Runs every table on the board; the mismatches, each with the expected and the actual
// sequence, or an empty text when the platform did as the tables say.
inline std::string Run(Board& board, User& user) {
  std::string out;
  for (const Table& table : Tables()) {
    for (const Step& step : table.steps) {
      board.log.clear();
      step.act(board, user);
      if (board.log == step.expected) continue;
      out += std::string(table.family) + ": " + step.what + "\n  expected:\n";
      for (const auto& line : step.expected) out += "    " + line + "\n";
      if (step.expected.empty()) out += "    (nothing)\n";
      out += "  actual:\n";
      for (const auto& line : board.log) out += "    " + line + "\n";
      if (board.log.empty()) out += "    (nothing)\n";
    }
  }
  return out;
}

}  // namespace familytest
