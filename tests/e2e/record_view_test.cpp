// The record view, opened from the viewer as the user opens it (Enter, a double click, the
// context menu), over a database made at test time: which control each value gets, where the
// controls stand, its caption, the keys and the wheel that scroll it, and what each way in does
// with an empty or closed dataset.
#include "e2e_fixture.h"
#include "grid/dbctrls.h"
#include "ui/extctrls.h"
#include "ui/stdctrls.h"

namespace e2e {
namespace {

using namespace ui;

// What the window showed when it came up.
struct Shown {
  int count = 0;
  std::string caption;
  struct Value {
    std::string label, kind, text;
    int labelTop = 0, top = 0, height = 0;
  };
  std::vector<Value> values;
};

std::string KindOf(const TControl* c) {
  if (dynamic_cast<const grid::TDBImageEh*>(c)) return "picture";
  if (dynamic_cast<const TCustomRichEdit*>(c)) return "rich";
  if (dynamic_cast<const TCustomMemo*>(c)) return "memo";
  if (dynamic_cast<const TEdit*>(c)) return "edit";
  return "other";
}

class RecordView : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // Row 12 is the only full row, and its values are chosen to land on distinct controls: 100
    // characters against 101, a value with a line feed, a text blob, a binary blob and one byte in
    // a NONE character set column.
    std::vector<std::string> sql = {
        "create table T (ID integer, SHORT_T varchar(120), LONG_T varchar(120), "
        "MULTI varchar(40), RTF blob sub_type text, PIC blob, RAW varchar(10) character set NONE)"};
    // Rows 1 to 11 get only an ID, so all their other columns are null; the null-value and
    // double-click tests open one of these rows.
    for (int i = 1; i <= 11; ++i) sql.push_back("insert into T (ID) values (" + std::to_string(i) + ")");
    sql.push_back("insert into T values (12, '" + std::string(100, 'a') + "', '" +
                  std::string(101, 'b') + "', 'one' || ascii_char(10) || 'two', "
                  "'{\\rtf1\\ansi hello}', x'89504E470D0A1A0A0000000D49484452', x'E9')");
    auto& db = Database(sql);
    // The host is kept because Load needs it and it must outlive the viewer it returns.
    host = Host();
    const os::Handle v = Load(host, db);
    ASSERT_NE(v, 0u);
    // Posted messages are run before the form is looked up, so the viewer has finished coming up.
    os::sim::DispatchPostedMessages();
    f = Form(v);
    ASSERT_NE(f, nullptr);
  }

  // Answers the next record view: notes what it shows, then runs `act` (which may leave the
  // window open for the close box).
  void Answer(std::function<void(TCustomForm*)> act = {}) {
    // Resetting here makes each Answer start at zero windows and no values, so a test can call
    // Answer again and count only what follows.
    shown = Shown();
    // The handler runs in place of the record view's modal loop and returns 0, so each window is
    // answered at most once per open.
    os::sim::SetModalHandler([this, act](os::Handle wnd) {
      auto* form = dynamic_cast<TCustomForm*>(FindControl(wnd));
      EXPECT_NE(form, nullptr);
      if (!form) return 0;
      ++shown.count;
      shown.caption = U8(form->Caption());
      auto* box = dynamic_cast<TWinControl*>(form->FindComponent(u"scrollMain"));
      // Children of scrollMain are read in pairs, label at the even index and value after it; the
      // i + 1 bound drops a trailing unpaired control, and a missing box leaves values empty.
      for (int i = 0; box && i + 1 < box->ControlCount(); i += 2) {
        const TControl* label = box->Controls(i);
        const TControl* value = box->Controls(i + 1);
        auto* edit = dynamic_cast<const TEdit*>(value);
        // Only a TEdit's text is noted; memos, rich edits and pictures record an empty string.
        shown.values.push_back({U8(label->Caption()), KindOf(value), edit ? U8(edit->Text()) : "",
                                label->Top(), value->Top(), value->Height()});
      }
      // Values are noted before `act` runs, so they describe the window as it opened and not after
      // any scrolling or resizing.
      if (act) act(form);
      return 0;
    });
  }

  // Selects the record by its number in ZQuery1, so Enter opens that row.
  void ToRow(int recNo) { f->ZQuery1->SetRecNo(recNo); }
  void PressEnterInGrid() {
    // Enter goes to the focused control, so the grid takes the focus before the key is pressed.
    f->DBGrid->SetFocus();
    os::sim::PressKey(os::vkReturn);
  }

