/*
 * Keeps a font's name, height, style and colour, and forwards canvas calls to the platform canvas.
 * Each TFont setter returns early when the value is unchanged and otherwise fires OnChange through
 * Changed, so an owner is notified only on a real change. Spec packs the four fields into an
 * os::FontSpec, which is what the platform draws and measures with. TCanvas copies its pen, brush
 * and font into the target before each drawing call. With no target, drawing calls return without
 * effect, while text measuring still works from the font alone.
 */
#include "ui/graphics.h"

#include "os/os.h"

namespace ui {

// The class library's default font: Tahoma 8 points at the screen's density.
TFont::TFont() : name_(u"Tahoma"), height_(-os::MulDiv(8, os::ScreenDpi(), 72)) {}

void TFont::SetName(const String& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// Uses the inverse of the height formula: at 96 DPI, a height of -16 gives -(-16 * 72 / 96) = 12
// points, and SetSize(12) gives back -(12 * 96 / 72) = -16.
int TFont::Size() const { return -os::MulDiv(height_, 72, os::ScreenDpi()); }

void TFont::SetSize(int points) { SetHeight(-os::MulDiv(points, os::ScreenDpi(), 72)); }

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::Assign(const TFont& source) {
  // Copying onto itself or from an equal font returns early, so no OnChange fires. Otherwise all
  // four fields are copied first and Changed runs once, not once per field.
  if (&source == this || SameAs(source)) return;
  name_ = source.name_;
  height_ = source.height_;
  style_ = source.style_;
  color_ = source.color_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
         color_ == other.color_;
}

os::FontSpec TFont::Spec() const {
  os::FontSpec spec;
  spec.name = name_;
  spec.height = height_;
  spec.bold = style_.Contains(fsBold);
  spec.italic = style_.Contains(fsItalic);
  spec.underline = style_.Contains(fsUnderline);
  spec.strikeOut = style_.Contains(fsStrikeOut);
  spec.color = color_;
  return spec;
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

// Pen, Brush and Font are plain public members that change without any notice. So the whole state
// is pushed on every call, and a change made just before a call always takes effect.
void TCanvas::Apply() {
  target_->SetPenColor(Pen.Color);
  target_->SetBrushColor(Brush.Color);
  target_->SetBrushClear(Brush.Style == bsClear);
  target_->SetFont(Font.Spec());
}

void TCanvas::FillRect(const TRect& rect) {
  if (!target_) return;
  Apply();
  target_->FillRect(rect);
}

void TCanvas::FrameRect(const TRect& rect) {
  if (!target_) return;
  Apply();
  target_->FrameRect(rect);
}

void TCanvas::Rectangle(const TRect& rect) {
  if (!target_) return;
  Apply();
  target_->Rectangle(rect);
}

// Only moves the pen position, so the pen, brush and font need not be applied.
void TCanvas::MoveTo(int x, int y) {
  if (target_) target_->MoveTo(x, y);
}

void TCanvas::LineTo(int x, int y) {
  if (!target_) return;
  Apply();
  target_->LineTo(x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (!target_) return;
  Apply();
  target_->Polyline(points);
}

void TCanvas::TextOut(int x, int y, const String& text) {
  if (!target_) return;
  Apply();
  target_->TextOut(x, y, text);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const String& text) {
  if (!target_) return;
  Apply();
  target_->TextRect(rect, x, y, text);
}

// Measures through the platform from the font spec, so it works with no target (outside painting).
// TextHeight ignores the text because the height depends only on the font.
int TCanvas::TextWidth(const String& text) const { return os::TextWidth(Font.Spec(), text); }

int TCanvas::TextHeight(const String&) const { return os::TextHeight(Font.Spec()); }

void TCanvas::Save() {
  if (target_) target_->Save();
}

void TCanvas::Restore() {
  if (target_) target_->Restore();
}

void TCanvas::Offset(int dx, int dy) {
  if (target_) target_->Offset(dx, dy);
}

void TCanvas::IntersectClip(const TRect& rect) {
  if (target_) target_->IntersectClip(rect);
}

}  // namespace ui
