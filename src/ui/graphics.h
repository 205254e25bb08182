// Colours, fonts and the canvas that controls paint on (a thin layer over os/canvas.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "os/canvas.h"
#include "ui/classes.h"

namespace ui {

using TRect = os::Rect;
using TPoint = os::Point;

// 0x00BBGGRR, or a system colour 0xFF0000nn (resolved by the platform when drawn).
using TColor = os::Color;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0, clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clScrollBar = 0xFF000000, clBackground = 0xFF000001, clActiveCaption = 0xFF000002,
                 clInactiveCaption = 0xFF000003, clMenu = 0xFF000004, clWindow = 0xFF000005,
                 clWindowFrame = 0xFF000006, clMenuText = 0xFF000007, clWindowText = 0xFF000008,
                 clCaptionText = 0xFF000009, clActiveBorder = 0xFF00000A,
                 clInactiveBorder = 0xFF00000B, clAppWorkSpace = 0xFF00000C,
                 clHighlight = 0xFF00000D, clHighlightText = 0xFF00000E, clBtnFace = 0xFF00000F,
                 clBtnShadow = 0xFF000010, clGrayText = 0xFF000011, clBtnText = 0xFF000012,
                 clInactiveCaptionText = 0xFF000013, clBtnHighlight = 0xFF000014,
                 cl3DDkShadow = 0xFF000015, cl3DLight = 0xFF000016, clInfoText = 0xFF000017,
                 clInfoBk = 0xFF000018;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// A font: name, height in pixels (negative: the character height; positive: the cell height),
// size in points at the screen's density, style, colour. OnChange tells the control that owns it.
class TFont {
 public:
  TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const String& Name() const { return name_; }
  void SetName(const String& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points: -Height * 72 / ScreenDpi, rounded; setting it sets Height = -Size * ScreenDpi / 72.
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void Assign(const TFont& source);

  os::FontSpec Spec() const;
  bool SameAs(const TFont& other) const;

  std::function<void()> OnChange;

 private:
  void Changed();
  String name_;
  int height_;
  TFontStyles style_;
  TColor color_ = clWindowText;
};

enum TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// The canvas of a control. While the control paints it draws on the platform's canvas; outside
// painting it only measures text (drawing calls do nothing). Pen, brush and font are applied
// before each call, as the VCL's canvas selects them into the device context.
class TCanvas {
 public:
  TCanvas() = default;
  explicit TCanvas(os::Canvas* target) : target_(target) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  os::Canvas* Target() const { return target_; }
  void SetTarget(os::Canvas* target) { target_ = target; }

  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(const TRect& rect);
  void Rectangle(int left, int top, int right, int bottom) { Rectangle(TRect{left, top, right, bottom}); }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  void TextOut(int x, int y, const String& text);
  void TextRect(const TRect& rect, int x, int y, const String& text);
  int TextWidth(const String& text) const;
  int TextHeight(const String& text) const;

  // Origin and clip (see os::Canvas).
  void Save();
  void Restore();
  void Offset(int dx, int dy);
  void IntersectClip(const TRect& rect);

 private:
  void Apply();
  os::Canvas* target_ = nullptr;
};

}  // namespace ui
