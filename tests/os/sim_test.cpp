// The simulated desktop: window procedures and subclassing, destruction order, the posted-message
// record, focus, key input, cursor, message boxes, measures, the clock and the recording canvas.
#include <gtest/gtest.h>

#include <climits>

#include "os/sim/sim.h"
#include "os/sim_sequence.h"

using os::Handle;
using os::sim::Message;
using simtest::SameEvents;
using simtest::SameMessages;

namespace {

// This collects what Recorder and DestroysAgain receive; SetUp clears it before each fixture test.
std::vector<Message> g_received;

// Records every message and answers 0, so anything passed on to it shows up in g_received.
os::LResult OS_STDCALL Recorder(Handle wnd, unsigned msg, os::WParam wp, os::LParam lp) {
  g_received.push_back(Message{wnd, msg, wp, lp});
  return 0;
}

// A subclass that answers WM_USER itself and passes everything else to the procedure it replaced.
os::WndProc g_replaced = nullptr;
os::LResult OS_STDCALL Subclass(Handle wnd, unsigned msg, os::WParam wp, os::LParam lp) {
  // The value 42 lets the test tell the subclass's own answer apart from the recorder's 0.
  if (msg == os::wmUser) return 42;
  return os::CallWindowProc(g_replaced, wnd, msg, wp, lp);
}

// Destroys the window again from inside its own wmDestroy.
os::LResult OS_STDCALL DestroysAgain(Handle wnd, unsigned msg, os::WParam wp, os::LParam lp) {
  // The message is recorded before the nested DestroyWindow. The test expects exactly one
  // wmDestroy, so the nested call must send nothing more.
  g_received.push_back(Message{wnd, msg, wp, lp});
  if (msg == os::wmDestroy) {
    EXPECT_TRUE(os::DestroyWindow(wnd));
  }
  return 0;
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::sim::Reset();
    g_received.clear();
  }
  // Only top-level windows are destroyed here; their children go with them, as the destruction
  // test shows. Reset then clears the simulator's state.
  void TearDown() override {
    for (Handle h : windows_) os::DestroyWindow(h);
    os::sim::Reset();
  }
  // Every window is 200×100. Only windows without a parent are kept for TearDown, since destroying
  // a parent also takes its children.
  Handle Window(Handle parent = 0, os::WndProc proc = &Recorder) {
    const Handle h = os::sim::CreateWindow(parent, os::Rect{0, 0, 200, 100}, proc);
    if (!parent) windows_.push_back(h);
    return h;
  }
  std::vector<Handle> windows_;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroLikeWindows) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  // Halves round away from zero: 5×1/2 gives 3 and −5×1/2 gives −3. Other values round to the
  // nearest: 14×96/120 = 11.2 gives 11, and 701×96/120 = 560.8 gives 561. A zero denominator gives
  // −1, and so does INT_MAX×2/1, whose result does not fit. INT_MAX×2/2 still gives INT_MAX, so
  // the product is not cut down before the division.
  const Case cases[] = {
      {10, 3, 2, 15},   {5, 1, 2, 3},    {-5, 1, 2, -3},  {5, -1, 2, -3},   {-5, -1, 2, 3},
      {1, 1, 3, 0},     {2, 1, 3, 1},    {14, 96, 120, 11}, {-14, 96, 120, -11}, {25, 96, 120, 20},
      {3, 96, 120, 2},  {12, 96, 120, 10}, {15, 96, 120, 12}, {701, 96, 120, 561}, {7, 1, 0, -1},
      {INT_MAX, 2, 1, -1}, {INT_MAX, 2, 2, INT_MAX}, {-14, 144, 120, -17},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

// The default screen is 1920×1080 at 120 dpi. The scroll bar width follows the density (21 at 120,
// 17 at 96), while the edge width stays 2.
TEST_F(SimTest, ScreenMetricsFollowTheChosenDensity) {
  EXPECT_EQ(os::ScreenWidth(), 1920);
  EXPECT_EQ(os::ScreenHeight(), 1080);
  EXPECT_EQ(os::ScreenDpi(), 120);
  EXPECT_EQ(os::GetSystemMetrics(os::smCxVScroll), 21);
  EXPECT_EQ(os::GetSystemMetrics(os::smCxEdge), 2);
  os::sim::SetScreenDpi(96);
  os::sim::SetScreenSize(1280, 720);
  EXPECT_EQ(os::GetSystemMetrics(os::smCxVScroll), 17);
  EXPECT_EQ(os::GetSystemMetrics(os::smCxEdge), 2);
  EXPECT_EQ(os::ScreenWidth(), 1280);
  EXPECT_EQ(os::ScreenDpi(), 96);
}

// At height −14 each character is 7 wide in regular and 8 in bold, so "Table:" measures 42 and 48,
// with a line height of 17. A positive height of 17 also gives 7 per character, so "ab" measures
// 14. Height −11 gives 6 per character and a line height of 13.
TEST_F(SimTest, TextMetricIsTheDocumentedRule) {
  os::FontSpec tahoma14;
  tahoma14.height = -14;
  EXPECT_EQ(os::TextWidth(tahoma14, u"Table:"), 6 * 7);
  EXPECT_EQ(os::TextHeight(tahoma14), 17);
  tahoma14.bold = true;
  EXPECT_EQ(os::TextWidth(tahoma14, u"Table:"), 6 * 8);
  os::FontSpec cell17;
  cell17.height = 17;  // a cell height: character height 14
  EXPECT_EQ(os::TextWidth(cell17, u"ab"), 14);
  EXPECT_EQ(os::TextHeight(cell17), 17);
  os::FontSpec small;
  small.height = -11;
  EXPECT_EQ(os::TextWidth(small, u"x"), 6);
  EXPECT_EQ(os::TextHeight(small), 13);
}

TEST_F(SimTest, TickCountCanComeFromTheTest) {
  const std::uint64_t a = os::TickCount();
  const std::uint64_t b = os::TickCount();
  EXPECT_LE(a, b);
  std::uint64_t now = 5000;
  // The tick count is read from the test's variable while the source is set. Clearing the source
  // with nullptr returns to the real clock, which is still no earlier than b.
  os::sim::SetTickSource([&] { return now; });
  EXPECT_EQ(os::TickCount(), 5000u);
  now += 1500;
  EXPECT_EQ(os::TickCount(), 6500u);
  os::sim::SetTickSource(nullptr);
  EXPECT_GE(os::TickCount(), b);
}

TEST_F(SimTest, WindowsHaveUniqueHandlesParentsAndUserData) {
  const Handle top = Window();
  const Handle child = Window(top);
  EXPECT_NE(top, 0u);
  EXPECT_NE(child, top);
  EXPECT_TRUE(os::IsWindow(child));
  EXPECT_EQ(os::GetParent(child), top);
  EXPECT_EQ(os::GetParent(top), 0u);
  // The first set returns the old value, 0, and the get then reads back what was stored.
  EXPECT_EQ(os::SetWindowLongPtr(child, os::gwlpUserData, 1234), 0);
  EXPECT_EQ(os::GetWindowLongPtr(child, os::gwlpUserData), 1234);
  EXPECT_FALSE(os::IsWindow(0));
  // The child was created right after top, yet top + 1 is not a window, so the child did not get
  // the next number.
  EXPECT_FALSE(os::IsWindow(top + 1));
}

TEST_F(SimTest, ReplacedProcedureSeesMessagesFirstAndPassesThemOn) {
  const Handle wnd = Window();
  // Installing the new procedure returns the previous one, the Recorder. Subclass forwards to it
  // through g_replaced.
  g_replaced = reinterpret_cast<os::WndProc>(
      os::SetWindowLongPtr(wnd, os::gwlpWndProc, reinterpret_cast<os::LParam>(&Subclass)));
  EXPECT_EQ(g_replaced, &Recorder);
  // wmUser is answered by Subclass and never reaches Recorder. wmUser + 1 is forwarded and
  // recorded.
  EXPECT_EQ(os::SendMessage(wnd, os::wmUser, 1, 2), 42);
  os::SendMessage(wnd, os::wmUser + 1, 3, 4);
  EXPECT_TRUE(SameMessages({{wnd, os::wmUser + 1, 3, 4}}, g_received));
  // Restored, the original procedure gets everything again.
  os::SetWindowLongPtr(wnd, os::gwlpWndProc, reinterpret_cast<os::LParam>(g_replaced));
  os::SendMessage(wnd, os::wmUser, 5, 6);
  EXPECT_TRUE(SameMessages({{wnd, os::wmUser + 1, 3, 4}, {wnd, os::wmUser, 5, 6}}, g_received));
}

TEST_F(SimTest, DestroyWindowSendsDestroyToTheWindowThenToItsChildren) {
  const Handle parent = Window();
  const Handle first = Window(parent);
  const Handle second = Window(parent);
  const Handle grandchild = Window(first);
  const int before = os::sim::WindowCount();
  ASSERT_TRUE(os::DestroyWindow(parent));
  // The parent is told first, then its children depth first in creation order: first, its
  // grandchild, then second. The Destroyed events follow the same order.
  EXPECT_TRUE(SameMessages({{parent, os::wmDestroy, 0, 0},
                            {first, os::wmDestroy, 0, 0},
                            {grandchild, os::wmDestroy, 0, 0},
                            {second, os::wmDestroy, 0, 0}},
                           g_received));
  for (Handle h : {parent, first, second, grandchild}) EXPECT_FALSE(os::IsWindow(h)) << h;
  EXPECT_EQ(os::sim::WindowCount(), before - 4);
  // A handle already destroyed is refused, and no messages are sent for it.
  EXPECT_FALSE(os::DestroyWindow(parent));
  EXPECT_TRUE(SameEvents({os::sim::Destroyed(parent), os::sim::Destroyed(first),
                          os::sim::Destroyed(grandchild), os::sim::Destroyed(second)},
                         simtest::EventsOf({os::sim::EventKind::Destroyed})));
}

TEST_F(SimTest, DestroyWindowFromInsideItsDestroyDoesNothingMore) {
  const Handle wnd = Window(0, &DestroysAgain);
  ASSERT_TRUE(os::DestroyWindow(wnd));
  EXPECT_TRUE(SameMessages({{wnd, os::wmDestroy, 0, 0}}, g_received));
  EXPECT_FALSE(os::IsWindow(wnd));
}

TEST_F(SimTest, DestroyingTheFocusedTreeTakesTheFocusAway) {
  const Handle parent = Window();
  const Handle child = Window(parent);
  os::SetFocus(child);
  g_received.clear();
  os::DestroyWindow(parent);
  EXPECT_EQ(os::GetFocus(), 0u);
  // The focused child loses the focus before any window is told it is being destroyed.
  EXPECT_TRUE(SameMessages({{child, os::wmKillFocus, 0, 0},
                            {parent, os::wmDestroy, 0, 0},
                            {child, os::wmDestroy, 0, 0}},
                           g_received));
}

TEST_F(SimTest, PostedMessagesAreRecordedPerWindowNotDispatched) {
  const Handle host = Window();
  const Handle other = Window();
  // Posting only queues the message for that window and logs a Posted event. Nothing reaches a
  // window procedure until the queue is dispatched.
  EXPECT_TRUE(os::PostMessage(host, os::wmKeyDown, os::vkEscape, 0));
  EXPECT_TRUE(os::PostMessage(other, os::wmSetFocus, 0, 0));
  EXPECT_TRUE(os::PostMessage(host, os::wmKeyDown, 53, 0));
  EXPECT_TRUE(g_received.empty()) << g_received.size() << " messages were delivered";
  EXPECT_TRUE(SameMessages({{host, os::wmKeyDown, os::vkEscape, 0}, {host, os::wmKeyDown, 53, 0}},
                           os::sim::PostedMessages(host)));
  EXPECT_TRUE(SameMessages({{other, os::wmSetFocus, 0, 0}}, os::sim::PostedMessages(other)));
  EXPECT_TRUE(SameEvents({os::sim::Posted(host, os::wmKeyDown, os::vkEscape, 0),
                          os::sim::Posted(other, os::wmSetFocus, 0, 0),
                          os::sim::Posted(host, os::wmKeyDown, 53, 0)},
                         simtest::EventsOf({os::sim::EventKind::Posted})));

  // Dispatching one window's queue delivers its messages in order and leaves the other's.
  EXPECT_EQ(os::sim::DispatchPostedMessages(host), 2);
  EXPECT_TRUE(SameMessages({{host, os::wmKeyDown, os::vkEscape, 0}, {host, os::wmKeyDown, 53, 0}}, g_received));
  EXPECT_TRUE(os::sim::PostedMessages(host).empty());
  EXPECT_EQ(os::sim::PostedMessages(other).size(), 1u);
  os::sim::ClearPostedMessages(other);
  EXPECT_TRUE(os::sim::PostedMessages(other).empty());
}

TEST_F(SimTest, PostingToADeadWindowFails) {
  const Handle wnd = Window();
  os::DestroyWindow(wnd);
  // Posting to a destroyed window fails and queues nothing, and sending to it returns 0.
  EXPECT_FALSE(os::PostMessage(wnd, os::wmKeyDown, os::vkEscape, 0));
  EXPECT_TRUE(os::sim::PostedMessages(wnd).empty());
  EXPECT_EQ(os::SendMessage(wnd, os::wmUser, 0, 0), 0);
}

TEST_F(SimTest, FocusChangesTellBothWindowsAndAreLogged) {
  const Handle a = Window();
  const Handle b = Window();
  os::SetFocus(a);
  os::SetFocus(b);
  os::SetFocus(b);  // no change, no messages
  EXPECT_EQ(os::GetFocus(), b);
  // The first focus comes from no window, so wp is 0. When the focus moves, a's kill-focus carries
  // b and b's set-focus carries a.
  EXPECT_TRUE(SameMessages({{a, os::wmSetFocus, 0, 0}, {a, os::wmKillFocus, b, 0}, {b, os::wmSetFocus, a, 0}},
                           g_received));
  EXPECT_TRUE(SameEvents({os::sim::FocusChange(0, a), os::sim::FocusChange(a, b)},
                         simtest::EventsOf({os::sim::EventKind::Focus})));
}

TEST_F(SimTest, KeyStateIsNegativeWhileDown) {
  EXPECT_GE(os::GetKeyState(os::vkShift), 0);
  os::sim::SetKeyDown(os::vkShift, true);
  EXPECT_LT(os::GetKeyState(os::vkShift), 0);
  os::sim::SetKeyDown(os::vkShift, false);
  EXPECT_GE(os::GetKeyState(os::vkShift), 0);
}

TEST_F(SimTest, PressKeySendsTheMessagesOfWindowsTranslation) {
  const Handle wnd = Window();
  os::SetFocus(wnd);
  g_received.clear();
  // Each press sends down, char and up. The Ctrl+F char is the control code 6. Alt routes the key
  // through the SYS messages with a lowercase 'x'. Numpad 5 sends key code 101 and the char '5'.
  os::sim::PressKey('5');
  os::sim::PressKey('F', os::kCtrl);
  os::sim::PressKey('X', os::kAlt);
  os::sim::PressKey(os::vkNumpad0 + 5);
  // Key-up sets bits 30 and 31 (previous state down, and the transition) on top of the repeat
  // count of 1.
  const os::LParam up = 1 | (os::LParam(3) << 30);
  const os::LParam alt = 1 | os::kfAltDown;
  EXPECT_TRUE(SameMessages({{wnd, os::wmKeyDown, '5', 1},
                            {wnd, os::wmChar, u'5', 1},
                            {wnd, os::wmKeyUp, '5', up},
                            {wnd, os::wmKeyDown, 'F', 1},
                            {wnd, os::wmChar, 6, 1},
                            {wnd, os::wmKeyUp, 'F', up},
                            {wnd, os::wmSysKeyDown, 'X', alt},
                            {wnd, os::wmSysChar, u'x', alt},
                            {wnd, os::wmSysKeyUp, 'X', alt | up},
                            {wnd, os::wmKeyDown, 101, 1},
                            {wnd, os::wmChar, u'5', 1},
                            {wnd, os::wmKeyUp, 101, up}},
                           g_received));
  // The modifiers were held only for the key.
  EXPECT_GE(os::GetKeyState(os::vkControl), 0);
  EXPECT_GE(os::GetKeyState(os::vkMenu), 0);
}

TEST_F(SimTest, RightClickEndsInAContextMenuMessageWithTheScreenPoint) {
  const Handle host = os::sim::CreateWindow(0, os::Rect{100, 50, 500, 400}, &Recorder);
  windows_.push_back(host);
  const Handle child = os::sim::CreateWindow(host, os::Rect{10, 20, 110, 60});  // DefWindowProc
  os::sim::RightClick(child, os::Point{3, 4});
  // The child's default procedure turns the button-up into WM_CONTEXTMENU and, not handling it,
  // passes it to the parent.
  ASSERT_FALSE(g_received.empty());
  const Message last = g_received.back();
  EXPECT_EQ(last.msg, os::wmContextMenu) << simtest::Describe(last);
  EXPECT_EQ(last.wp, child);
  // The screen point adds the offsets: 100 + 10 + 3 = 113 and 50 + 20 + 4 = 74.
  EXPECT_EQ(os::PointFromParam(last.lp), (os::Point{113, 74}));
}

TEST_F(SimTest, CursorChangesAreCountedAndLogged) {
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);
  os::SetCursor(os::Cursor::HourGlass);
  os::SetCursor(os::Cursor::Default);
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);
  // Every SetCursor call counts, even when the cursor ends where it started.
  EXPECT_EQ(os::sim::CursorChangeCount(), 2);
  EXPECT_TRUE(SameEvents({os::sim::CursorChange(os::Cursor::HourGlass), os::sim::CursorChange(os::Cursor::Default)},
                         simtest::EventsOf({os::sim::EventKind::Cursor})));
}

