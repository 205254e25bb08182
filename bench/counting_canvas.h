// A canvas for the painting benchmarks: counts the drawing calls and measures text as the
// platform does, drawing nothing.
#pragma once

#include <vector>

#include "os/canvas.h"

namespace bench {

// Counts painting work without drawing anything: each drawing call and each pen, brush or font
// change adds one to calls, while Save, Restore, Offset and IntersectClip do nothing and are not
// counted. SetFont also keeps the font, so TextWidth and TextHeight measure with os::TextWidth and
// os::TextHeight on the last font set, or on a default-constructed FontSpec before any SetFont.
class CountingCanvas : public os::Canvas {
 public:
  long calls = 0;
  void SetPenColor(os::Color) override { ++calls; }
  void SetBrushColor(os::Color) override { ++calls; }
  void SetBrushClear(bool) override { ++calls; }
  void SetFont(const os::FontSpec& f) override {
    font_ = f;
    ++calls;
  }
  void FillRect(const os::Rect&) override { ++calls; }
  void FrameRect(const os::Rect&) override { ++calls; }
  void Rectangle(const os::Rect&) override { ++calls; }
  void MoveTo(int, int) override { ++calls; }
  void LineTo(int, int) override { ++calls; }
  void Polyline(const std::vector<os::Point>&) override { ++calls; }
  void TextOut(int, int, const os::String&) override { ++calls; }
  void TextRect(const os::Rect&, int, int, const os::String&) override { ++calls; }
  int TextWidth(const os::String& text) override { return os::TextWidth(font_, text); }
  int TextHeight(const os::String&) override { return os::TextHeight(font_); }
  void Save() override {}
  void Restore() override {}
  void Offset(int, int) override {}
  void IntersectClip(const os::Rect&) override {}

 private:
  os::FontSpec font_;
};

}  // namespace bench
