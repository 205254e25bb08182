// The read-only SQL view as a user meets it: numbered, coloured lines; a selection made with
// the mouse or Ctrl+A and copied with Ctrl+C; scrolling by keys, wheel and scroll bar; no caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/sim/sim.h"
#include "sqlview/synedit.h"
#include "ui/clipbrd.h"
#include "ui/forms.h"
#include "ui/ui_fixture.h"

namespace {

using namespace ui;
using sqlview::TSynEdit;
using sqlview::TSynSQLSyn;
using uitest::U8;

// Tahoma -14 in the simulation: characters 7 pixels wide, lines 17 pixels high.
constexpr int kCharW = 7, kLineH = 17;

class SqlView : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    os::sim::ClearClipboard();
    form = Keep(new TForm(nullptr));
    form->SetBounds(0, 0, 500, 400);
    memo = new TSynEdit(form);
    memo->SetParent(form);
    memo->SetAlign(alClient);
    memo->Font().SetName(u"Tahoma");
    memo->Font().SetHeight(-14);
    memo->SetRightEdge(0);
    memo->SetOptions({sqlview::eoNoCaret});
    memo->SetShowLineNumbers(true);
    syn = new TSynSQLSyn(form);
    syn->KeyAttri()->Foreground = 0x800000;
    memo->SetHighlighter(syn);
    form->Show();
  }

  // The client x of a character of a line without tabs.
  int XOf(int ch) const { return memo->GutterWidth() + 2 + ch * kCharW; }
  int YOf(int line) const { return (line - memo->TopLine()) * kLineH + kLineH / 2; }

  TForm* form = nullptr;
  TSynEdit* memo = nullptr;
  TSynSQLSyn* syn = nullptr;
};

TEST_F(SqlView, ReservedWordsInNavyAndLineNumbersInTheGutter) {
  memo->Lines()->SetText(u"select X\r\nfrom T -- all\r\n/* note\r\n  where */ where");
  const auto canvas = os::sim::Paint(memo->Handle());
  std::vector<std::string> navy, numbers, comments;
  for (const auto& op : canvas->Ops()) {
    if (op.kind != os::sim::DrawOp::Text) continue;
    if (op.at.x < memo->GutterWidth()) numbers.push_back(U8(op.text));
    else if (op.font.color == 0x800000) {
      navy.push_back(U8(op.text));
      EXPECT_TRUE(op.font.bold);
    } else if (op.font.italic) {
      comments.push_back(U8(op.text));
    }
  }
  EXPECT_EQ(navy, (std::vector<std::string>{"select", "from", "where"}));
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(comments, (std::vector<std::string>{"-- all", "/* note", "  where */"}));
  // The gutter is two digits wide with its margins, and the numbers stand right-aligned in it.
  EXPECT_EQ(memo->GutterWidth(), 2 * kCharW + 8);
}

TEST_F(SqlView, SelectionCountsEachLineBreakAsTwoCharacters) {
  memo->Lines()->SetText(u"ab\ncd\nef");
  EXPECT_FALSE(memo->SelAvail());
  memo->SetSelStart(1);
  memo->SetSelLength(5);  // "b", CR LF, "cd"
  EXPECT_EQ(memo->SelStart(), 1);
  EXPECT_EQ(memo->SelLength(), 5);
  EXPECT_EQ(U8(memo->SelText()), "b\r\ncd");
  memo->SelectAll();
  EXPECT_EQ(memo->SelStart(), 0);
  EXPECT_EQ(memo->SelLength(), 10);
  EXPECT_EQ(U8(memo->SelText()), "ab\r\ncd\r\nef");
  memo->SetSelStart(0);
  EXPECT_EQ(memo->SelLength(), 0);
  // New text drops the selection.
  memo->SelectAll();
  memo->Lines()->SetText(u"xyz");
  EXPECT_FALSE(memo->SelAvail());
}

TEST_F(SqlView, CtrlAAndCtrlCCopyTheWholeText) {
  memo->Lines()->SetText(u"select 1\r\nfrom rdb$database");
  memo->SetFocus();
  os::sim::PressKey('C', os::kCtrl);  // nothing selected: the clipboard stays empty
  EXPECT_TRUE(os::sim::ClipboardContents().empty());
  os::sim::PressKey('A', os::kCtrl);
  os::sim::PressKey('C', os::kCtrl);
  EXPECT_EQ(U8(Clipboard()->AsText()), "select 1\r\nfrom rdb$database");
}

