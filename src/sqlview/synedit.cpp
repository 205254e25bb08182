// The read-only SQL text view: layout, painting, selection, scrolling, keys and mouse.
//
// Layout from the left: the gutter (line numbers right-aligned, when shown), a small margin,
// then the text, moved left by LeftPixel. Lines are LineHeight apart from TopLine on. Tabs are
// drawn as blanks up to the next multiple of 8 columns; positions (TBufferCoord, SelStart) count
// the characters as stored.
#include "sqlview/synedit.h"

#include <algorithm>

#include "ui/clipbrd.h"
#include "ui/menus.h"

namespace sqlview {

using namespace ui;

namespace {

// Scroll bar codes of wmVScroll and wmHScroll.
constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4,
              kThumbTrack = 5, kTop = 6, kBottom = 7;
constexpr int kTabWidth = 8;
constexpr int kTextMargin = 2;  // between the gutter and the text
constexpr int kGutterPad = 4;   // each side of the line numbers

// The characters of `line[from, to)` as drawn when the line's display column at `from` is
// `col` (tabs become blanks).
String Expanded(const String& line, int from, int to, int col) {
  // Walks the characters while keeping the display column. Callers pass the column reached so far,
  // so a slice of a line expands exactly as it would within the whole line.
  String out;
  for (int i = from; i < to; ++i) {
    if (line[i] == u'\t') {
      // The next tab stop: a tab at column 3 becomes 5 blanks to reach 8, and one at column 8
      // becomes 8 blanks to reach 16.
      const int next = (col / kTabWidth + 1) * kTabWidth;
      out.append(static_cast<std::size_t>(next - col), u' ');
      col = next;
    } else {
      out.push_back(line[i]);
      ++col;
    }
  }
  return out;
}

// The characters a double click treats as part of a word: ASCII letters, digits, '_', '$' and any
// unit from 0x80 up.
bool IsWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'$' || c >= 0x80;
}

}  // namespace

String ExpandTabs(const String& line) {
  return Expanded(line, 0, static_cast<int>(line.size()), 0);
}

// --- TSynSQLSyn -------------------------------------------------------------------------------

TSynSQLSyn::TSynSQLSyn(TComponent* owner) : TComponent(owner) {
  // The default look: keywords in bold, and comments in gray italics.
  KeyAttri()->Style = {fsBold};
  CommentAttri()->Style = {fsItalic};
  CommentAttri()->Foreground = clGray;
}

// --- TSynEditStrings --------------------------------------------------------------------------

void TSynEditStrings::Changed() {
  TStringList::Changed();
  // The list finishes its own notification first; the editor then drops the selection and goes
  // back to the top.
  editor_->LinesChanged();
}

// --- TSynEdit ---------------------------------------------------------------------------------

TSynEdit::TSynEdit(TComponent* owner) : TCustomControl(owner), lines_(this) {
  SetTabStop(true);
  SetColor(clWindow);
  SetCursor(crIBeam);
  Font().SetName(u"Courier New");
  Font().SetSize(10);
  SetBounds(0, 0, 200, 150);
}

// LinesChanged does nothing once this mark is set, so changes to lines_ during teardown leave the
// view alone.
TSynEdit::~TSynEdit() { MarkDestroying(); }

void TSynEdit::SetHighlighter(TSynSQLSyn* highlighter) {
  if (highlighter_ == highlighter) return;
  highlighter_ = highlighter;
  Invalidate();
}

void TSynEdit::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Forgets a highlighter that is being freed, so that Paint never reads its attributes
  // afterwards.
  if (operation == TOperation::opRemove && component == highlighter_) highlighter_ = nullptr;
}

void TSynEdit::SetShowLineNumbers(bool on) {
  gutter_.ShowLineNumbers = on;
  // The gutter's width moves the text's left edge, which can make the horizontal bar appear or
  // vanish.
  UpdateScrollBars();
  Invalidate();
}