TEST_F(SimTest, MessageBoxesAskTheHookAndAreRecorded) {
  const Handle host = Window();
  const Handle owner = Window(host);
  // Without a hook: answered OK.
  EXPECT_EQ(os::MessageBox(owner, u"first", u"Tarnwick", os::mbOk), os::idOk);
  std::vector<os::sim::MessageBoxCall> seen;
  os::sim::SetMessageBoxHandler([&](const os::sim::MessageBoxCall& call) {
    seen.push_back(call);
    return os::idNo;
  });
  os::SetFocus(owner);
  EXPECT_EQ(os::MessageBox(owner, u"second", u"Question", os::mbYesNo | os::mbIconQuestion), os::idNo);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].owner, owner);
  EXPECT_EQ(seen[0].text, u"second");
  EXPECT_EQ(seen[0].flags, os::mbYesNo | os::mbIconQuestion);
  const auto boxes = os::sim::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"first");
  EXPECT_EQ(boxes[0].caption, u"Tarnwick");
  // The box took the focus and, closed, left it on the owner's top-level window.
  EXPECT_EQ(os::GetFocus(), host);
  const auto logged = simtest::EventsOf({os::sim::EventKind::MessageBox});
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(os::sim::Describe(logged[1]),
            "messagebox owner #" + std::to_string(owner) + " \"Question\": \"second\" flags 0x24 -> 7");
}

