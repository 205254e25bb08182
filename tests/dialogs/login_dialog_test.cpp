// The login dialog on the simulated desktop: its layout at the design density and scaled, the
// focus rule, the keyboard and mouse answers a user gives it, what the caller gets back, the
// typing limit, non-ASCII text, the shortened database name, the label width rule on showing,
// and that it is freed and passes errors on.
#include <algorithm>
#include <memory>

#include "dialogs/login_fixture.h"
#include "ui/forms.h"

namespace logintest {
namespace {

using namespace ui;

// Formats a control's bounds as "left,top widthxheight", the same form as Placed::box, so a whole
// layout can be compared as strings.
std::string Box(const TControl* c) {
  return std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " + std::to_string(c->Width()) + "x" +
         std::to_string(c->Height());
}

struct Placed {
  const char* name;
  std::string parent;
  std::string box;  // "left,top widthxheight"
};

std::string ParentName(const TControl* c) {
  // A control without a parent reports "(none)".
  return c->Parent() ? U8(c->Parent()->Name()) : std::string("(none)");
}

void ExpectLayout(const LoginForm* d, const std::vector<Placed>& expected) {
  for (const Placed& p : expected) {
    // Controls are found by component name on the dialog's form; ASSERT_NE leaves ExpectLayout at
    // the first missing name, before the null pointer is used.
    auto* c = dynamic_cast<TControl*>(d->form->FindComponent(W(p.name)));
    ASSERT_NE(c, nullptr) << p.name;
    EXPECT_EQ(ParentName(c), p.parent) << p.name;
    EXPECT_EQ(Box(c), p.box) << p.name;
  }
}

class LoginLayout : public LoginDialogTest {
 protected:
  // Shows the dialog as the data layer does (a user name preset, so the password field is the
  // active control) and runs `look` while it is up.
  void WhileUp(std::function<void(LoginForm*)> look) {
    int shown = 0;
    // The answer callback runs while the dialog is modal; as the cases in this file use it, a
    // nonzero return closes the dialog with that result, while 0 leaves the ending to the keys or
    // clicks it sent.
    Answer([&](LoginForm* d) {
      ++shown;
      look(d);
      return mrCancel;
    });
    String user = u"SYSDBA", password = u"pw";
    // ShowLoginDialog takes the database name and the preset user name and password, and hands the
    // strings back through the two references.
    dialogs::ShowLoginDialog(u"", user, password);
    EXPECT_EQ(shown, 1);
  }
};

// These values are the design at 120 DPI; with a user name preset, the password field starts with
// the focus.
TEST_F(LoginLayout, ControlsStandWhereTheDesignPutsThemAt120Dpi) {
  WhileUp([](LoginForm* d) {
    EXPECT_EQ(U8(d->form->Name()), "TwkLoginDialog");
    EXPECT_EQ(U8(d->form->Caption()), "Tarnwick Database Login");
    EXPECT_EQ(d->form->BorderStyle(), bsDialog);
    EXPECT_EQ(d->form->Position(), poScreenCenter);
    EXPECT_EQ(d->form->ClientWidth(), 367);
    EXPECT_EQ(d->form->ClientHeight(), 181);
    EXPECT_EQ(d->form->Color(), clBtnFace);
    EXPECT_EQ(U8(d->form->Font().Name()), "Tahoma");
    EXPECT_EQ(d->form->Font().Height(), -14);
    EXPECT_EQ(d->form->ActiveControl(), d->Password);
    // Panel1 is aligned to the bottom of Panel inside its bevels: 120 - 80 - 2 = 38 from the top,
    // and 348 - 2 * 2 = 344 wide. The labels are 7 pixels a visible character, and the accelerator
    // ampersand is not drawn: "&User Name:" has 10 characters, giving 70.
    ExpectLayout(d, {
                              {"OKButton", "TwkLoginDialog", "166,141 93x31"},
                              {"CancelButton", "TwkLoginDialog", "266,141 92x31"},
                              {"Panel", "TwkLoginDialog", "10,9 348x120"},
                              {"Label3", "Panel", "12,7 63x17"},  // "Database:", 9 characters of 7 pixels
                              {"DatabaseName", "Panel", "82,7 253x16"},
                              {"Bevel", "Panel", "1,30 347x2"},
                              {"Panel1", "Panel", "2,38 344x80"},  // the bottom of the panel, inside its bevels
                              {"Label1", "Panel1", "10,10 70x17"},
                              {"Label2", "Panel1", "10,44 63x17"},
                              {"UserName", "Panel1", "124,6 209x25"},
                              {"Password", "Panel1", "124,41 209x25"},
                          });

    EXPECT_EQ(U8(d->OKButton->Caption()), "&OK");
    EXPECT_TRUE(d->OKButton->Default());
    EXPECT_FALSE(d->OKButton->Cancel());
    EXPECT_EQ(d->OKButton->ModalResult(), mrOk);
    EXPECT_EQ(U8(d->CancelButton->Caption()), "Cancel");
    EXPECT_FALSE(d->CancelButton->Default());
    EXPECT_TRUE(d->CancelButton->Cancel());
    EXPECT_EQ(d->CancelButton->ModalResult(), mrCancel);
    // Tab orders count within each parent: OK, Cancel and Panel at the top level, Panel1 inside
    // Panel, and the two edits inside Panel1.
    EXPECT_EQ(d->OKButton->TabOrder(), 0);
    EXPECT_EQ(d->CancelButton->TabOrder(), 1);
    EXPECT_EQ(d->Panel->TabOrder(), 2);
    EXPECT_EQ(d->Panel1->TabOrder(), 0);
    EXPECT_EQ(d->UserName->TabOrder(), 0);
    EXPECT_EQ(d->Password->TabOrder(), 1);

    EXPECT_EQ(d->Panel->BevelInner(), bvRaised);
    EXPECT_EQ(d->Panel->BevelOuter(), bvLowered);
    EXPECT_EQ(d->Panel1->Align(), alBottom);
    EXPECT_EQ(d->Panel1->BevelInner(), bvNone);
    EXPECT_EQ(d->Panel1->BevelOuter(), bvNone);
    EXPECT_EQ(d->Bevel->Shape(), bsTopLine);

    EXPECT_EQ(U8(d->Label3->Caption()), "Database:");
    EXPECT_EQ(U8(d->Label1->Caption()), "&User Name:");
    EXPECT_EQ(d->Label1->FocusControl(), d->UserName);
    EXPECT_EQ(U8(d->Label2->Caption()), "&Password:");
    EXPECT_EQ(d->Label2->FocusControl(), d->Password);
    EXPECT_EQ(U8(d->DatabaseName->Caption()), "");
    EXPECT_FALSE(d->DatabaseName->AutoSize());
    EXPECT_EQ(d->DatabaseName->Anchors(), (TAnchors{akLeft, akTop, akRight}));
    EXPECT_EQ(d->DatabaseName->EllipsisPosition(), epPathEllipsis);

    // Both edits stop typing at 31 characters, and only the password masks its text with '*'.
    EXPECT_EQ(d->UserName->MaxLength(), 31);
    EXPECT_EQ(d->UserName->PasswordChar(), 0);
    EXPECT_EQ(d->Password->MaxLength(), 31);
    EXPECT_EQ(d->Password->PasswordChar(), u'*');
  });
}

TEST_F(LoginLayout, ScaledToA96DpiScreen) {
  // From 120 to 96 DPI every measure is scaled by 0.8 and rounded: a client width of 367 becomes
  // 293.6, shown as 294; a height of 181 becomes 145; font height -14 becomes -11.
  os::sim::SetScreenDpi(96);
  WhileUp([](LoginForm* d) {
    EXPECT_EQ(d->form->ClientWidth(), 294);
    EXPECT_EQ(d->form->ClientHeight(), 145);
    EXPECT_EQ(d->form->Font().Height(), -11);
    EXPECT_EQ(d->UserName->Font().Height(), -11);
    // Every edge scaled by 96/120, rounded; labels and edits size themselves to the smaller font
    // (6-pixel characters, 13-pixel lines, an edit 8 pixels more); Panel1 sits at the bottom of
    // the scaled panel again.
    ExpectLayout(d, {
                              {"OKButton", "TwkLoginDialog", "133,113 74x25"},
                              {"CancelButton", "TwkLoginDialog", "213,113 73x25"},
                              {"Panel", "TwkLoginDialog", "8,7 278x96"},
                              {"Label3", "Panel", "10,6 54x13"},
                              {"DatabaseName", "Panel", "66,6 202x12"},
                              {"Bevel", "Panel", "1,24 277x2"},
                              {"Panel1", "Panel", "2,30 274x64"},
                              {"Label1", "Panel1", "8,8 60x13"},
                              {"Label2", "Panel1", "8,35 54x13"},
                              {"UserName", "Panel1", "99,5 167x21"},
                              {"Password", "Panel1", "99,33 167x21"},
                          });
  });
}

TEST_F(LoginLayout, ShownCentredOnTheScreenWithItsCaption) {
  struct Case {
    int width, height, dpi;
  };
  for (const Case& c : {Case{1920, 1080, 120}, Case{1024, 768, 96}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Reset clears the simulated desktop, so each case's screen size and DPI start without the
    // previous case's settings.
    os::sim::Reset();
    os::sim::SetScreenSize(c.width, c.height);
    os::sim::SetScreenDpi(c.dpi);
    os::sim::WindowState form;
    Answer([&](LoginForm* d) {
      form = os::sim::State(d->Handle());
      return mrCancel;
    });
    String user = u"SYSDBA", password = u"pw";
    EXPECT_FALSE(dialogs::ShowLoginDialog(u"C:\\x.fdb", user, password));
    EXPECT_EQ(U8(form.text), "Tarnwick Database Login");
    EXPECT_EQ(U8(form.family), "form");
    const int w = form.bounds.right - form.bounds.left, h = form.bounds.bottom - form.bounds.top;
    // Centring uses integer division of the space left over, checked both on a large 120-DPI
    // screen and on a small 96-DPI one.
    EXPECT_EQ(form.bounds.left, (c.width - w) / 2) << "window width " << w;
    EXPECT_EQ(form.bounds.top, (c.height - h) / 2) << "window height " << h;
  }
}

TEST_F(LoginLayout, TabVisitsTheFieldsThenTheButtons) {
  std::vector<std::string> visited;
  // With both fields empty the focus starts in UserName. Tab goes through the fields, then the
  // buttons, then wraps back to the fields, because the panel comes after the buttons in the
  // top-level tab order; Shift+Tab steps back to Cancel.
  Answer([&](LoginForm* d) {
    for (int i = 0; i < 4; ++i) {
      os::sim::PressKey(os::vkTab);
      visited.push_back(FocusName(d));
    }
    os::sim::PressKey(os::vkTab, os::kShift);
    visited.push_back(FocusName(d));
    return mrCancel;
  });
  String user, password;
  dialogs::ShowLoginDialog(u"x.fdb", user, password);
  EXPECT_EQ(seen.focus, "UserName");
  EXPECT_EQ(visited, (std::vector<std::string>{"Password", "OKButton", "CancelButton", "UserName", "CancelButton"}));
}

// --- The user's answers --------------------------------------------------------------------------

struct AnswerCase {
  // name labels the case in the trace, act plays the user's part while the dialog is up, and
  // result and the two After strings are what the caller must get back.
  const char* name;
  String user, password;  // presets
  std::function<int(LoginForm*)> act;
  std::string focus;  // where the focus was when the dialog came up
  bool result;
  String userAfter, passwordAfter;
};

TEST_F(LoginDialogTest, AnsweredWithKeysAndClicks) {
  using namespace os::sim;
  // The starting focus depends on the presets: UserName when the user name is empty, Password when
  // it is set.
  const AnswerCase cases[] = {
      {"empty presets: user name, Tab, password, Enter", u"", u"",
       [](LoginForm*) {
         TypeText(u"alice");
         PressKey(os::vkTab);
         TypeText(u"s3cret");
         PressKey(os::vkReturn);
         return 0;
       },
       "UserName", true, u"alice", u"s3cret"},
      {"Enter in the user name field confirms", u"", u"old",
       [](LoginForm*) {
         // OK is the default button, so Enter in either edit confirms; the untouched preset
         // password "old" comes back unchanged.
         TypeText(u"bob");
         PressKey(os::vkReturn);
         return 0;
       },
       "UserName", true, u"bob", u"old"},
      {"typing replaces the preset password; Enter", u"SYSDBA", u"plumcider",
       [](LoginForm*) {
         TypeText(u"right");
         PressKey(os::vkReturn);
         return 0;
       },
       "Password", true, u"SYSDBA", u"right"},
      {"Alt+U and Alt+P reach the fields, Alt+O confirms", u"SYSDBA", u"plumcider",
       [](LoginForm* d) {
         // Alt with a label's underlined letter focuses that label's FocusControl; Alt+O is the
         // accelerator of "&OK".
         PressKey('U', os::kAlt);
         EXPECT_EQ(FocusName(d), "UserName");
         TypeText(u"carol");
         PressKey('P', os::kAlt);
         EXPECT_EQ(FocusName(d), "Password");
         TypeText(u"pw");
         PressKey('O', os::kAlt);
         return 0;
       },
       "Password", true, u"carol", u"pw"},
      {"both fields emptied, OK clicked", u"SYSDBA", u"plumcider",
       [](LoginForm* d) {
         PressKey(os::vkBack);  // the selected preset goes
         PressKey(os::vkTab, os::kShift);
         // Shift+Tab enters the user name with its text selected, so Delete empties it too.
         PressKey(os::vkDelete);
         Click(d->OKButton->Handle());
         return 0;
       },
       "Password", true, u"", u""},
      {"edited, then Esc", u"SYSDBA", u"plumcider",
       [](LoginForm*) {
         TypeText(u"typed");
         PressKey(os::vkTab, os::kShift);
         TypeText(u"someone");
         // Cancel is the cancel button, so Esc cancels; on a false result the caller's strings
         // keep their presets, whatever was typed.
         PressKey(os::vkEscape);
         return 0;
       },
       "Password", false, u"SYSDBA", u"plumcider"},
      {"edited, then Cancel clicked", u"", u"",
       [](LoginForm* d) {
         TypeText(u"someone");
         PressKey(os::vkTab);
         TypeText(u"typed");
         Click(d->CancelButton->Handle());
         return 0;
       },
       "UserName", false, u"", u""},
      {"Enter on the focused Cancel button cancels", u"SYSDBA", u"pw",
       [](LoginForm*) {
         TypeText(u"typed");
         // Two Tabs move from the password to OK and then to Cancel; Enter presses the focused
         // button, not the default one.
         PressKey(os::vkTab);
         PressKey(os::vkTab);
         PressKey(os::vkReturn);
         return 0;
       },
       "Password", false, u"SYSDBA", u"pw"},
      {"closed with its close box", u"SYSDBA", u"pw",
       [](LoginForm*) {
         TypeText(u"typed");
         return 0;  // nothing ended it: the desktop closes it as the close box does
       },
       "Password", false, u"SYSDBA", u"pw"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(c.act);
    String user = c.user, password = c.password;
    // Through the installed hook, as the data layer calls it.
    const bool result = data::LoginDialogProc(u"C:\\db\\employee.fdb", user, password);
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(U8(seen.databaseName), "C:\\db\\employee.fdb");
    EXPECT_EQ(U8(seen.user), U8(c.user));
    EXPECT_EQ(U8(seen.password), U8(c.password));
    // The password field on screen shows one '*' for each preset character and never the text
    // itself.
    EXPECT_EQ(U8(seen.passwordShown), std::string(c.password.size(), '*'));
    EXPECT_EQ(seen.focus, c.focus);
    // The field that has the focus has its text selected, ready to be typed over.
    EXPECT_EQ(seen.selStart, 0);
    // The field with the focus starts with all of its text selected, from 0 to its full length, so
    // typing replaces it.
    EXPECT_EQ(seen.selLength, static_cast<int>((c.focus == "UserName" ? c.user : c.password).size()));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(U8(user), U8(c.userAfter));
    EXPECT_EQ(U8(password), U8(c.passwordAfter));
  }
}

TEST_F(LoginDialogTest, TypingStopsAt31CharactersButAPresetIsNotCut) {
  // Forty characters are typed into each field and only the first 31 are kept.
  const String forty(40, u'a');
  // Typed: each field takes 31 characters.
  Answer([&](LoginForm*) {
    os::sim::TypeText(forty);
    os::sim::PressKey(os::vkTab);
    os::sim::TypeText(String(40, u'b'));
    os::sim::PressKey(os::vkReturn);
    return 0;
  });
  String user, password;
  EXPECT_TRUE(dialogs::ShowLoginDialog(u"x.fdb", user, password));
  EXPECT_EQ(U8(user), std::string(31, 'a'));
  EXPECT_EQ(U8(password), std::string(31, 'b'));

  // Presets set by code are shown and handed back whole; typing at their end adds nothing,
  // deleting works, and typing over the selected preset starts afresh within the limit.
  const String longUser = String(35, u'u') + u"END";
  const String longPassword(33, u'p');
  struct Case {
    const char* name;
    std::function<void()> act;
    String userAfter, passwordAfter;
  };
  const Case cases[] = {
      {"OK at once", [] {}, longUser, longPassword},
      {"typing at the end adds nothing",
       [] {
         os::sim::PressKey(os::vkEnd);
         os::sim::TypeText(u"xyz");
       },
       longUser, longPassword},
      {"Backspace deletes",
       [] {
         os::sim::PressKey(os::vkEnd);
         // Backspace at the end of the 33-character password takes off one character, leaving 32.
         os::sim::PressKey(os::vkBack);
       },
       longUser, String(32, u'p')},
      {"typing over the selection", [] { os::sim::TypeText(u"new"); }, longUser, u"new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer([&](LoginForm* d) {
      // Before any action the dialog already shows both long presets at full length.
      EXPECT_EQ(d->UserName->Text().size(), longUser.size());
      EXPECT_EQ(os::sim::EditOf(d->Password->Handle()).displayedText.size(), longPassword.size());
      c.act();
      os::sim::PressKey(os::vkReturn);
      return 0;
    });
    String u = longUser, p = longPassword;
    EXPECT_TRUE(dialogs::ShowLoginDialog(u"x.fdb", u, p));
    EXPECT_EQ(U8(u), U8(c.userAfter));
    EXPECT_EQ(U8(p), U8(c.passwordAfter));
  }
}

TEST_F(LoginDialogTest, NonAsciiNamesAndPasswordsRoundTrip) {
  const String typedUser = u"Jürgen_Ødegård";
  const String typedPassword = u"пароль✓€日本😀";  // the last one is a surrogate pair
  Answer([&](LoginForm* d) {
    os::sim::TypeText(typedUser);
    os::sim::PressKey(os::vkTab);
    os::sim::TypeText(typedPassword);
    // String sizes are UTF-16 code units, so the expectation asks for one '*' per unit: the
    // surrogate pair shows as two.
    EXPECT_EQ(U8(os::sim::EditOf(d->Password->Handle()).displayedText), std::string(typedPassword.size(), '*'));
    os::sim::PressKey(os::vkReturn);
    return 0;
  });
  const String database = u"D:\\Daten\\Übersicht 日本.fdb";
  String user, password;
  EXPECT_TRUE(dialogs::ShowLoginDialog(database, user, password));
  // seen.databaseShown records what the label shows; this name fits, so it is shown unchanged.
  EXPECT_EQ(U8(seen.databaseShown), U8(database));
  EXPECT_EQ(U8(user), U8(typedUser));
  EXPECT_EQ(U8(password), U8(typedPassword));

  // Non-ASCII presets come back unchanged on OK, and unchanged on Cancel.
  for (int answer : {mrOk, mrCancel}) {
    Answer([&](LoginForm*) { return answer; });
    String u = u"Ærøskøbing", p = u"Straße✓";
    EXPECT_EQ(dialogs::ShowLoginDialog(database, u, p), answer == mrOk);
    EXPECT_EQ(U8(seen.user), "Ærøskøbing");
    EXPECT_EQ(U8(seen.password), "Straße✓");
    EXPECT_EQ(U8(u), "Ærøskøbing");
    EXPECT_EQ(U8(p), "Straße✓");
  }
}

// What the database name label draws: the text calls within the label's area of the panel.
std::vector<os::sim::DrawOp> LabelTexts(LoginForm* d) {
  // The label is drawn as part of its parent panel, so the panel is painted and its text calls are
  // kept only when their origin lies inside the label's rectangle.
  const auto canvas = os::sim::Paint(d->Panel->Handle());
  const TRect r = d->DatabaseName->BoundsRect();
  std::vector<os::sim::DrawOp> texts;
  for (const auto& op : canvas->Ops())
    if (op.kind == os::sim::DrawOp::Text && op.at.y >= r.top && op.at.y < r.bottom && op.at.x >= r.left &&
        op.at.x < r.right)
      texts.push_back(op);
  return texts;
}

TEST_F(LoginDialogTest, ALongDatabaseNameIsShortenedInTheMiddleOnOneLine) {
  struct Case {
    const char* name;
    String path;
    String shown;  // 253 pixels at 7 a character: 36 characters at most
  };
  const String longPrefixed = u"\\\\?\\C:\\" + String(240, u'd') + u"\\Archive\\employee.fdb";
  // Path ellipsis keeps the file name and cuts the middle: "C:\Databases\Custome" (20 characters),
  // "..." (3) and "\employee.fdb" (13) add up to 36. When the file name alone is too long, "...\"
  // (4), 29 n's and "..." (3) also make 36.
  const Case cases[] = {
      {"fits", u"C:\\db\\employee.fdb", u"C:\\db\\employee.fdb"},
      {"deep folders", u"C:\\Databases\\Customers\\Archive\\2019\\Quarter4\\employee.fdb",
       u"C:\\Databases\\Custome...\\employee.fdb"},
      {"long-path prefix", longPrefixed, u"\\\\?\\C:\\ddddddddddddd...\\employee.fdb"},
      {"network name", u"\\\\fileserver\\share\\firebird\\customers\\2024\\employee.fdb",
       u"\\\\fileserver\\share\\f...\\employee.fdb"},
      {"an ampersand is part of the name", u"C:\\R&D\\x.fdb", u"C:\\R&D\\x.fdb"},
      {"file name alone too long", u"C:\\" + String(60, u'n') + u".fdb", u"...\\" + String(29, u'n') + u"..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<os::sim::DrawOp> drawn;
    int labelWidth = 0;
    Answer([&](LoginForm* d) {
      drawn = LabelTexts(d);
      labelWidth = d->DatabaseName->Width();
      return mrCancel;
    });
    String user = u"SYSDBA", password = u"pw";
    dialogs::ShowLoginDialog(c.path, user, password);
    EXPECT_EQ(U8(seen.databaseName), U8(c.path)) << "the caption keeps the whole name";
    EXPECT_EQ(U8(seen.databaseShown), U8(c.shown));
    ASSERT_EQ(drawn.size(), 1u) << "one line, drawn once";
    const os::sim::DrawOp& op = drawn[0];
    EXPECT_EQ(U8(op.text), U8(c.shown));
    EXPECT_EQ(op.text.find_first_of(u"\r\n"), String::npos);
    // The text is drawn at the label's top of 7; the clip rectangle spans the label's width and
    // its 16-pixel height, from 7 to 23.
    EXPECT_EQ(op.at.y, 7);
    EXPECT_LE(os::TextWidth(op.font, op.text), labelWidth) << U8(op.text);
    // Clipped to the label: nothing of the name reaches past the label or below its line.
    EXPECT_EQ(op.clip, (os::Rect{82, 7, 82 + labelWidth, 23}));
  }
}

TEST_F(LoginDialogTest, OnShowPullsADatabaseLabelThatReachesThePanelEdgeBackInside) {
  struct Case {
    int width;      // set before showing; the label starts at 82 in a panel 348 wide
    int widthShown;
  };
  const Case cases[] = {
      {253, 253},  // ends at 335: left alone
      {265, 265},  // ends at 347, one short of the edge: left alone
      {266, 261},  // ends at the edge: 348 - 82 - 5
      {400, 261},  // past it
  };
  // The form's OnShow, run again while the dialog is up with the label set to each width.
  Answer([&](LoginForm* d) {
    for (const Case& c : cases) {
      SCOPED_TRACE("width " + std::to_string(c.width));
      d->DatabaseName->SetWidth(c.width);
      EXPECT_EQ(d->DatabaseName->Width(), c.width);
      // OnShow is called directly so that the width rule runs again for each width set by the
      // loop.
      if (d->form->OnShow) d->form->OnShow(d->form);
      EXPECT_EQ(d->DatabaseName->Width(), c.widthShown);
      EXPECT_LE(os::TextWidth(d->DatabaseName->Font().Spec(), d->DatabaseName->DisplayText()), c.widthShown);
    }
    return mrCancel;
  });
  const String path = u"C:\\Databases\\Customers\\Archive\\2019\\Quarter4\\employee.fdb";
  String user = u"SYSDBA", password = u"pw";
  dialogs::ShowLoginDialog(path, user, password);
  EXPECT_EQ(seen.shown, 1);
  // Scaled to 96 DPI the label ends inside the panel, so it keeps its scaled width.
  os::sim::SetScreenDpi(96);
  std::string scaledBox;
  Answer([&](LoginForm* d) {
    scaledBox = Box(d->DatabaseName);
    return mrCancel;
  });
  dialogs::ShowLoginDialog(path, user, password);
  // At 96 DPI the label spans 66 + 202 = 268 inside a panel of 278, so OnShow leaves its scaled
  // width alone.
  EXPECT_EQ(scaledBox, "66,6 202x12");
}

TEST_F(LoginDialogTest, TheDialogIsOwnedByTheApplicationAndFreedEveryTime) {
  // The component, window and form counts taken here are the baseline that must return after every
  // case, including the one that throws.
  const int components = Application->ComponentCount();
  const int windows = os::sim::WindowCount();
  const int forms = Screen->FormCount();
  struct Case {
    const char* name;
    std::function<int(LoginForm*)> act;
  };
  const Case cases[] = {
      {"OK", [](LoginForm*) { return mrOk; }},
      {"Cancel", [](LoginForm*) { return mrCancel; }},
      {"an error while it is up",
       [](LoginForm*) -> int { throw EDatabaseError(u"lost while asking"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TComponent* owner = nullptr;
    int componentsInside = 0;
    Answer([&](LoginForm* d) {
      owner = d->Owner();
      // While the dialog is up the application owns exactly one more component, the dialog itself.
      componentsInside = Application->ComponentCount();
      return c.act(d);
    });
    String user = u"SYSDBA", password = u"pw";
    try {
      dialogs::ShowLoginDialog(u"x.fdb", user, password);
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(U8(e.Message()), "lost while asking");
      EXPECT_EQ(U8(user), "SYSDBA");
      EXPECT_EQ(U8(password), "pw");
    }
    EXPECT_EQ(owner, Application);
    EXPECT_EQ(componentsInside, components + 1);
    EXPECT_EQ(Application->ComponentCount(), components);
    EXPECT_EQ(os::sim::WindowCount(), windows);
    EXPECT_EQ(Screen->FormCount(), forms);
  }
  // The error really reaches the caller.
  Answer([](LoginForm*) -> int { throw EDatabaseError(u"lost while asking"); });
  String user, password;
  EXPECT_THROW(dialogs::ShowLoginDialog(u"x.fdb", user, password), EDatabaseError);
}

TEST_F(LoginDialogTest, ThePasswordNeverShowsInTheClear) {
  const String secret = u"Geheim-Kennwort";
  std::vector<String> shown;  // every text on screen while the dialog is up
  Answer([&](LoginForm* d) {
    os::sim::TypeText(secret);
    // Every window under the dialog is walked recursively, collecting its text and whatever text
    // it paints.
    std::function<void(os::Handle)> walk = [&](os::Handle h) {
      // An edit shows its text as its field holds it; every other window its own text.
      const os::sim::WindowState st = os::sim::State(h);
      shown.push_back(st.family == u"edit" ? os::sim::EditOf(h).displayedText : st.text);
      for (const String& t : os::sim::Paint(h)->Texts()) shown.push_back(t);
      for (os::Handle child : os::sim::Children(h)) walk(child);
    };
    walk(d->Handle());
    os::sim::PressKey(os::vkReturn);
    return 0;
  });
  String user = u"SYSDBA", password = u"plumcider";
  EXPECT_TRUE(dialogs::ShowLoginDialog(u"x.fdb", user, password));
  EXPECT_EQ(U8(password), U8(secret));
  EXPECT_FALSE(shown.empty());
  for (const String& text : shown) {
    EXPECT_EQ(text.find(secret), String::npos) << U8(text);
    EXPECT_EQ(text.find(u"plumcider"), String::npos) << U8(text);
  }
  // Among the collected texts there must be the mask: one '*' for each character typed.
  EXPECT_NE(std::find(shown.begin(), shown.end(), String(secret.size(), u'*')), shown.end());
  // Nothing of it went to a message box or into the desktop's record of events.
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  for (const os::sim::Event& e : os::sim::Events()) {
    EXPECT_EQ(e.text.find(secret), String::npos) << os::sim::Describe(e);
    EXPECT_EQ(os::sim::Describe(e).find(U8(secret)), std::string::npos) << os::sim::Describe(e);
  }
}

TEST_F(LoginDialogTest, StartUpReplacesWhateverHookWasThere) {
  int before = 0;
  // The earlier hook counts its calls, so a zero count afterwards shows that initialisation
  // replaced it instead of chaining to it.
  data::LoginDialogProc = [&](const String&, String&, String&) {
    ++before;
    return true;
  };
  dialogs::InitializeLoginDialogUnit();
  Answer([](LoginForm*) { return mrCancel; });
  String user = u"SYSDBA", password = u"pw";
  EXPECT_FALSE(data::LoginDialogProc(u"x.fdb", user, password));
  EXPECT_EQ(seen.shown, 1);
  EXPECT_EQ(before, 0);
}

}  // namespace
}  // namespace logintest
