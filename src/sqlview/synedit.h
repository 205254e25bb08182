// The read-only SQL text view and its SQL highlighter.
//
// `TSynEdit` shows lines of text with their numbers in a gutter, coloured by a highlighter,
// and lets the user select text with the mouse or Ctrl+A and copy it (Ctrl+C, Ctrl+Insert, or
// the context menu that the owner gives it). It never edits its text and shows no caret; the
// arrow and page keys scroll. It paints itself in portable code on its canvas, as the data grid
// does, so each platform only needs a plain window with scroll bars for it.
//
// `TSynSQLSyn` colours Firebird SQL: one set of display attributes per kind of token that
// sqlview/sqltokens.h finds.
#pragma once

#include <vector>

#include "sqlview/sqltokens.h"
#include "ui/controls.h"

namespace sqlview {

using ui::String;

struct TSynHighlighterAttributes {
  ui::TColor Foreground = ui::clNone;  // clNone: the editor's font colour
  ui::TColor Background = ui::clNone;  // clNone: the editor's background
  ui::TFontStyles Style;
};

// Only Firebird's (and InterBase 6's) dialect is known.
enum TSQLDialect { sqlInterbase6 };

class TSynSQLSyn : public ui::TComponent {
 public:
  explicit TSynSQLSyn(ui::TComponent* owner);

  TSQLDialect SQLDialect() const { return dialect_; }
  void SetSQLDialect(TSQLDialect dialect) { dialect_ = dialect; }

  // Reserved words and keywords (bold); the others keep the editor's colours unless set.
  TSynHighlighterAttributes* KeyAttri() { return &attrs_[int(TokenKind::Key)]; }
  TSynHighlighterAttributes* CommentAttri() { return &attrs_[int(TokenKind::Comment)]; }
  TSynHighlighterAttributes* StringAttri() { return &attrs_[int(TokenKind::String)]; }
  TSynHighlighterAttributes* NumberAttri() { return &attrs_[int(TokenKind::Number)]; }
  TSynHighlighterAttributes* IdentifierAttri() { return &attrs_[int(TokenKind::Identifier)]; }
  TSynHighlighterAttributes* DelimitedAttri() { return &attrs_[int(TokenKind::QuotedIdentifier)]; }
  TSynHighlighterAttributes* VariableAttri() { return &attrs_[int(TokenKind::Variable)]; }
  TSynHighlighterAttributes* SymbolAttri() { return &attrs_[int(TokenKind::Symbol)]; }
  const TSynHighlighterAttributes& Attributes(TokenKind kind) const { return attrs_[int(kind)]; }

 private:
  TSQLDialect dialect_ = sqlInterbase6;
  TSynHighlighterAttributes attrs_[int(TokenKind::Symbol) + 1];
};

enum TSynEditorOption {
  eoAutoIndent, eoDragDropEditing, eoScrollPastEol, eoShowScrollHint, eoNoCaret, eoKeepCaretX
};
using TSynEditorOptions = ui::TSet<TSynEditorOption>;

class TSynEdit;

// The editor's lines: every change shows in the editor (once, at the end of an update).
class TSynEditStrings : public ui::TStringList {
 public:
  explicit TSynEditStrings(TSynEdit* editor) : editor_(editor) {}

 protected:
  void Changed() override;

 private:
  TSynEdit* editor_;
};

struct TSynGutter {
  bool ShowLineNumbers = false;
};

// A position in the text: line and character, both from 0.
struct TBufferCoord {
  int Line = 0;
  int Char = 0;
  friend auto operator<=>(const TBufferCoord&, const TBufferCoord&) = default;
};

class TSynEdit : public ui::TCustomControl {
 public:
  explicit TSynEdit(ui::TComponent* owner);
  ~TSynEdit() override;

  ui::TStrings* Lines() { return &lines_; }
  const ui::TStrings* Lines() const { return &lines_; }
  TSynSQLSyn* Highlighter() const { return highlighter_; }
  void SetHighlighter(TSynSQLSyn* highlighter);
  TSynGutter& Gutter() { return gutter_; }
  void SetShowLineNumbers(bool on);

  // The view never edits, whatever these say; they are kept for the callers' settings.
  bool ReadOnly = true;
  bool WordWrap = false;  // lines are never wrapped; long lines scroll sideways
  int MaxUndo = 0;
  // Column of the right-margin line; 0 draws none.
  int RightEdge() const { return rightEdge_; }
  void SetRightEdge(int column);
  TSynEditorOptions Options() const { return options_; }
  void SetOptions(TSynEditorOptions options);

  // The selection as offsets into Lines()->Text() (every line break counts two characters).
  int SelStart() const;
  void SetSelStart(int start);  // no selection, the caret there; the view scrolls to it
  int SelLength() const;
  void SetSelLength(int length);
  bool SelAvail() const { return anchor_ != caret_; }
  String SelText() const;
  void SelectAll();
  void CopyToClipboard();

  // Scrolling: the first line on show (from 0) and the text's left edge in pixels.
  int TopLine() const { return topLine_; }
  void SetTopLine(int line);
  int LeftPixel() const { return leftPx_; }
  void SetLeftPixel(int px);
  int LineHeight() const;
  int LinesInWindow() const;
  int GutterWidth() const;
  // The text position under a client point (the nearest character boundary).
  TBufferCoord PixelsToRowColumn(int x, int y) const;

  // Less the scroll bars on show.
  ui::TRect ClientRect() const override;
  void WndProc(ui::TMessage& message) override;

 protected:
  friend class TSynEditStrings;
  void LinesChanged();
  void Paint() override;
  void CreateParams(ui::TCreateParams& params) override;
  void InitPeer(os::Peer& peer) override;
  bool WantsKey(ui::Word key, ui::TShiftState shift) const override;
  void KeyDown(ui::Word& key, ui::TShiftState shift) override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  bool DoMouseWheel(ui::TShiftState shift, int wheelDelta, ui::TPoint mousePos) override;
  void BoundsChanged(bool sized) override;
  void FontChanged() override;
  void Notification(ui::TComponent* component, TOperation operation) override;

 private:
  int OffsetOf(TBufferCoord at) const;
  TBufferCoord CoordOf(int offset) const;
  void SetSelection(TBufferCoord anchor, TBufferCoord caret);
  void SelectWordAt(TBufferCoord at);
  void UpdateScrollBars();
  void ScrollBy(int lines);
  void HandleScroll(bool vertical, int code, int pos);
  int TextWidthOf(const String& line) const;
  int CharWidth() const;
  int TextAreaWidth() const;

  TSynEditStrings lines_;
  TSynSQLSyn* highlighter_ = nullptr;
  TSynGutter gutter_;
  int rightEdge_ = 80;
  TSynEditorOptions options_;
  TBufferCoord anchor_;
  TBufferCoord caret_;
  int topLine_ = 0;
  int leftPx_ = 0;
  int maxWidth_ = 0;  // the widest line, in pixels
  bool selecting_ = false;
  struct Bar {
    int max = 0, page = 0, pos = 0;
    friend bool operator==(const Bar&, const Bar&) = default;
  } vbar_, hbar_;
};

// A line with its tabs turned into blanks up to the next multiple of 8 columns, as drawn.
String ExpandTabs(const String& line);

}  // namespace sqlview