void TSynEdit::SetRightEdge(int column) {
  rightEdge_ = column;
  Invalidate();
}

void TSynEdit::SetOptions(TSynEditorOptions options) {
  options_ = options;
  Invalidate();
}

void TSynEdit::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Both bars are requested in the window style. Whether each one counts as shown is decided by
  // its page in UpdateScrollBars.
  params.Style.vScroll = params.Style.hScroll = true;
  params.Style.sunkenEdge = true;
}

void TSynEdit::InitPeer(os::Peer& peer) {
  TCustomControl::InitPeer(peer);
  // A peer made later still gets the ranges already computed into vbar_ and hbar_.
  peer.SetScrollInfo(true, 0, vbar_.max, vbar_.page, vbar_.pos);
  peer.SetScrollInfo(false, 0, hbar_.max, hbar_.page, hbar_.pos);
}

// New text: nothing selected, the view at the top.
void TSynEdit::LinesChanged() {
  if (Destroying()) return;
  anchor_ = caret_ = TBufferCoord{};
  topLine_ = 0;
  leftPx_ = 0;
  maxWidth_ = 0;
  // maxWidth_ is the widest line in pixels, with tabs expanded, and serves as the horizontal
  // scroll range. It is only recomputed here.
  for (int i = 0; i < lines_.Count(); ++i)
    maxWidth_ = std::max(maxWidth_, TextWidthOf(lines_.Strings(i)));
  UpdateScrollBars();
  Invalidate();
}

int TSynEdit::TextWidthOf(const String& line) const {
  return os::TextWidth(font_.Spec(), ExpandTabs(line));
}

// The width of '0' serves as the column width for the gutter digits, the right edge and the
// horizontal key steps. It is never below 1.
int TSynEdit::CharWidth() const { return std::max(1, os::TextWidth(font_.Spec(), u"0")); }

// It is at least 1 because LinesInWindow and UpdateScrollBars divide by it.
int TSynEdit::LineHeight() const { return std::max(1, os::TextHeight(font_.Spec())); }

int TSynEdit::GutterWidth() const {
  if (!gutter_.ShowLineNumbers) return 0;
  // There is room for at least two digits, plus one more per power of ten from 100: 99 lines give
  // 2 digits, 100 give 3 and 1000 give 4.
  int digits = 2;
  for (int n = lines_.Count(); n >= 100; n /= 10) ++digits;
  return digits * CharWidth() + 2 * kGutterPad;
}

int TSynEdit::TextAreaWidth() const {
  return std::max(0, ClientWidth() - GutterWidth() - kTextMargin);
}

// It is never below 1, so page keys and page clicks always move the view.
int TSynEdit::LinesInWindow() const { return std::max(1, ClientHeight() / LineHeight()); }