  os::Handle host = 0;
  TfmMain* f = nullptr;
  Shown shown;
};

// Row 12 is the full row, so it shows each kind of control at once.
TEST_F(RecordView, EachValueGetsItsControlOneBelowTheOther) {
  ToRow(12);
  Answer();
  PressEnterInGrid();
  ASSERT_EQ(shown.count, 1);
  // The caption carries the record number in brackets.
  EXPECT_EQ(shown.caption, "Record View [12]");
  ASSERT_EQ(shown.values.size(), 7u);
  struct Expect {
    const char* label;
    const char* kind;
  } expected[] = {{"ID:", "edit"},   {"SHORT_T:", "edit"}, {"LONG_T:", "memo"}, {"MULTI:", "memo"},
                  {"RTF:", "rich"},  {"PIC:", "picture"},  {"RAW:", "edit"}};
  // Labels are the column names with a colon, in table order; the kinds show which control each
  // value type gets, for example 100 characters in an edit and 101 in a memo.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(shown.values[i].label, expected[i].label) << i;
    EXPECT_EQ(shown.values[i].kind, expected[i].kind) << expected[i].label;
  }
  EXPECT_EQ(shown.values[1].text, std::string(100, 'a'));
  EXPECT_EQ(shown.values[3].text, "one\r\ntwo");  // the lone LF made CR LF
  EXPECT_EQ(shown.values[6].text, "\xC3\xA9");    // E9 of a NONE column: the ANSI letter
  // The spacing: label, 4 pixels, its control, 10 pixels.
  EXPECT_EQ(shown.values[0].labelTop, 4);
  for (std::size_t i = 0; i < shown.values.size(); ++i) {
    const auto& v = shown.values[i];
    // Worked through the checks below: label 0 at 4, its control at 4 + 17 + 4 = 25; the next
    // label at 60, so the first edit is 60 - 25 - 10 = 25 pixels high.
    EXPECT_EQ(v.top, v.labelTop + 17 + 4) << v.label;
    if (i + 1 < shown.values.size()) {
      EXPECT_EQ(shown.values[i + 1].labelTop, v.top + v.height + 10) << v.label;
    }
  }
  EXPECT_EQ(shown.values[0].top, 25);
  EXPECT_EQ(shown.values[1].labelTop, 60);
  // The rich text and the picture get a fixed 150 pixels, while a memo takes 24 percent of the
  // screen height; on a 1000-pixel screen that is 240.
  EXPECT_EQ(shown.values[4].height, 150);
  EXPECT_EQ(shown.values[5].height, 150);
  EXPECT_EQ(shown.values[2].height, os::MulDiv(os::ScreenHeight(), 24, 100));
}

TEST_F(RecordView, NullValuesAreEmptyOneLineEdits) {
  ToRow(1);
  // Row 1 has only its ID, so every other value is null.
  Answer();
  PressEnterInGrid();
  ASSERT_EQ(shown.count, 1);
  EXPECT_EQ(shown.caption, "Record View [1]");
  for (const auto& v : shown.values) {
    // A null value gets a one-line edit whatever the column type, even the blob and long text
    // columns.
    EXPECT_EQ(v.kind, "edit") << v.label;
    if (v.label != "ID:") {
      EXPECT_EQ(v.text, "") << v.label;
    }
  }
}

