// Drawing over GDI: colours, the font cache, text measurement and the canvas that the model
// paints its windows on.
//
// The canvas keeps the model's pen, brush and font as values and makes the GDI objects for them
// when a drawing call needs them; the origin and clip stack is its own (viewport origin and clip
// region of the device context), so that the selected objects are never restored behind its back.
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "os/win32/winapi.h"
// After the Windows headers: Uniscribe.
#include <usp10.h>

namespace os {
namespace win32 {
namespace {

struct FontKey {
  String name;
  int height;
  bool bold, italic, underline, strikeOut;
  friend bool operator<(const FontKey& a, const FontKey& b) {
    return std::tie(a.name, a.height, a.bold, a.italic, a.underline, a.strikeOut) <
           std::tie(b.name, b.height, b.bold, b.italic, b.underline, b.strikeOut);
  }
};

// A memory device context compatible with the screen, for measuring text without a window.
HDC MeasureDc() {
  static HDC dc = ::CreateCompatibleDC(nullptr);
  return dc;
}

// Some Windows versions refuse a text of more than 8192 characters in one ExtTextOut; no
// window is wide enough to show more (a cell of a long text field is cut anyway).
int DrawnLength(const String& text) { return static_cast<int>(std::min<std::size_t>(text.size(), 8192)); }

// A character outside the Basic Multilingual Plane is a pair of UTF-16 units. Plain
// ExtTextOutW and GetTextExtentPoint32W may take the two halves for two characters (Wine does:
// two boxes, twice the width), so a text that holds a pair is shaped by Uniscribe, which keeps
// the pair one glyph, as the system's edit control does. Other texts take the plain calls.
bool HasSurrogates(const String& text) {
  for (char16_t c : text)
    if (c >= 0xD800 && c <= 0xDFFF) return true;
  return false;
}

// The text shaped in the font selected into `dc`; empty when Uniscribe refuses it (the caller
// then takes the plain calls).
class ShapedText {
 public:
  ShapedText(HDC dc, const String& text) {
    const int n = DrawnLength(text);
    if (n <= 0) return;
    if (FAILED(::ScriptStringAnalyse(dc, W(text), n, n * 3 / 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK, 0,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, &ssa_)))
      ssa_ = nullptr;
  }
  ~ShapedText() {
    if (ssa_) ::ScriptStringFree(&ssa_);
  }
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  explicit operator bool() const { return ssa_ != nullptr; }
  int Width() const {
    const SIZE* size = ::ScriptString_pSize(ssa_);
    return size ? size->cx : 0;
  }
  // In the DC's text colour, on its background colour when `options` holds ETO_OPAQUE.
  bool Out(int x, int y, UINT options, const RECT* clip) const {
    return SUCCEEDED(::ScriptStringOut(ssa_, x, y, options, clip, 0, 0, FALSE));
  }