TEST_F(SimTest, MaximisedChildFillsItsParentAndFollowsIt) {
  const Handle host = os::sim::CreateWindow(0, os::Rect{0, 0, 800, 600}, &Recorder);
  windows_.push_back(host);
  // A maximised child ignores its own rectangle, fills its parent and is resized with it. Both
  // windows sit at the origin, so client and screen points are the same.
  const Handle child =
      os::sim::CreateWindow(host, os::Rect{5, 5, 50, 50}, &Recorder, os::WindowStyle{.maximized = true});
  EXPECT_EQ(os::sim::State(child).bounds, (os::Rect{0, 0, 800, 600}));
  os::sim::SetWindowBounds(host, os::Rect{0, 0, 1000, 700});
  EXPECT_EQ(os::sim::State(child).bounds, (os::Rect{0, 0, 1000, 700}));
  EXPECT_EQ(os::ClientToScreen(child, os::Point{1, 2}), (os::Point{1, 2}));
}

// The pen covers each segment up to, but not including, the final point of the line.
TEST(RecordingCanvas, PolylinePaintsEveryPointButTheLast) {
  os::sim::RecordingCanvas c(20, 10);
  c.SetPenColor(0x0000FF);
  c.Polyline({{2, 2}, {6, 2}, {6, 5}});
  for (int x = 2; x <= 6; ++x) EXPECT_EQ(c.Pixel(x, 2), 0x0000FFu) << "x=" << x;
  EXPECT_EQ(c.Pixel(6, 3), 0x0000FFu);
  EXPECT_EQ(c.Pixel(6, 4), 0x0000FFu);
  EXPECT_EQ(c.Pixel(6, 5), os::sim::RecordingCanvas::kUnpainted) << "the last point stays unpainted";
  EXPECT_EQ(c.Pixel(7, 2), os::sim::RecordingCanvas::kUnpainted);
  ASSERT_EQ(c.Ops().size(), 1u);
  EXPECT_EQ(c.Ops()[0].kind, os::sim::DrawOp::Polyline);
  EXPECT_EQ(c.Ops()[0].points.size(), 3u);
}