// The bars' ranges; each shows only when its content does not fit (a shown bar takes room from
// the other direction, so the test runs twice).
void TSynEdit::UpdateScrollBars() {
  const int bar = os::GetSystemMetrics(os::smCxVScroll);
  TCreateParams params;
  CreateParams(params);
  const TRect frame = os::WindowFrame(params.Style);
  // The sizes come from Width and Height less the frame, not from ClientRect. ClientRect already
  // subtracts the bars recorded in vbar_ and hbar_, and those are what this method computes.
  const int fullW = std::max(0, Width() - frame.left - frame.right);
  const int fullH = std::max(0, Height() - frame.top - frame.bottom);
  const int lh = LineHeight();
  const int textLeft = GutterWidth() + kTextMargin;
  bool vShown = false, hShown = false;
  // Two passes settle the case where one bar forces the other. Lines that fit in height but are
  // too wide get a horizontal bar; that lowers the page, which may then need a vertical bar too.
  for (int pass = 0; pass < 2; ++pass) {
    const int w = fullW - (vShown ? bar : 0);
    const int h = fullH - (hShown ? bar : 0);
    vShown = lines_.Count() > std::max(1, h / lh);
    hShown = maxWidth_ > std::max(0, w - textLeft);
  }
  const int w = std::max(0, fullW - (vShown ? bar : 0));
  const int h = std::max(0, fullH - (hShown ? bar : 0));
  const int page = std::max(1, h / lh);
  const int area = std::max(0, w - textLeft);
  // The view may not start past the last full page: with 50 lines and a page of 20, top lines run
  // from 0 to 30. leftPx_ likewise stops where the widest line's end meets the right edge.
  topLine_ = std::clamp(topLine_, 0, std::max(0, lines_.Count() - page));
  leftPx_ = std::clamp(leftPx_, 0, std::max(0, maxWidth_ - area));
  // A hidden bar is recorded as max 0 and page 0, and ClientRect reads a non-zero page as a shown
  // bar.
  Bar v{vShown ? lines_.Count() - 1 : 0, vShown ? page : 0, topLine_};
  Bar hz{hShown ? maxWidth_ - 1 : 0, hShown ? area : 0, leftPx_};
  if (!(v == vbar_)) {
    vbar_ = v;
    if (os::Peer* p = Peer()) p->SetScrollInfo(true, 0, v.max, v.page, v.pos);
  }
  if (!(hz == hbar_)) {
    hbar_ = hz;
    if (os::Peer* p = Peer()) p->SetScrollInfo(false, 0, hz.max, hz.page, hz.pos);
  }
}

TRect TSynEdit::ClientRect() const {
  TRect r = TCustomControl::ClientRect();
  const int bar = os::GetSystemMetrics(os::smCxVScroll);
  if (vbar_.page > 0) r.right = std::max(0, r.right - bar);
  if (hbar_.page > 0) r.bottom = std::max(0, r.bottom - bar);
  return r;
}

void TSynEdit::BoundsChanged(bool sized) {
  TCustomControl::BoundsChanged(sized);
  if (sized) UpdateScrollBars();
}

void TSynEdit::FontChanged() {
  TCustomControl::FontChanged();
  // Widths and line height depend on the font, so they are measured again. This also drops the
  // selection and scrolls back to the top.
  LinesChanged();
}

void TSynEdit::SetTopLine(int line) {
  // UpdateScrollBars clamps the new value, so the view repaints only when the clamped line
  // differs. For example, SetTopLine(lines_.Count()) ends on the last page.
  const int old = topLine_;
  topLine_ = line;
  UpdateScrollBars();
  if (topLine_ != old) Invalidate();
}

void TSynEdit::SetLeftPixel(int px) {
  const int old = leftPx_;
  leftPx_ = px;
  UpdateScrollBars();
  if (leftPx_ != old) Invalidate();
}

void TSynEdit::ScrollBy(int lines) { SetTopLine(topLine_ + lines); }

// --- Selection ----------------------------------------------------------------------------------

int TSynEdit::OffsetOf(TBufferCoord at) const {
  // Every line break counts as 2 characters, matching the CR LF that SelText puts between lines.
  // With lines 'ab' and 'cde', {1, 2} is offset 2 + 2 + 2 = 6.
  int offset = 0;
  for (int i = 0; i < at.Line && i < lines_.Count(); ++i)
    offset += static_cast<int>(lines_.Strings(i).size()) + 2;
  return offset + at.Char;
}

TBufferCoord TSynEdit::CoordOf(int offset) const {
  // The inverse of OffsetOf. With lines 'ab' and 'cde', offset 3 falls inside the break and gives
  // {0, 2}, while offset 4 gives {1, 0}. Negative offsets give the start, and offsets past the
  // text give the end of the last line.
  offset = std::max(0, offset);
  for (int i = 0; i < lines_.Count(); ++i) {
    const int len = static_cast<int>(lines_.Strings(i).size());
    if (offset <= len) return TBufferCoord{i, offset};
    // An offset inside a line break stands at the end of that line.
    if (offset < len + 2) return TBufferCoord{i, len};
    offset -= len + 2;
  }
  if (lines_.Count() == 0) return TBufferCoord{};
  const int last = lines_.Count() - 1;
  return TBufferCoord{last, static_cast<int>(lines_.Strings(last).size())};
}

