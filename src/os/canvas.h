// The drawing seam: fonts, text measurement and the canvas that controls paint on.
//
// Portable code (the class library's panels, labels and bevels, the data grid) paints through
// `Canvas`; the platform supplies one for each paint. os/win32 wraps a device context; os/sim
// hands out a canvas that records every call and rasterises the simple shapes, so that a test
// can check the drawing pixel by pixel. The state (pen, brush, font) stays set until changed,
// as on a Windows device context.
#pragma once

#include <cstdint>
#include <vector>

#include "os/text.h"

namespace os {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left and top are inside, right and bottom outside, as in Windows.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.Empty()) r = Rect{r.left, r.top, r.left, r.top};
  return r;
}

// 0x00BBGGRR, or a system colour: 0xFF000000 | the index of GetSysColor (the platform resolves it).
using Color = std::uint32_t;
constexpr Color kSystemColorFlag = 0xFF000000u;

struct FontSpec {
  String name = u"Tahoma";
  // Negative: the character height in pixels (without internal leading); positive: the cell
  // height in pixels, as in a Windows LOGFONT.
  int height = -13;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  Color color = 0;  // text colour
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Width in pixels of a single line of text in the font; height of a line (the cell height).
int TextWidth(const FontSpec& font, const String& text);
int TextHeight(const FontSpec& font);

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void SetPenColor(Color color) = 0;
  virtual void SetBrushColor(Color color) = 0;
  // A clear brush: text is drawn without background and Rectangle does not fill.
  virtual void SetBrushClear(bool clear) = 0;
  virtual void SetFont(const FontSpec& font) = 0;

  // Brush-filled rectangle, pen and font untouched.
  virtual void FillRect(const Rect& rect) = 0;
  // A one-pixel frame just inside the rectangle, in the brush colour (as FrameRect of Windows).
  virtual void FrameRect(const Rect& rect) = 0;
  // Outline in the pen colour, inside filled with the brush unless the brush is clear.
  virtual void Rectangle(const Rect& rect) = 0;
  // A line from the current position to (x, y) in the pen colour, without its end point;
  // (x, y) becomes the current position.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // Connected lines through the points; like LineTo, every point but the last is painted.
  virtual void Polyline(const std::vector<Point>& points) = 0;
  // Text in the font with its top-left corner at (x, y); the background of the text cells is
  // filled with the brush unless it is clear.
  virtual void TextOut(int x, int y, const String& text) = 0;
  // Text at (x, y) clipped to `rect`; the whole rectangle is filled with the brush first unless
  // the brush is clear.
  virtual void TextRect(const Rect& rect, int x, int y, const String& text) = 0;

  // Measurement with the current font.
  virtual int TextWidth(const String& text) = 0;
  virtual int TextHeight(const String& text) = 0;

  // The origin and clip stack, for painting a child area in its own coordinates: Save
  // remembers origin and clip, Offset moves the origin, IntersectClip narrows the clip
  // (coordinates relative to the current origin), Restore goes back to the last Save.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Offset(int dx, int dy) = 0;
  virtual void IntersectClip(const Rect& rect) = 0;
};

}  // namespace os