// Rectangle draws its outline with the pen on the outer pixels 0 to 4 and fills the inside with
// the brush. The right and bottom edges are exclusive, so pixel (5, 5) stays untouched.
TEST(RecordingCanvas, ShapesUsePenAndBrushInsideTheClip) {
  os::sim::RecordingCanvas c(30, 30);
  c.SetPenColor(1);
  c.SetBrushColor(2);
  c.Rectangle(os::Rect{0, 0, 5, 5});
  EXPECT_EQ(c.Pixel(0, 0), 1u);
  EXPECT_EQ(c.Pixel(4, 4), 1u);
  EXPECT_EQ(c.Pixel(2, 2), 2u);
  EXPECT_EQ(c.Pixel(5, 5), os::sim::RecordingCanvas::kUnpainted);

  // The offset moves the clip to window pixels 10 to 12. FillRect is recorded as 5..20 in window
  // coordinates, but only the pixels inside the clip are painted, and Restore then undoes both the
  // offset and the clip.
  c.Save();
  c.Offset(10, 10);
  c.IntersectClip(os::Rect{0, 0, 3, 3});
  c.SetBrushColor(3);
  c.FillRect(os::Rect{-5, -5, 10, 10});
  c.Restore();
  EXPECT_EQ(c.Pixel(10, 10), 3u);
  EXPECT_EQ(c.Pixel(12, 12), 3u);
  EXPECT_EQ(c.Pixel(13, 13), os::sim::RecordingCanvas::kUnpainted);
  EXPECT_EQ(c.Pixel(9, 9), os::sim::RecordingCanvas::kUnpainted);
  EXPECT_EQ(c.Ops().back().rect, (os::Rect{5, 5, 20, 20})) << "recorded in window coordinates";

  c.SetBrushColor(4);
  // FrameRect paints only the border, and in the brush colour, not the pen's.
  c.FrameRect(os::Rect{20, 20, 24, 24});
  EXPECT_EQ(c.Pixel(20, 20), 4u);
  EXPECT_EQ(c.Pixel(23, 23), 4u);
  EXPECT_EQ(c.Pixel(21, 21), os::sim::RecordingCanvas::kUnpainted);

  // LineTo leaves its end point unpainted, just as Polyline does, and draws in the pen colour.
  c.MoveTo(0, 29);
  c.LineTo(3, 29);
  EXPECT_EQ(c.Pixel(2, 29), 1u);
  EXPECT_EQ(c.Pixel(3, 29), os::sim::RecordingCanvas::kUnpainted);
}

TEST(RecordingCanvas, TextIsRecordedWithItsFontAndClip) {
  os::sim::RecordingCanvas c(100, 20);
  os::FontSpec font;
  font.height = -14;
  c.SetFont(font);
  c.SetBrushColor(9);
  // An opaque TextRect fills its rectangle with the brush and records the text with the font and
  // clip in force. TextWidth on the canvas gives 7 per character for this font, 21 for "abc".
  c.TextRect(os::Rect{0, 0, 10, 17}, 2, 0, u"Table:");
  ASSERT_EQ(c.Texts(), std::vector<os::String>{u"Table:"});
  EXPECT_EQ(c.Ops()[0].clip, (os::Rect{0, 0, 10, 17}));
  EXPECT_EQ(c.Ops()[0].font.height, -14);
  EXPECT_EQ(c.Pixel(9, 16), 9u) << "an opaque TextRect fills its rectangle";
  EXPECT_EQ(c.Pixel(10, 0), os::sim::RecordingCanvas::kUnpainted);
  EXPECT_EQ(c.TextWidth(u"abc"), 21);
}

}  // namespace