// The earlier of anchor and caret by TBufferCoord's ordering, whichever direction the mouse
// dragged.
int TSynEdit::SelStart() const { return OffsetOf(std::min(anchor_, caret_)); }

int TSynEdit::SelLength() const {
  return OffsetOf(std::max(anchor_, caret_)) - OffsetOf(std::min(anchor_, caret_));
}

void TSynEdit::SetSelection(TBufferCoord anchor, TBufferCoord caret) {
  if (anchor == anchor_ && caret == caret_) return;
  anchor_ = anchor;
  caret_ = caret;
  Invalidate();
}

void TSynEdit::SetSelStart(int start) {
  const TBufferCoord at = CoordOf(start);
  SetSelection(at, at);
  // The caret's line is brought to the top only when it lies outside the window.
  if (at.Line < topLine_ || at.Line >= topLine_ + LinesInWindow()) SetTopLine(at.Line);
  // Going to the very start also undoes any horizontal scrolling.
  if (at.Line == 0 && at.Char == 0) SetLeftPixel(0);
}

void TSynEdit::SetSelLength(int length) {
  const TBufferCoord from = std::min(anchor_, caret_);
  // Keeps the earlier end. A negative length selects nothing, and a length past the text stops at
  // its end, because CoordOf clamps.
  SetSelection(from, CoordOf(OffsetOf(from) + std::max(0, length)));
}

String TSynEdit::SelText() const {
  const TBufferCoord a = std::min(anchor_, caret_);
  const TBufferCoord b = std::max(anchor_, caret_);
  String out;
  for (int i = a.Line; i <= b.Line && i < lines_.Count(); ++i) {
    const String& line = lines_.Strings(i);
    // Char positions past the line's length are cut back to that length.
    const int from = i == a.Line ? std::min<int>(a.Char, line.size()) : 0;
    const int to = i == b.Line ? std::min<int>(b.Char, line.size()) : static_cast<int>(line.size());
    out += line.substr(from, std::max(0, to - from));
    if (i < b.Line) out += u"\r\n";
  }
  return out;
}

void TSynEdit::SelectAll() {
  if (lines_.Count() == 0) return;
  const int last = lines_.Count() - 1;
  SetSelection(TBufferCoord{}, TBufferCoord{last, static_cast<int>(lines_.Strings(last).size())});
}

void TSynEdit::CopyToClipboard() {
  if (SelAvail()) Clipboard()->SetAsText(SelText());
}

TBufferCoord TSynEdit::PixelsToRowColumn(int x, int y) const {
  if (lines_.Count() == 0) return TBufferCoord{};
  // A point above the text (y < 0) maps to the line before TopLine, so dragging upwards can reach
  // it. The row is then clamped to the lines that exist.
  const int row = std::clamp(topLine_ + (y < 0 ? -1 : y / LineHeight()), 0, lines_.Count() - 1);
  const String& line = lines_.Strings(row);
  const int target = x - GutterWidth() - kTextMargin + leftPx_;
  // The boundary nearest to the point: past a character's middle counts as after it.
  int left = 0;
  int col = 0;
  const os::FontSpec spec = font_.Spec();
  for (int i = 0; i < static_cast<int>(line.size()); ++i) {
    // Each character is measured expanded at its own column, so a tab's width depends on where it
    // stands.
    const String cell = Expanded(line, i, i + 1, col);
    const int w = os::TextWidth(spec, cell);
    // A point counts as after a character once it reaches the middle: for a width of 9 the middle
    // is 5, so target 4 gives column i and target 5 gives i + 1.
    if (target < left + (w + 1) / 2) return TBufferCoord{row, i};
    left += w;
    col += static_cast<int>(cell.size());
  }
  return TBufferCoord{row, static_cast<int>(line.size())};
}

// --- Painting -----------------------------------------------------------------------------------