 private:
  SCRIPT_STRING_ANALYSIS ssa_ = nullptr;
};

int DcTextWidth(HDC dc, const String& text) {
  if (HasSurrogates(text)) {
    const ShapedText shaped(dc, text);
    if (shaped) return shaped.Width();
  }
  SIZE size{};
  ::GetTextExtentPoint32W(dc, W(text), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

COLORREF ColorRef(Color color) {
  if (color & kSystemColorFlag) return ::GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0x00FFFFFF);
}

HFONT FontHandle(const FontSpec& font) {
  static auto* cache = new std::map<FontKey, HFONT>();
  const FontKey key{font.name, font.height, font.bold, font.italic, font.underline, font.strikeOut};
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  LOGFONTW lf{};
  lf.lfHeight = font.height;
  lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic ? 1 : 0;
  lf.lfUnderline = font.underline ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::size_t n = std::min<std::size_t>(font.name.size(), LF_FACESIZE - 1);
  for (std::size_t i = 0; i < n; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(font.name[i]);
  HFONT handle = ::CreateFontIndirectW(&lf);
  if (!handle) handle = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  cache->emplace(key, handle);
  return handle;
}

namespace {

class DcCanvas : public Canvas {
 public:
  explicit DcCanvas(HDC dc) : dc_(dc) {
    oldFont_ = ::SelectObject(dc_, ::GetStockObject(DEFAULT_GUI_FONT));
    oldPen_ = ::SelectObject(dc_, ::GetStockObject(BLACK_PEN));
    oldBrush_ = ::SelectObject(dc_, ::GetStockObject(WHITE_BRUSH));
    oldBkMode_ = ::GetBkMode(dc_);
    ::GetViewportOrgEx(dc_, &baseOrigin_);
    baseClip_ = SaveClip();
    ApplyFont();
  }

  ~DcCanvas() override {
    for (Saved& s : saved_)
      if (s.clip) ::DeleteObject(s.clip);
    ::SetViewportOrgEx(dc_, baseOrigin_.x, baseOrigin_.y, nullptr);
    ::SelectClipRgn(dc_, baseClip_);
    if (baseClip_) ::DeleteObject(baseClip_);
    ::SelectObject(dc_, oldFont_);
    ::SelectObject(dc_, oldPen_);
    ::SelectObject(dc_, oldBrush_);
    ::SetBkMode(dc_, oldBkMode_);
    if (pen_) ::DeleteObject(pen_);
    if (brush_) ::DeleteObject(brush_);
  }

  void SetPenColor(Color color) override {
    if (pen_ && color == penColor_) return;
    penColor_ = color;
    penDirty_ = true;
  }
  void SetBrushColor(Color color) override {
    if (brush_ && color == brushColor_) return;
    brushColor_ = color;
    brushDirty_ = true;
  }
  void SetBrushClear(bool clear) override { brushClear_ = clear; }
  void SetFont(const FontSpec& font) override {
    if (font == font_) return;
    font_ = font;
    ApplyFont();
  }

  void FillRect(const Rect& rect) override {
    if (brushClear_ || rect.Empty()) return;
    const RECT r = ToRect(rect);
    ::FillRect(dc_, &r, Brush());
  }

  void FrameRect(const Rect& rect) override {
    if (rect.Empty()) return;
    const RECT r = ToRect(rect);
    ::FrameRect(dc_, &r, Brush());
  }

  void Rectangle(const Rect& rect) override {
    if (rect.Empty()) return;
    ::SelectObject(dc_, Pen());
    ::SelectObject(dc_, brushClear_ ? ::GetStockObject(NULL_BRUSH) : Brush());
    ::Rectangle(dc_, rect.left, rect.top, rect.right, rect.bottom);
  }

  void MoveTo(int x, int y) override { ::MoveToEx(dc_, x, y, nullptr); }

  void LineTo(int x, int y) override {
    ::SelectObject(dc_, Pen());
    ::LineTo(dc_, x, y);
  }

  // GDI's Polyline leaves out the last point, as the model expects.
  void Polyline(const std::vector<Point>& points) override {
    if (points.size() < 2) return;
    std::vector<POINT> pts;
    pts.reserve(points.size());
    for (Point p : points) pts.push_back(POINT{p.x, p.y});
    ::SelectObject(dc_, Pen());
    ::Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
  }

  void TextOut(int x, int y, const String& text) override {
    PrepareText();
    if (HasSurrogates(text)) {
      // Shaped text paints no background of its own outside ETO_OPAQUE: the cell it covers.
      const ShapedText shaped(dc_, text);
      if (shaped) {
        const RECT cell{x, y, x + shaped.Width(), y + TextHeight(text)};
        if (shaped.Out(x, y, brushClear_ ? 0u : static_cast<UINT>(ETO_OPAQUE), brushClear_ ? nullptr : &cell))
          return;
      }
    }
    ::ExtTextOutW(dc_, x, y, 0, nullptr, W(text), static_cast<UINT>(DrawnLength(text)), nullptr);
  }

  void TextRect(const Rect& rect, int x, int y, const String& text) override {
    PrepareText();
    const RECT r = ToRect(rect);
    const UINT options = ETO_CLIPPED | (brushClear_ ? 0u : static_cast<UINT>(ETO_OPAQUE));
    if (HasSurrogates(text)) {
      const ShapedText shaped(dc_, text);
      if (shaped && shaped.Out(x, y, options, &r)) return;
    }
    ::ExtTextOutW(dc_, x, y, options, &r, W(text), static_cast<UINT>(DrawnLength(text)), nullptr);
  }

  int TextWidth(const String& text) override { return DcTextWidth(dc_, text); }

  int TextHeight(const String&) override {
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc_, &tm);
    return tm.tmHeight;
  }

  void Save() override {
    Saved s;
    ::GetViewportOrgEx(dc_, &s.origin);
    s.clip = SaveClip();
    saved_.push_back(s);
  }

  void Restore() override {
    if (saved_.empty()) return;
    Saved s = saved_.back();
    saved_.pop_back();
    ::SetViewportOrgEx(dc_, s.origin.x, s.origin.y, nullptr);
    ::SelectClipRgn(dc_, s.clip);  // nullptr: no clip of the canvas's own
    if (s.clip) ::DeleteObject(s.clip);
  }

  void Offset(int dx, int dy) override { ::OffsetViewportOrgEx(dc_, dx, dy, nullptr); }

  // In logical coordinates, so relative to the current origin.
  void IntersectClip(const Rect& rect) override {
    ::IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
  }

 private:
  struct Saved {
    POINT origin{};
    HRGN clip = nullptr;
  };

  static RECT ToRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

  // A copy of the clip region of the context, or nullptr when it has none.
  HRGN SaveClip() {
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetClipRgn(dc_, rgn) != 1) {
      ::DeleteObject(rgn);
      return nullptr;
    }
    return rgn;
  }

  HPEN Pen() {
    if (penDirty_ || !pen_) {
      HPEN pen = ::CreatePen(PS_SOLID, 1, ColorRef(penColor_));
      ::SelectObject(dc_, pen);
      if (pen_) ::DeleteObject(pen_);
      pen_ = pen;
      penDirty_ = false;
    }
    return pen_;
  }

  HBRUSH Brush() {
    if (brushDirty_ || !brush_) {
      HBRUSH brush = ::CreateSolidBrush(ColorRef(brushColor_));
      ::SelectObject(dc_, brush);
      if (brush_) ::DeleteObject(brush_);
      brush_ = brush;
      brushDirty_ = false;
    }
    return brush_;
  }

  void ApplyFont() {
    ::SelectObject(dc_, FontHandle(font_));
    ::SetTextColor(dc_, ColorRef(font_.color));
  }

  void PrepareText() {
    ::SetTextColor(dc_, ColorRef(font_.color));
    if (brushClear_) {
      ::SetBkMode(dc_, TRANSPARENT);
    } else {
      ::SetBkMode(dc_, OPAQUE);
      ::SetBkColor(dc_, ColorRef(brushColor_));
    }
  }

  HDC dc_;
  HGDIOBJ oldFont_, oldPen_, oldBrush_;
  int oldBkMode_;
  POINT baseOrigin_{};
  HRGN baseClip_ = nullptr;
  std::vector<Saved> saved_;
  FontSpec font_;
  Color penColor_ = 0;
  Color brushColor_ = 0xFFFFFF;
  bool brushClear_ = false;
  bool penDirty_ = true;
  bool brushDirty_ = true;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
};

}  // namespace

std::unique_ptr<Canvas> NewDcCanvas(HDC dc) { return std::make_unique<DcCanvas>(dc); }

}  // namespace win32

// --- Text measurement -------------------------------------------------------------------------

int TextWidth(const FontSpec& font, const String& text) {
  HDC dc = win32::MeasureDc();
  HGDIOBJ old = ::SelectObject(dc, win32::FontHandle(font));
  const int width = win32::DcTextWidth(dc, text);
  ::SelectObject(dc, old);
  return width;
}

int TextHeight(const FontSpec& font) {
  HDC dc = win32::MeasureDc();
  HGDIOBJ old = ::SelectObject(dc, win32::FontHandle(font));
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  ::SelectObject(dc, old);
  return tm.tmHeight;
}

}  // namespace os
