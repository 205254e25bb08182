/*
 * Paints panels and bevels with two helpers: Frame3D draws a two-colour frame of a given thickness
 * and shrinks the rectangle past it, and Line draws one coloured segment. TPanel's setters act
 * only on a changed value. Bevel changes both realign the children and repaint, because
 * AdjustClientRect insets the client area by one bevel width for each bevel that is not bvNone.
 * TPanel::Paint draws the outer frame, then the inner one, fills what remains and writes the
 * caption there. TBevel picks the colour order from its style and draws its shape.
 */
#include "ui/extctrls.h"

namespace ui {
namespace {

// A raised or lowered frame `width` pixels thick just inside `rect`, as the VCL draws bevels:
// top and left in one colour, bottom and right in the other. `rect` shrinks by the width.
void Frame3D(TCanvas& c, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  // Right and bottom are made inclusive, so the lines fall on the last pixel row and column inside
  // rect.
  TRect r{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
  for (int i = 0; i < width; ++i) {
    c.Pen.Color = topLeft;
    c.Polyline({{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}});
    c.Pen.Color = bottomRight;
    // The end lies one pixel left of r.left, past the column where the top-left line starts.
    c.Polyline({{r.right, r.top}, {r.right, r.bottom}, {r.left - 1, r.bottom}});
    r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  // Undoes the inclusive adjustment: with width 2 and rect {0,0,10,10}, r ends as {2,2,7,7} and
  // rect becomes {2,2,8,8}.
  rect = TRect{r.left, r.top, r.right + 1, r.bottom + 1};
}

void Line(TCanvas& c, TColor color, int x1, int y1, int x2, int y2) {
  c.Pen.Color = color;
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

}  // namespace

// --- TPanel --------------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
  width_ = 185;
  height_ = 41;
  color_ = clBtnFace;
}

void TPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  if (cut == bevelOuter_) return;
  bevelOuter_ = cut;
  BevelsChanged();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  if (cut == bevelInner_) return;
  bevelInner_ = cut;
  BevelsChanged();
}

void TPanel::SetBevelWidth(int width) {
  // Widths below 1 are ignored, so a bevel is never zero pixels thick.
  if (width == bevelWidth_ || width < 1) return;
  bevelWidth_ = width;
  BevelsChanged();
}

// Realigns first so the children move inside the new inset, then repaints the frame.
void TPanel::BevelsChanged() {
  Realign();
  Invalidate();
}

// Each bevel that is not bvNone, bvSpace included, takes bevelWidth_ off every side; both bevels
// at width 2 shrink {0,0,100,40} to {4,4,96,36}.
void TPanel::AdjustClientRect(TRect& rect) const {
  int inset = 0;
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  rect = TRect{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
}

void TPanel::Paint() {
  TCanvas& c = canvas_;
  TRect r = ClientRect();
  if (bevelOuter_ != bvNone) {
    const bool raised = bevelOuter_ == bvRaised;
    Frame3D(c, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, bevelWidth_);
  }
  if (bevelInner_ != bvNone) {
    const bool raised = bevelInner_ == bvRaised;
    Frame3D(c, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, bevelWidth_);
  }
  // Fills only the area left inside the frames, since Frame3D has already shrunk r.
  c.Brush.Color = color_;
  c.Brush.Style = bsSolid;
  c.FillRect(r);
  if (text_.empty()) return;
  // A clear brush draws the caption over the fill without a background box.
  c.Brush.Style = bsClear;
  const int textWidth = c.TextWidth(text_);
  const int textHeight = c.TextHeight(text_);
  int x = r.left;
  if (alignment_ == taRightJustify) x = r.right - textWidth;
  // Centring example: r from 10 to 90 (width 80) and text 30 wide gives x = 10 + 25 = 35.
  if (alignment_ == taCenter) x = r.left + (r.Width() - textWidth) / 2;
  // The caption is clipped to r and centred vertically whatever the horizontal alignment.
  c.TextRect(r, x, r.top + (r.Height() - textHeight) / 2, text_);
}

// --- TBevel --------------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  width_ = 50;
  height_ = 50;
}

void TBevel::SetShape(TBevelShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
  if (style == style_) return;
  style_ = style;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& c = canvas_;
  // bsLowered puts the shadow on top and left, and the highlight on bottom and right; bsRaised
  // swaps them.
  const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = width_, h = height_;
  switch (shape_) {
    case bsBox: {
      TRect r{0, 0, w, h};
      Frame3D(c, r, first, second, 1);
      break;
    }
    case bsFrame: {
      // Two one-pixel rectangles offset by a pixel: the outer one in the first colour, the inner
      // one a pixel lower and to the right in the second.
      TRect outer{0, 0, w - 1, h - 1};
      Frame3D(c, outer, first, first, 1);
      TRect inner{1, 1, w, h};
      Frame3D(c, inner, second, second, 1);
      break;
    }
    case bsTopLine:
      Line(c, first, 0, 0, w, 0);
      Line(c, second, 0, 1, w, 1);
      break;
    case bsBottomLine:
      // The bottom and right lines sit on the last two pixel rows or columns of the control.
      Line(c, first, 0, h - 2, w, h - 2);
      Line(c, second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      Line(c, first, 0, 0, 0, h);
      Line(c, second, 1, 0, 1, h);
      break;
    case bsRightLine:
      Line(c, first, w - 2, 0, w - 2, h);
      Line(c, second, w - 1, 0, w - 1, h);
      break;
    case bsSpacer:
      break;
  }
}

}  // namespace ui