void TSynEdit::Paint() {
  TCanvas& c = canvas_;
  const TRect client = ClientRect();
  const int lh = LineHeight();
  const int gutterW = GutterWidth();
  const int textLeft = gutterW + kTextMargin;
  const TBufferCoord selA = std::min(anchor_, caret_);
  const TBufferCoord selB = std::max(anchor_, caret_);
  const bool focused = Focused();

  c.Brush.Style = bsSolid;
  c.Brush.Color = Color();
  c.FillRect(TRect{gutterW, 0, client.right, client.bottom});
  if (gutterW > 0) {
    c.Brush.Color = clBtnFace;
    c.FillRect(TRect{0, 0, gutterW, client.bottom});
  }

  c.Save();
  // Clipping stops text that is scrolled to the left from being drawn over the gutter.
  c.IntersectClip(TRect{gutterW, 0, client.right, client.bottom});
  LineState state = LineState::Normal;
  // The comment state of the first line on show comes from the lines above it.
  for (int i = 0; i < topLine_ && i < lines_.Count(); ++i) TokenizeLine(lines_.Strings(i), state);
  for (int row = topLine_; row < lines_.Count(); ++row) {
    const int y = (row - topLine_) * lh;
    if (y >= client.bottom) break;
    const String& line = lines_.Strings(row);
    const std::vector<Token> tokens = TokenizeLine(line, state);
    // The selected characters of this line.
    int selFrom = 0, selTo = 0;
    // selFrom and selTo stay 0 on unselected lines, so no run there is drawn as selected.
    if (row >= selA.Line && row <= selB.Line && selA != selB) {
      selFrom = row == selA.Line ? selA.Char : 0;
      selTo = row == selB.Line ? selB.Char : static_cast<int>(line.size());
    }
    int x = textLeft - leftPx_;
    int col = 0;
    for (const Token& t : tokens) {
      // A token is drawn in up to three runs: before, inside and after the selection.
      const int cuts[4] = {t.start, std::clamp(selFrom, t.start, t.start + t.length),
                           std::clamp(selTo, t.start, t.start + t.length), t.start + t.length};
      // Take a token at 4 of length 6 and a selection from 6 to 20: cuts are {4, 6, 10, 10}. [4,
      // 6) is drawn plain, [6, 10) is drawn selected, and the empty third run is skipped.
      for (int k = 0; k < 3; ++k) {
        if (cuts[k + 1] <= cuts[k]) continue;
        const bool selected = k == 1 && selTo > selFrom;
        const TSynHighlighterAttributes* attr =
            highlighter_ ? &highlighter_->Attributes(t.kind) : nullptr;
        c.Font.Assign(font_);
        if (attr) c.Font.SetStyle(attr->Style);
        if (selected) {
          c.Font.SetColor(clHighlightText);
          c.Brush.Color = clHighlight;
        } else {
          if (attr && attr->Foreground != clNone) c.Font.SetColor(attr->Foreground);
          c.Brush.Color = attr && attr->Background != clNone ? attr->Background : Color();
        }
        // col carries on across runs, so tabs expand at their true column.
        const String text = Expanded(line, cuts[k], cuts[k + 1], col);
        col += static_cast<int>(text.size());
        const int w = c.TextWidth(text);
        // Runs out of view are measured but not drawn, and x still advances past them.
        if (x + w > gutterW && x < client.right) c.TextOut(x, y, text);
        x += w;
      }
    }
    // A selection that goes on past the line's end marks the line break with one blank.
    if (selTo > selFrom && row < selB.Line) {
      c.Brush.Color = clHighlight;
      c.FillRect(TRect{x, y, x + CharWidth(), y + lh});
    }
  }
  if (rightEdge_ > 0) {
    // The right-edge line stands rightEdge_ widths of '0' from the text's start, and it scrolls
    // along with the text.
    const int ex = textLeft - leftPx_ + rightEdge_ * CharWidth();
    c.Pen.Color = clSilver;
    c.MoveTo(ex, 0);
    c.LineTo(ex, client.bottom);
  }
  // The caret is a vertical line, drawn only when the view is focused and eoNoCaret is not set. A
  // caret on a line above TopLine is not drawn.
  if (!options_.Contains(eoNoCaret) && focused && caret_.Line < lines_.Count() &&
      caret_.Line >= topLine_) {
    const String& line = lines_.Strings(caret_.Line);
    // Its x is the expanded width of the caret's line up to caret_.Char, measured from column 0.
    const int cx = textLeft - leftPx_ + os::TextWidth(font_.Spec(), Expanded(line, 0, caret_.Char, 0));
    const int cy = (caret_.Line - topLine_) * lh;
    c.Pen.Color = clBlack;
    c.MoveTo(cx, cy);
    c.LineTo(cx, cy + lh);
  }
  // Restore drops the text clip so that the line numbers can be drawn in the gutter.
  c.Restore();

  if (gutterW > 0) {
    c.Font.Assign(font_);
    c.Font.SetColor(clGray);
    c.Brush.Style = bsClear;
    for (int row = topLine_; row < lines_.Count(); ++row) {
      const int y = (row - topLine_) * lh;
      if (y >= client.bottom) break;
      const String number = os::Utf8ToString(std::to_string(row + 1));
      c.TextOut(gutterW - kGutterPad - c.TextWidth(number), y, number);
    }
    c.Brush.Style = bsSolid;
  }
}

