// The simulated platform's count of the objects it holds for the program: a control's window,
// font and background brush live as long as its peer, a font is one object however many hold
// it, a picture control holds a bitmap while it has a picture, the clipboard holds a block per
// format.
#include <gtest/gtest.h>

#include "os/peers/picture.h"
#include "os/sim/sim.h"

namespace {

using os::sim::ObjectCounts;

ObjectCounts Plus(ObjectCounts c, int windows, int fonts, int brushes, int bitmaps, int clipboard = 0) {
  c.windows += windows;
  c.fonts += fonts;
  c.brushes += brushes;
  c.bitmaps += bitmaps;
  c.clipboard += clipboard;
  return c;
}

TEST(SimObjects, FollowWhatTheControlsHold) {
  os::sim::Reset();
  os::sim::ClearClipboard();
  const ObjectCounts start = os::sim::Objects();
  os::FontSpec tahoma, bold;
  bold.bold = true;
  const os::CreateArgs at{0, {}, os::Rect{0, 0, 100, 50}, u""};
  auto picture = os::NewPicturePeer(os::PictureArgs{at}, nullptr);
  auto window = os::NewWindowPeer(at, nullptr);
  EXPECT_EQ(os::sim::Objects(), Plus(start, 2, 0, 0, 0)) << os::sim::Describe(os::sim::Objects());

  picture->SetFont(tahoma);
  picture->SetColor(0x123456);
  window->SetFont(tahoma);
  window->SetColor(0x654321);
  window->SetColor(0x111111);  // the brush is replaced, not added
  EXPECT_EQ(os::sim::Objects(), Plus(start, 2, 1, 2, 0)) << os::sim::Describe(os::sim::Objects());
  window->SetFont(bold);
  EXPECT_EQ(os::sim::Objects(), Plus(start, 2, 2, 2, 0)) << os::sim::Describe(os::sim::Objects());

  picture->SetPicture("first");
  picture->SetPicture("second");
  EXPECT_EQ(os::sim::Objects(), Plus(start, 2, 2, 2, 1)) << os::sim::Describe(os::sim::Objects());
  picture->SetPicture("");
  EXPECT_EQ(os::sim::Objects(), Plus(start, 2, 2, 2, 0)) << os::sim::Describe(os::sim::Objects());
  picture->SetPicture("third");
  EXPECT_TRUE(picture->CopyPicture());
  EXPECT_EQ(os::sim::Objects(), Plus(start, 2, 2, 2, 1, 1)) << os::sim::Describe(os::sim::Objects());

  picture.reset();  // its window, brush, bitmap and Tahoma go (the other window holds the bold font)
  EXPECT_EQ(os::sim::Objects(), Plus(start, 1, 1, 1, 0, 1)) << os::sim::Describe(os::sim::Objects());
  {
    os::sim::RecordingCanvas canvas(10, 10);  // a paint's canvas: a pen and a brush of its own
    canvas.SetPenColor(1);
    canvas.SetPenColor(2);
    canvas.SetBrushColor(3);
    EXPECT_EQ(os::sim::Objects().pens, start.pens + 1);
    EXPECT_EQ(os::sim::Objects().brushes, start.brushes + 2);
  }
  window.reset();
  os::sim::ClearClipboard();
  EXPECT_EQ(os::sim::Objects(), start) << os::sim::Describe(os::sim::Objects());
}

}  // namespace