TEST_F(RecordView, KeysAndWheelScrollTheFieldsOutsideAMemo) {
  // Three more memos, so that the record reaches well beyond a page.
  RunTyped(*f, "select T.*, LONG_T as L2, LONG_T as L3, LONG_T as L4 from T where ID = 12");
  struct Step {
    std::string what;
    int position;
  };
  std::vector<Step> steps;
  bool focusStayed = false;
  int page = 0, range = 0;
  Answer([&](TCustomForm* form) {
    auto* box = dynamic_cast<TScrollBox*>(form->FindComponent(u"scrollMain"));
    auto* close = dynamic_cast<TButton*>(form->FindComponent(u"Button1"));
    auto* panel = dynamic_cast<TWinControl*>(form->FindComponent(u"Panel1"));
    ASSERT_TRUE(box && close && panel);
    ASSERT_TRUE(box->VertScrollBar.IsScrollBarVisible());
    page = box->ClientHeight();
    range = box->VertScrollBar.Range();
    auto note = [&](const std::string& what) { steps.push_back({what, box->VertScrollBar.Position()}); };
    // Close is focused so that the keys land outside any memo.
    close->SetFocus();
    // Down scrolls the fields by 40 pixels, yet the focus stays on Close.
    os::sim::PressKey(os::vkDown);
    note("Down");
    focusStayed = close->Focused();
    // Each of Ctrl, Shift and Alt is held for one wheel notch; the expected list shows the
    // position stays at 40 through all three.
    for (int vk : {os::vkControl, os::vkShift, os::vkMenu}) {
      os::sim::SetKeyDown(vk, true);
      os::sim::MouseWheel(box->Handle(), -120, os::Point{400, 100});
      os::sim::SetKeyDown(vk, false);
    }
    note("wheel with modifiers");
    // A notch over the bottom panel, outside the fields, leaves the position unchanged.
    os::sim::MouseWheel(panel->Handle(), -120, os::Point{20, 20});
    note("wheel over the bottom panel");
    // One plain notch of -120 moves down 120 pixels, 40 to 160, and +120 brings it back to 40.
    os::sim::MouseWheel(box->Handle(), -120, os::Point{400, 100});
    note("wheel");
    os::sim::MouseWheel(box->Handle(), 120, os::Point{400, 100});
    note("wheel back");
    // Page Down adds one client height, and Up takes 40 away again: 40 + page, then page.
    os::sim::PressKey(os::vkNext);
    note("Page Down");
    os::sim::PressKey(os::vkUp);
    note("Up");
    os::sim::PressKey(os::vkEscape);
  });
  PressEnterInGrid();
  ASSERT_EQ(shown.count, 1);
  EXPECT_TRUE(focusStayed);
  // The deepest positions reached, 160 and 40 + page, must stay below the largest position, range
  // - page; otherwise a clamped step would fail for the wrong reason.
  ASSERT_GT(range - page, 40 + 120 + page) << "the record must reach far enough to scroll";
  const std::vector<std::pair<std::string, int>> expected = {
      {"Down", 40}, {"wheel with modifiers", 40}, {"wheel over the bottom panel", 40},
      {"wheel", 160}, {"wheel back", 40}, {"Page Down", 40 + page}, {"Up", page}};
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].what, expected[i].first);
    EXPECT_EQ(steps[i].position, expected[i].second) << steps[i].what;
  }
}

// Every value control ends 3 pixels inside the fields' area and the Close button stands in the
// middle of its panel: when the window opens, whichever field makes the scroll bar appear, and
// after the user widens and narrows the window.
TEST_F(RecordView, FieldsKeepTheirMarginAndCloseItsCentreAsTheWindowIsResized) {
  // The fields are ID plus n - 1 copies of SHORT_T, so across 6 to 14 fields the count passes the
  // point where the vertical scroll bar appears.
  for (int n = 6; n <= 14; ++n) {
    SCOPED_TRACE(std::to_string(n) + " fields");
    std::string sql = "select ID";
    for (int i = 1; i < n; ++i) sql += ", SHORT_T as S" + std::to_string(i);
    RunTyped(*f, sql + " from T where ID = 12");
    std::vector<std::string> problems;
    Answer([&](TCustomForm* form) {
      auto* box = dynamic_cast<TScrollBox*>(form->FindComponent(u"scrollMain"));
      auto* close = dynamic_cast<TButton*>(form->FindComponent(u"Button1"));
      auto* panel = dynamic_cast<TWinControl*>(form->FindComponent(u"Panel1"));
      ASSERT_TRUE(box && close && panel);
      auto look = [&](const std::string& when) {
        for (int i = 0; i < box->ControlCount(); ++i) {
          const TControl* c = box->Controls(i);
          if (dynamic_cast<const TLabel*>(c)) continue;
          // Labels are skipped; each value control's right edge must sit 3 pixels inside the box's
          // client width.
          if (c->Left() + c->Width() != box->ClientWidth() - 3)
            problems.push_back(when + ": control " + std::to_string(i) + " ends at " +
                               std::to_string(c->Left() + c->Width()) + " in " +
                               std::to_string(box->ClientWidth()));
        }
        const int centre = close->Left() + close->Width() / 2;
        // The comparison is doubled to avoid halving the width: |2·centre - width| ≤ 2 means
        // within one pixel, so a width of 401 with centre 200 passes (400 - 401 = -1).
        if (std::abs(2 * centre - panel->ClientWidth()) > 2)
          problems.push_back(when + ": Close centred at " + std::to_string(centre) + " in " +
                             std::to_string(panel->ClientWidth()));
      };
      look("opened");
      // The opening bounds are kept to widen by 300, shrink to 250 narrower and 100 shorter than
      // at opening, then restore exactly.
      const os::Rect r = os::sim::State(form->Handle()).bounds;
      os::sim::SetWindowBounds(form->Handle(), os::Rect{r.left, r.top, r.right + 300, r.bottom});
      look("widened");
      os::sim::SetWindowBounds(form->Handle(), os::Rect{r.left, r.top, r.right - 250, r.bottom - 100});
      look("narrowed");
      os::sim::SetWindowBounds(form->Handle(), r);
      look("back");
      os::sim::PressKey(os::vkEscape);
    });
    PressEnterInGrid();
    ASSERT_EQ(shown.count, 1);
    // Problems are collected inside the handler rather than asserted, so one run lists every
    // failing phase for that field count.
    EXPECT_EQ(problems, std::vector<std::string>{});
  }
}