// --- Input ----------------------------------------------------------------------------------------

// The view takes every navigation key and Esc (which reaches its key-press event); Tab and
// Enter are left to the form.
bool TSynEdit::WantsKey(Word key, TShiftState) const {
  switch (key) {
    case os::vkLeft: case os::vkRight: case os::vkUp: case os::vkDown:
    case os::vkPrior: case os::vkNext: case os::vkHome: case os::vkEnd:
    case os::vkEscape:
      return true;
    default:
      return false;
  }
}

void TSynEdit::KeyDown(Word& key, TShiftState shift) {
  const auto alive = Lifeline();
  TCustomControl::KeyDown(key, shift);
  // Nothing more happens if the control was freed during the inherited KeyDown, or if key was set
  // to 0 there.
  if (alive.expired() || key == 0) return;
  const bool ctrl = shift.Contains(ssCtrl);
  constexpr Word vkA = 'A', vkC = 'C', vkInsert = 45;
  switch (key) {
    case os::vkUp: ScrollBy(-1); break;
    case os::vkDown: ScrollBy(1); break;
    case os::vkPrior: ScrollBy(-LinesInWindow()); break;
    case os::vkNext: ScrollBy(LinesInWindow()); break;
    // Left and Right only scroll by one column's width; keys never move the caret or the
    // selection.
    case os::vkLeft: SetLeftPixel(leftPx_ - CharWidth()); break;
    case os::vkRight: SetLeftPixel(leftPx_ + CharWidth()); break;
    case os::vkHome:
      if (ctrl) SetTopLine(0);
      SetLeftPixel(0);
      break;
    case os::vkEnd:
      // SetTopLine clamps this to the last page. End without Ctrl does nothing.
      if (ctrl) SetTopLine(lines_.Count());
      break;
    case vkA:
      if (ctrl) SelectAll();
      break;
    case vkC:
    case vkInsert:
      if (ctrl) CopyToClipboard();
      break;
    default:
      return;
  }
}

void TSynEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const auto alive = Lifeline();
  // Focus is taken first, and the lifeline check stops here if the control is gone after focusing.
  if (CanFocus() && !Focused()) SetFocus();
  if (alive.expired()) return;
  TCustomControl::MouseDown(button, shift, x, y);
  // Clicks in the gutter, and clicks with any button but the left, leave the selection alone.
  if (alive.expired() || button != mbLeft || x < GutterWidth()) return;
  const TBufferCoord at = PixelsToRowColumn(x, y);
  if (shift.Contains(ssDouble)) {
    SelectWordAt(at);
    return;
  }
  // With Shift the old anchor stays and the selection extends to the click. Otherwise both ends go
  // to the click, and a drag begins.
  SetSelection(shift.Contains(ssShift) ? anchor_ : at, at);
  selecting_ = true;
}