TEST_F(SqlView, TheMouseSelectsByDragShiftClickAndDoubleClick) {
  memo->Lines()->SetText(u"select NAME from T\r\nwhere ID = 1");
  const os::Handle h = memo->Handle();
  // Drag from "NAME" to the middle of the second line.
  os::sim::MouseDown(h, os::MouseButton::Left, {XOf(7), YOf(0)});
  EXPECT_TRUE(memo->Focused());
  os::SendMessage(h, os::wmMouseMove, os::mkLButton, os::MakePointParam(XOf(5), YOf(1)));
  os::sim::MouseUp(h, os::MouseButton::Left, {XOf(5), YOf(1)});
  EXPECT_EQ(U8(memo->SelText()), "NAME from T\r\nwhere");
  // Shift+click moves the selection's end and keeps its start.
  os::sim::Click(h, {XOf(11), YOf(0)}, os::kShift);
  EXPECT_EQ(U8(memo->SelText()), "NAME");
  // A plain click drops it; a double click takes the word.
  os::sim::Click(h, {XOf(1), YOf(1)});
  EXPECT_FALSE(memo->SelAvail());
  os::sim::DoubleClick(h, {XOf(8), YOf(1)});
  EXPECT_EQ(U8(memo->SelText()), "ID");
  // A click in the gutter selects nothing.
  os::sim::Click(h, {2, YOf(0)});
  EXPECT_EQ(U8(memo->SelText()), "ID");
}

TEST_F(SqlView, TabsAreDrawnAsBlanksToTheNextStop) {
  EXPECT_EQ(U8(sqlview::ExpandTabs(u"\tx\ty")), "        x       y");
  memo->Lines()->SetText(u"\tbegin");
  // "begin" starts at display column 8; a click on its second letter lands at character 2.
  os::sim::DoubleClick(memo->Handle(), {XOf(9), YOf(0)});
  EXPECT_EQ(U8(memo->SelText()), "begin");
}

TEST_F(SqlView, KeysWheelAndScrollBarScrollTheLines) {
  std::u16string text;
  for (int i = 1; i <= 100; ++i) text += u"line " + os::Utf8ToString(std::to_string(i)) + u"\r\n";
  memo->Lines()->SetText(text);
  memo->SetFocus();
  const int page = memo->LinesInWindow();
  EXPECT_GT(page, 5);
  EXPECT_TRUE(os::sim::State(memo->Handle()).style.vScroll);
  os::sim::PressKey(os::vkDown);
  EXPECT_EQ(memo->TopLine(), 1);
  os::sim::PressKey(os::vkNext);
  EXPECT_EQ(memo->TopLine(), 1 + page);
  os::sim::MouseWheel(memo->Handle(), -120, {50, 50});
  EXPECT_EQ(memo->TopLine(), 4 + page);
  os::sim::PressKey(os::vkEnd, os::kCtrl);
  EXPECT_EQ(memo->TopLine(), 100 - page);  // the last line at the bottom, no further
  memo->Perform(os::wmVScroll, 4 | (10 << 16), 0);  // the thumb let go at line 10
  EXPECT_EQ(memo->TopLine(), 10);
  // Moving the caret to the start brings the view to the top.
  memo->SetSelStart(0);
  EXPECT_EQ(memo->TopLine(), 0);
  // The first line on show is the first painted number.
  memo->SetTopLine(42);
  const auto canvas = os::sim::Paint(memo->Handle());
  std::vector<std::string> numbers;
  for (const auto& op : canvas->Ops())
    if (op.kind == os::sim::DrawOp::Text && op.at.x < memo->GutterWidth()) numbers.push_back(U8(op.text));
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.front(), "43");
}

TEST_F(SqlView, NoCaretIsDrawnAndTheTextStaysAsItWas) {
  memo->Lines()->SetText(u"select 1");
  memo->SetFocus();
  os::sim::TypeText(u"x");
  os::sim::PressKey(os::vkDelete);
  os::sim::PressKey(os::vkBack);
  EXPECT_EQ(U8(memo->Lines()->Text()), "select 1\r\n");
  const auto canvas = os::sim::Paint(memo->Handle());
  for (const auto& op : canvas->Ops())
    EXPECT_NE(op.kind, os::sim::DrawOp::Line) << "no caret, no right margin line";
}

}  // namespace