// The system sends the wheel to the window with the focus: wherever that is outside a memo, the
// fields scroll; a focused memo scrolls its own text.
TEST_F(RecordView, TheWheelScrollsTheFieldsWhereverTheFocusIsOutsideAMemo) {
  // The same four-memo row as the key test, so the fields can scroll.
  RunTyped(*f, "select T.*, LONG_T as L2, LONG_T as L3, LONG_T as L4 from T where ID = 12");
  std::vector<std::pair<std::string, int>> moved;
  Answer([&](TCustomForm* form) {
    auto* box = dynamic_cast<TScrollBox*>(form->FindComponent(u"scrollMain"));
    auto* close = dynamic_cast<TButton*>(form->FindComponent(u"Button1"));
    ASSERT_TRUE(box && close);
    ASSERT_TRUE(box->VertScrollBar.IsScrollBarVisible());
    TEdit* edit = nullptr;
    TMemo* memo = nullptr;
    TLabel* label = nullptr;
    // The first edit, memo and label in child order are taken for the cases.
    for (int i = 0; i < box->ControlCount(); ++i) {
      if (!edit) edit = dynamic_cast<TEdit*>(box->Controls(i));
      if (!memo) memo = dynamic_cast<TMemo*>(box->Controls(i));
      if (!label) label = dynamic_cast<TLabel*>(box->Controls(i));
    }
    ASSERT_TRUE(edit && memo && label);
    // One screen point over the fields is fixed, then turned into each focused window's own
    // coordinates, so every case wheels at the same spot.
    const os::Point over = box->ClientToScreen(TPoint{400, 100});
    const struct {
      std::string where;
      std::function<void()> focus;
    } cases[] = {
        {"a one-line edit", [&] { edit->SetFocus(); }},
        {"the Close button", [&] { close->SetFocus(); }},
        {"a click on a label", [&] {
           os::sim::Click(box->Handle(), os::Point{label->Left() + 2, label->Top() + 2});
         }},
        {"a memo", [&] { memo->SetFocus(); }},
    };
    for (const auto& c : cases) {
      // Each case starts from the top, so 120 means one notch scrolled the fields and 0 means they
      // stayed.
      box->SetVertPosition(0);
      c.focus();
      const os::Handle focus = os::GetFocus();
      ASSERT_NE(focus, 0u) << c.where;
      const os::Point origin = os::ClientToScreen(focus, os::Point{0, 0});
      // The wheel goes to the focused window, as the system sends it.
      os::sim::MouseWheel(focus, -120, os::Point{over.x - origin.x, over.y - origin.y});
      moved.push_back({c.where, box->VertScrollBar.Position()});
    }
    os::sim::PressKey(os::vkEscape);
  });
  PressEnterInGrid();
  ASSERT_EQ(shown.count, 1);
  EXPECT_EQ(moved, (std::vector<std::pair<std::string, int>>{
                       {"a one-line edit", 120}, {"the Close button", 120},
                       {"a click on a label", 120}, {"a memo", 0}}));
}