void TSynEdit::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  // Only a drag begun by MouseDown, with the left button still held, extends the selection.
  if (!selecting_ || !shift.Contains(ssLeft)) return;
  // Dragging past the top or bottom edge scrolls the text along.
  if (y < 0) ScrollBy(-1);
  else if (y >= ClientHeight()) ScrollBy(1);
  // The anchor stays where the drag began, and the caret follows the mouse.
  SetSelection(anchor_, PixelsToRowColumn(x, y));
}

void TSynEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) selecting_ = false;
  TCustomControl::MouseUp(button, shift, x, y);
}

// A double click selects the word under the mouse.
void TSynEdit::SelectWordAt(TBufferCoord at) {
  // Ends any drag, so that a following move with the button down does not replace the word
  // selection.
  selecting_ = false;
  if (at.Line >= lines_.Count()) return;
  const String& line = lines_.Strings(at.Line);
  // The selection grows both ways from the click over word characters: a double click on 'b' in
  // 'a.bc d' selects 'bc'.
  int from = std::min<int>(at.Char, line.size());
  int to = from;
  while (from > 0 && IsWordChar(line[from - 1])) --from;
  while (to < static_cast<int>(line.size()) && IsWordChar(line[to])) ++to;
  SetSelection(TBufferCoord{at.Line, from}, TBufferCoord{at.Line, to});
}

bool TSynEdit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  const auto alive = Lifeline();
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (alive.expired()) return true;
  // One notch of 120 scrolls 3 lines, downwards for a negative delta. Deltas below 120 divide down
  // to 0 and do not scroll.
  ScrollBy(-3 * (wheelDelta / 120));
  return true;
}

void TSynEdit::HandleScroll(bool vertical, int code, int pos) {
  // Vertical positions are lines. Horizontal positions are pixels, with a line step of one column
  // and a page of the text area less one column.
  const int line = vertical ? 1 : CharWidth();
  const int page = vertical ? LinesInWindow() : std::max(1, TextAreaWidth() - CharWidth());
  const int cur = vertical ? topLine_ : leftPx_;
  int next = cur;
  switch (code) {
    case kLineUp: next = cur - line; break;
    case kLineDown: next = cur + line; break;
    case kPageUp: next = cur - page; break;
    case kPageDown: next = cur + page; break;
    case kThumbPosition:
    case kThumbTrack: next = pos; break;
    case kTop: next = 0; break;
    // This goes past the range; SetTopLine and SetLeftPixel clamp it to the last position.
    case kBottom: next = vertical ? lines_.Count() : maxWidth_; break;
    default: return;
  }
  if (vertical)
    SetTopLine(next);
  else
    SetLeftPixel(next);
}

void TSynEdit::WndProc(TMessage& message) {
  if (message.Msg == os::wmVScroll || message.Msg == os::wmHScroll) {
    const bool vertical = message.Msg == os::wmVScroll;
    // The low word of WParam is the code, and the high word is a 16-bit position. For thumb codes,
    // the peer's track position replaces it when the peer can report one.
    const int code = static_cast<int>(message.WParam & 0xFFFF);
    int pos = static_cast<int>((message.WParam >> 16) & 0xFFFF);
    if (code == kThumbTrack || code == kThumbPosition)
      if (os::Peer* p = Peer()) {
        int track = 0;
        if (p->GetScrollTrackPos(vertical, track)) pos = track;
      }
    RunGuarded(this, [&] { HandleScroll(vertical, code, pos); });
    // The scroll message is answered here and is not passed on to the base class.
    message.Result = 0;
    return;
  }
  TCustomControl::WndProc(message);
}

}  // namespace sqlview
