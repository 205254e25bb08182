// The deterministic text metric and the recording canvas of the simulated platform.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "os/sim/desktop_state.h"
#include "os/sim/objects.h"

namespace os {
namespace {

// A settings file may ask for any font height at all. The simulated fonts draw characters at most
// kLargestCharHeight pixels high (a larger request gets the largest font), and every measure stays
// within GDI's 27-bit coordinate space, so a control sized to such a text can still be placed and
// added to without overflowing an int.
constexpr std::int64_t kLargestCharHeight = 16384;
// The cell height that goes with the largest character height, 6/5 of it: 16384 * 6 / 5 = 19660
// with integer division.
constexpr std::int64_t kLargestCell = kLargestCharHeight * 6 / 5;
// 2^27 - 1 = 134217727; every measure that Saturated returns lies within plus or minus this.
constexpr std::int64_t kCoordinateLimit = (std::int64_t{1} << 27) - 1;

// The character height of a font: a negative height is one, a positive one is a cell height.
std::int64_t CharHeight(const FontSpec& font) {
  // A negative height is widened to 64 bits before it is negated, so the most negative int cannot
  // overflow. Height -20 gives 20, height 24 gives MulDiv(24, 5, 6) = 20, and height 0 gives 13.
  std::int64_t h = 13;  // height 0: the default size
  if (font.height < 0) h = -static_cast<std::int64_t>(font.height);
  if (font.height > 0) h = MulDiv(font.height, 5, 6);
  return std::min(h, kLargestCharHeight);
}

int Saturated(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
}

}  // namespace

int TextWidth(const FontSpec& font, const String& text) {
  // Each character is half the character height, rounded up, plus one pixel when bold. The default
  // height 13 gives 7, or 8 when bold, so ten characters measure 70 or 80.
  const std::int64_t perChar = (CharHeight(font) + 1) / 2 + (font.bold ? 1 : 0);
  // Clamped before the product, which could overflow even 64 bits for the longest texts.
  const std::int64_t count = std::min<std::int64_t>(static_cast<std::int64_t>(text.size()),
                                                    std::numeric_limits<int>::max());
  return Saturated(std::min<std::int64_t>(perChar, std::numeric_limits<int>::max()) * count);
}

int TextHeight(const FontSpec& font) {
  // A positive height is already a cell height and is returned as it is, capped at kLargestCell.
  if (font.height > 0) return static_cast<int>(std::min<std::int64_t>(font.height, kLargestCell));
  // A character height of 20 gives (120 + 2) / 5 = 24; the default 13 gives 16.
  return Saturated((CharHeight(font) * 6 + 2) / 5);  // rounded to the nearest
}

namespace sim {

// A negative or zero size gives an empty pixel buffer. Every pixel starts as kUnpainted, and the
// clip starts as the whole canvas.
RecordingCanvas::RecordingCanvas(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * height_, kUnpainted) {
  state_.clip = Rect{0, 0, width_, height_};
}

// Each pen or brush that was held when its colour was first set is released exactly once here.
RecordingCanvas::~RecordingCanvas() {
  if (penMade_) detail::Release(detail::Gdi::Pen);
  if (brushMade_) detail::Release(detail::Gdi::Brush);
}

void RecordingCanvas::SetPenColor(Color color) {
  if (!penMade_) detail::Hold(detail::Gdi::Pen);
  penMade_ = true;
  pen_ = color;
}

void RecordingCanvas::SetBrushColor(Color color) {
  if (!brushMade_) detail::Hold(detail::Gdi::Brush);
  brushMade_ = true;
  brush_ = color;
  // Setting a brush colour ends a clear brush, so later fills paint again.
  brushClear_ = false;
}

Color RecordingCanvas::Pixel(int x, int y) const {
  // A point off the canvas reads as kUnpainted, the same as a pixel that was never painted.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kUnpainted;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

std::vector<String> RecordingCanvas::Texts() const {
  std::vector<String> out;
  // Texts from TextOut and TextRect are returned in the order they were drawn.
  for (const DrawOp& op : ops_)
    if (op.kind == DrawOp::Text) out.push_back(op.text);
  return out;
}

// Adds the origin that Offset accumulated; the clip and the recorded ops are kept in device
// coordinates.
Rect RecordingCanvas::ToDevice(const Rect& r) const {
  return Rect{r.left + state_.origin.x, r.top + state_.origin.y, r.right + state_.origin.x,
              r.bottom + state_.origin.y};
}

Point RecordingCanvas::ToDevice(Point p) const {
  return Point{p.x + state_.origin.x, p.y + state_.origin.y};
}

void RecordingCanvas::Plot(int x, int y, Color color) {
  if (!state_.clip.Contains(Point{x, y})) return;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

void RecordingCanvas::FillDevice(const Rect& r, Color color) {
  // Paints only the part inside the clip; right and bottom are exclusive.
  const Rect c = Intersect(r, state_.clip);
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x) Plot(x, y, color);
}

// Bresenham, from a up to but without b, as GDI draws lines.
void RecordingCanvas::LineDevice(Point a, Point b, Color color) {
  // From (0,0) to (3,1) this plots (0,0), (1,0) and (2,1). When a equals b, it plots nothing.
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  while (!(x == b.x && y == b.y)) {
    Plot(x, y, color);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Snapshots the pen, brush, font and clip in force, so a test can check what each op was drawn
// with.
DrawOp RecordingCanvas::NewOp(DrawOp::Kind kind) const {
  DrawOp op;
  op.kind = kind;
  op.pen = pen_;
  op.brush = brush_;
  op.brushClear = brushClear_;
  op.font = font_;
  op.clip = state_.clip;
  return op;
}

void RecordingCanvas::FillRect(const Rect& rect) {
  DrawOp op = NewOp(DrawOp::FillRect);
  op.rect = ToDevice(rect);
  ops_.push_back(op);
  // With a clear brush the op is still recorded, but nothing is painted.
  if (!brushClear_) FillDevice(op.rect, brush_);
}

void RecordingCanvas::FrameRect(const Rect& rect) {
  DrawOp op = NewOp(DrawOp::FrameRect);
  op.rect = ToDevice(rect);
  ops_.push_back(op);
  const Rect r = op.rect;
  if (r.Empty()) return;
  // The one-pixel border is drawn with the brush colour and ignores a clear brush.
  FillDevice(Rect{r.left, r.top, r.right, r.top + 1}, brush_);
  FillDevice(Rect{r.left, r.bottom - 1, r.right, r.bottom}, brush_);
  FillDevice(Rect{r.left, r.top, r.left + 1, r.bottom}, brush_);
  FillDevice(Rect{r.right - 1, r.top, r.right, r.bottom}, brush_);
}

void RecordingCanvas::Rectangle(const Rect& rect) {
  DrawOp op = NewOp(DrawOp::Rectangle);
  op.rect = ToDevice(rect);
  ops_.push_back(op);
  const Rect r = op.rect;
  if (r.Empty()) return;
  // The interior is inset by one pixel: the rect 0,0,4,3 fills only (1,1) and (2,1). The border is
  // then drawn in the pen colour.
  if (!brushClear_) FillDevice(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush_);
  FillDevice(Rect{r.left, r.top, r.right, r.top + 1}, pen_);
  FillDevice(Rect{r.left, r.bottom - 1, r.right, r.bottom}, pen_);
  FillDevice(Rect{r.left, r.top, r.left + 1, r.bottom}, pen_);
  FillDevice(Rect{r.right - 1, r.top, r.right, r.bottom}, pen_);
}

// The position is stored in device coordinates, so a later Offset does not move it.
void RecordingCanvas::MoveTo(int x, int y) { pos_ = ToDevice(Point{x, y}); }

void RecordingCanvas::LineTo(int x, int y) {
  DrawOp op = NewOp(DrawOp::Line);
  const Point to = ToDevice(Point{x, y});
  op.points = {pos_, to};
  ops_.push_back(op);
  // The end point is not plotted, and pos_ moves to it, so consecutive LineTo calls join without
  // plotting a pixel twice.
  LineDevice(pos_, to, pen_);
  pos_ = to;
}

void RecordingCanvas::Polyline(const std::vector<Point>& points) {
  DrawOp op = NewOp(DrawOp::Polyline);
  for (Point p : points) op.points.push_back(ToDevice(p));
  ops_.push_back(op);
  // Fewer than two points record the op but draw nothing; the final point is never plotted.
  for (std::size_t i = 0; i + 1 < op.points.size(); ++i) LineDevice(op.points[i], op.points[i + 1], pen_);
}

void RecordingCanvas::TextOut(int x, int y, const String& text) {
  DrawOp op = NewOp(DrawOp::Text);
  op.at = ToDevice(Point{x, y});
  op.text = text;
  ops_.push_back(op);
  // Only the background box, at the measured width and height, is painted; the text itself is read
  // back from the recorded ops.
  if (!brushClear_)
    FillDevice(Rect{op.at.x, op.at.y, op.at.x + os::TextWidth(font_, text), op.at.y + os::TextHeight(font_)},
               brush_);
}

void RecordingCanvas::TextRect(const Rect& rect, int x, int y, const String& text) {
  DrawOp op = NewOp(DrawOp::Text);
  op.rect = ToDevice(rect);
  op.at = ToDevice(Point{x, y});
  op.text = text;
  // The recorded clip is narrowed to the rect, and the whole rect is filled with the brush.
  op.clip = Intersect(state_.clip, op.rect);
  ops_.push_back(op);
  if (!brushClear_) FillDevice(op.rect, brush_);
}

int RecordingCanvas::TextWidth(const String& text) { return os::TextWidth(font_, text); }

// The height depends only on the font: one line.
int RecordingCanvas::TextHeight(const String&) { return os::TextHeight(font_); }

void RecordingCanvas::Save() { saved_.push_back(state_); }

// Restore with nothing saved does nothing; a restore brings back both origin and clip.
void RecordingCanvas::Restore() {
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

// Offsets add up until a Restore.
void RecordingCanvas::Offset(int dx, int dy) {
  state_.origin.x += dx;
  state_.origin.y += dy;
}

// The rect goes through the current origin, and the clip can only shrink.
void RecordingCanvas::IntersectClip(const Rect& rect) { state_.clip = Intersect(state_.clip, ToDevice(rect)); }

}  // namespace sim
}  // namespace os