TEST_F(RecordView, RichTextAndPictureAreBoundToTheirFieldsWithTheirMenu) {
  ToRow(12);
  std::vector<std::vector<os::MenuEntry>> menus;
  int pickNext = -1;
  // Each popup records its entries and returns the id set in pickNext once, then resets it to -1,
  // so a later menu gets -1 unless the test sets pickNext again.
  os::sim::SetPopupMenuHandler([&](const os::sim::PopupMenuCall& call) {
    menus.push_back(call.entries);
    const int id = pickNext;
    pickNext = -1;
    return id;
  });
  std::string richText, pictureBytes, copied;
  int pictureCopies = 0;
  Answer([&](TCustomForm* form) {
    auto* box = dynamic_cast<TWinControl*>(form->FindComponent(u"scrollMain"));
    grid::TDBRichEdit* rich = nullptr;
    grid::TDBImageEh* picture = nullptr;
    for (int i = 0; i < box->ControlCount(); ++i) {
      if (!rich) rich = dynamic_cast<grid::TDBRichEdit*>(box->Controls(i));
      if (!picture) picture = dynamic_cast<grid::TDBImageEh*>(box->Controls(i));
    }
    ASSERT_TRUE(rich && picture);
    EXPECT_EQ(U8(rich->DataField()), "RTF");
    EXPECT_EQ(U8(picture->DataField()), "PIC");
    richText = U8(rich->Text());
    // The simulated edit state shows the control holds rich text and is read only.
    EXPECT_TRUE(os::sim::EditOf(rich->Handle()).richText);
    EXPECT_TRUE(os::sim::EditOf(rich->Handle()).readOnly);
    pictureBytes = os::sim::PictureOf(picture->Handle()).bytes;
    // Without a selection: "Select All" and a disabled "Copy to Clipboard". Picking "Select
    // All" selects the whole text; then the copy is offered and copies it.
    pickNext = 0;
    os::sim::RightClick(rich->Handle(), os::Point{10, 10});
    // After Select All the selection covers the whole text.
    EXPECT_EQ(rich->SelLength(), static_cast<int>(rich->Text().size()));
    // Index 1 of the second menu is Copy to Clipboard, now enabled because text is selected.
    pickNext = 1;
    os::sim::RightClick(rich->Handle(), os::Point{10, 10});
    // Only the Unicode text entry on the clipboard is kept.
    for (const auto& item : os::sim::ClipboardContents())
      if (item.format == os::cfUnicodeText) copied = item.data;
    // The picture's menu: "Copy to Clipboard" alone, enabled.
    pickNext = 0;
    os::sim::RightClick(picture->Handle(), os::Point{10, 10});
    pictureCopies = os::sim::PictureOf(picture->Handle()).copies;
  });
  PressEnterInGrid();
  ASSERT_EQ(shown.count, 1);
  EXPECT_EQ(richText, "{\\rtf1\\ansi hello}");
  EXPECT_EQ(pictureBytes, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  // Three menus: the rich edit twice and the picture once.
  ASSERT_EQ(menus.size(), 3u);
  ASSERT_EQ(menus[0].size(), 2u);
  EXPECT_EQ(U8(StripAccel(menus[0][0].caption)), "Select All");
  EXPECT_TRUE(menus[0][0].enabled);
  EXPECT_EQ(U8(StripAccel(menus[0][1].caption)), "Copy to Clipboard");
  EXPECT_FALSE(menus[0][1].enabled);
  EXPECT_TRUE(menus[1][1].enabled);
  EXPECT_EQ(copied.size(), (richText.size() + 1) * 2);  // UTF-16 with its ending zero
  ASSERT_EQ(menus[2].size(), 1u);
  EXPECT_EQ(U8(StripAccel(menus[2][0].caption)), "Copy to Clipboard");
  EXPECT_TRUE(menus[2][0].enabled);
  EXPECT_EQ(pictureCopies, 1);
}

TEST_F(RecordView, TabLeavesTheRichTextAndEscClosesFromEveryControl) {
  ToRow(12);
  std::vector<std::string> focusAfterTab;
  Answer([&](TCustomForm* form) {
    auto* box = dynamic_cast<TWinControl*>(form->FindComponent(u"scrollMain"));
    std::vector<TWinControl*> values;
    for (int i = 0; i < box->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TWinControl*>(box->Controls(i)); c && !dynamic_cast<TPanel*>(c)) values.push_back(c);
    ASSERT_EQ(values.size(), 7u);
    TWinControl* rich = values[4];
    auto name = [&](TWinControl* c) {
      for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == c) return std::to_string(i);
      return std::string("other");
    };
    rich->SetFocus();
    // Tab from the rich edit moves to value 5 and Shift+Tab to value 3; posted messages run first
    // so the focus change lands before ActiveControl is read.
    os::sim::PressKey(os::vkTab);
    os::sim::DispatchPostedMessages();
    focusAfterTab.push_back(name(form->ActiveControl()));
    rich->SetFocus();
    os::sim::SetKeyDown(os::vkShift, true);
    os::sim::PressKey(os::vkTab);
    os::sim::SetKeyDown(os::vkShift, false);
    os::sim::DispatchPostedMessages();
    focusAfterTab.push_back(name(form->ActiveControl()));
  });
  PressEnterInGrid();
  ASSERT_EQ(shown.count, 1);
  EXPECT_EQ(focusAfterTab, (std::vector<std::string>{"5", "3"}));

  // Esc closes the window whichever value control has the focus.
  for (int index = 0; index < 7; ++index) {
    bool closed = false;
    // A fresh handler each time focuses the index-th value control; n counts only value controls,
    // as in the list above.
    os::sim::SetModalHandler([&](os::Handle wnd) {
      auto* form = dynamic_cast<TCustomForm*>(FindControl(wnd));
      auto* box = dynamic_cast<TWinControl*>(form->FindComponent(u"scrollMain"));
      int n = 0;
      for (int i = 0; i < box->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TWinControl*>(box->Controls(i)); c && !dynamic_cast<TPanel*>(c) && n++ == index)
          c->SetFocus();
      os::sim::PressKey(os::vkEscape);
      // The window counts as closed once Esc has set a modal result other than mrNone.
      closed = form->ModalResult() != mrNone;
      return 0;
    });
    PressEnterInGrid();
    EXPECT_TRUE(closed) << "value " << index;
  }
}

TEST_F(RecordView, EnterOpensOnAnEmptyDatasetTheMenuAndDoubleClickDoNot) {
  // No row matches, so the dataset is open but empty.
  RunTyped(*f, "select * from T where ID < 0");
  Answer();
  PressEnterInGrid();
  EXPECT_EQ(shown.count, 1);
  // With no record there is no number in the caption and no fields.
  EXPECT_EQ(shown.caption, "Record View");
  EXPECT_TRUE(shown.values.empty());

  Answer();
  f->mnRecordView->Click();
  // Neither the menu item nor a double click inside the grid opens the window on the empty
  // dataset.
  os::sim::DoubleClick(f->DBGrid->Handle(), os::Point{100, 60});
  EXPECT_EQ(shown.count, 0);
}

TEST_F(RecordView, DoubleClickOpensOnADataCellOnly) {
  Answer();
  // The row indicator column and the title row both leave the window closed.
  os::sim::DoubleClick(f->DBGrid->Handle(), os::Point{5, 60});  // the row indicator
  os::sim::DoubleClick(f->DBGrid->Handle(), os::Point{100, 5});  // the titles
  EXPECT_EQ(shown.count, 0);
  // Column 1 of the first row after the titles is a data cell; the click lands just inside its
  // corner.
  const TRect cell = f->DBGrid->CellRect(1, f->DBGrid->TitleRowCount());
  os::sim::DoubleClick(f->DBGrid->Handle(), os::Point{cell.left + 5, cell.top + 3});
  EXPECT_EQ(shown.count, 1);
  EXPECT_EQ(shown.caption, "Record View [1]");
}

TEST_F(RecordView, EnterOnAClosedQueryShowsTheDatasetsError) {
  // With the query closed, Enter reports the dataset's own error in a message box instead of
  // opening the window.
  f->ZQuery1->Close();
  std::vector<std::string> boxes;
  os::sim::SetMessageBoxHandler([&](const os::sim::MessageBoxCall& call) {
    boxes.push_back(U8(call.text));
    return os::idOk;
  });
  Answer();
  PressEnterInGrid();
  EXPECT_EQ(shown.count, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Cannot perform this operation on a closed dataset"), std::string::npos) << boxes[0];
  Answer();
  // The menu item opens no window on the closed query either.
  f->mnRecordView->Click();
  EXPECT_EQ(shown.count, 0);
}

}  // namespace
}  // namespace e2e
