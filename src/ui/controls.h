// Controls: TControl (position, alignment, anchors, margins, visibility, font, mouse events),
// TWinControl (a control with a window: children, tab order, focus, keys, the window procedure,
// the alignment of its children), TGraphicControl (drawn on its parent's window) and
// TCustomControl (a window that paints itself on its canvas).
//
// Every control keeps its state here; its window, when it has one, is an os::Peer that mirrors
// that state (os/peer.h). Events that come from the platform run through RunGuarded, so an
// exception that escapes a handler ends at Application->HandleException and never in the
// platform, and a control freed inside its own handler is not touched afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "os/peer.h"
#include "ui/classes.h"
#include "ui/graphics.h"

namespace ui {

class TWinControl;
class TCustomForm;
class TScrollBox;
class TPopupMenu;

using Word = std::uint16_t;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
// The order of the bits is that of os::kShift ... os::kDouble.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TCursor = int;
constexpr TCursor crDefault = 0, crArrow = -2, crIBeam = -4, crSizeWE = -9, crHourGlass = -11,
                  crHandPoint = -21;
os::Cursor ToOsCursor(TCursor cursor);

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrClose = 8;

// Messages of the class library's own, sent or posted to its windows.
constexpr unsigned cmBase = 0xB000;
constexpr unsigned cmRelease = cmBase + 33;  // frees the form that receives it

struct TMessage {
  unsigned Msg = 0;
  os::WParam WParam = 0;
  os::LParam LParam = 0;
  os::LResult Result = 0;
};

// What the window of a control is created with; CreateParams overrides may change it. `Style`
// says what the window is (a child, its frame, a sunken edge, scroll bars ...); the platform
// turns it into its own window styles.
struct TCreateParams {
  String Caption;
  os::WindowStyle Style;
  int X = 0, Y = 0, Width = 0, Height = 0;
  os::Handle WndParent = 0;
};

using TKeyEvent = std::function<void(TObject* sender, Word& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char16_t& key)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;

// Runs an event handler of the class library. An exception of the ordinary kind that escapes
// it goes to Application->HandleException(sender) (EAbort silently); any other exception is
// shown in a plain error box. Nothing escapes. Returns false when the handler raised.
void HandleEscapedException(TObject* sender);  // inside a catch block
template <class F>
bool RunGuarded(TObject* sender, F&& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    HandleEscapedException(sender);
    return false;
  }
}

// The shift state of the keys and buttons held now, and of a mouse message's wParam.
TShiftState KeyboardShiftState();
TShiftState MouseShiftState(os::WParam wp);

// The character that follows the single '&' of a caption (0 when there is none), and the
// caption without its '&' marks ("&&" stands for one '&').
char16_t AccelChar(const String& caption);
String StripAccel(const String& caption);
// Where the accelerator character stands in StripAccel(caption); -1 when there is none.
int AccelIndex(const String& caption);
bool IsAccel(char16_t ch, const String& caption);

// Margins around a control aligned with AlignWithMargins.
class TMargins {
 public:
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Right() const { return right_; }
  int Bottom() const { return bottom_; }
  void SetLeft(int v) { SetBounds(v, top_, right_, bottom_); }
  void SetTop(int v) { SetBounds(left_, v, right_, bottom_); }
  void SetRight(int v) { SetBounds(left_, top_, v, bottom_); }
  void SetBottom(int v) { SetBounds(left_, top_, right_, v); }
  void SetBounds(int left, int top, int right, int bottom);

  std::function<void()> OnChange;

 private:
  int left_ = 3, top_ = 3, right_ = 3, bottom_ = 3;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect{left_, top_, left_ + width_, top_ + height_}; }
  // The client area in the control's own coordinates (a form's lies inside its frame).
  virtual TRect ClientRect() const { return TRect{0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int v) { SetWidth(v + width_ - ClientWidth()); }
  void SetClientHeight(int v) { SetHeight(v + height_ - ClientHeight()); }
  TPoint ClientToScreen(TPoint at) const;
  TPoint ScreenToClient(TPoint at) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  bool AlignWithMargins() const { return alignWithMargins_; }
  void SetAlignWithMargins(bool on);
  TMargins& Margins() { return margins_; }
  const TMargins& Margins() const { return margins_; }
  bool AutoSize() const { return autoSize_; }
  virtual void SetAutoSize(bool on);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent up to a form or a foreign window (whose own visibility counts).
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // The font. Changing it makes ParentFont false; with ParentFont the control takes its
  // parent's font, now and whenever that changes.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }

  // Caption and Text are one value, as in the VCL.
  const String& Caption() const { return text_; }
  void SetCaption(const String& caption) { SetText(caption); }
  const String& Text() const { return text_; }
  virtual void SetText(const String& text);

  String Hint;
  bool ShowHint = false;
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

  virtual void Invalidate();
  void Repaint() { Invalidate(); }
  virtual void ChangeScale(int multiplier, int divider);

  // Accelerators ('&' letters) and dialog keys (Tab, arrows, Enter, Esc) as the form hands them
  // to its controls; true when the control acted on it.
  virtual bool DialogChar(char16_t ch);
  virtual bool DialogKey(Word key, TShiftState shift);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnResize;

  // Runs OnClick (a control with a click of its own adds to it).
  virtual void Click();
  virtual void DblClick();

  // The VCL's csClickEvents: a left button going down and up on the control is a click.
  virtual bool ClickEvents() const { return true; }

  // While alive, the token is set; handlers that may free the control look at it afterwards.
  std::weak_ptr<bool> Lifeline() const { return life_; }

  // Mouse events as the window under the mouse delivers them (coordinates are the control's).
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual void TextChanged() {}
  virtual void FontChanged();
  // After a move or resize; `sized` when the size changed.
  virtual void BoundsChanged(bool sized);
  // The parent asks the control to move; no anchor rule changes, no new alignment request.
  void SetBoundsFromParent(int left, int top, int width, int height);
  void ParentFontChanged(const TFont& font);
  void RequestAlign();
  void UpdateAnchorRules();
  bool InLayout() const;  // its form is being built (BeginLayout ... EndLayout)
  virtual void AdjustSize() {}  // AutoSize: fit the size to the content
  // Containers align, anchor, scale and route input to their controls.
  friend class TWinControl;
  friend class TScrollBox;
  friend class TCustomForm;

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  String text_;
  TFont font_;
  bool parentFont_ = true;
  TColor color_ = clBtnFace;
  bool clicked_ = false;  // a click started here (the button went down on it)

 private:
  void FontOnChange();

  TAlign align_ = alNone;
  TAnchors anchors_{akLeft, akTop};
  bool alignWithMargins_ = false;
  TMargins margins_;
  bool autoSize_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TCursor cursor_ = crDefault;
  TPopupMenu* popupMenu_ = nullptr;
  bool movedByParent_ = false;
  bool copyingParentFont_ = false;
  // The anchor rule: the distances to the parent's right and bottom edges; for a control
  // anchored on neither side, its centre and the parent's client size when the rule was taken.
  bool anchorRuleValid_ = false;
  int distRight_ = 0, distBottom_ = 0;
  int centreX_ = 0, centreY_ = 0, anchorParentWidth_ = 0, anchorParentHeight_ = 0;
  std::shared_ptr<bool> life_;
};

// A control drawn on its parent's window.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  TCanvas* Canvas() { return &canvas_; }
  void Invalidate() override;

 protected:
  virtual void Paint() {}
  void PaintOn(os::Canvas& target);  // its parent's canvas, moved to the control's origin
  void FontChanged() override;
  friend class TWinControl;

  TCanvas canvas_;
};

class TWinControl : public TControl, protected os::PeerSink {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }
  bool ContainsControl(const TControl* control) const;  // itself or a descendant

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on);
  // The window controls inside, in tab order, each followed by its own (depth first).
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // Moves the focus to the next (or previous) control of this container after `current`.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;

  // The window: created on demand (the parents' first).
  os::Handle Handle();
  bool HandleAllocated() const { return peer_ != nullptr; }
  void HandleNeeded() { Handle(); }
  // A foreign parent window for a control without a parent control (a form embedded in a host).
  os::Handle ParentWindow() const { return parentWindow_; }
  void SetParentWindow(os::Handle wnd);

  // Visible and enabled up to its form, which is showing (or being built).
  virtual bool CanFocus() const;
  // Raises EInvalidOperation when the control cannot take the focus.
  virtual void SetFocus();
  bool Focused() const;

  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool on);

  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign();
  void Realign();

  // A window control at a client point, or a graphic control there (the last on top).
  TControl* ControlAtPos(TPoint at, bool allowDisabled) const;

  // Sends a message straight to the control's window procedure (no window needed).
  os::LResult Perform(unsigned msg, os::WParam wp, os::LParam lp);

  // Inside the window's frame (none for a plain child window).
  TRect ClientRect() const override;
  void Invalidate() override;
  void SetText(const String& text) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void ChangeScale(int multiplier, int divider) override;
  bool DialogChar(char16_t ch) override;  // offered to every child in turn
  bool DialogKey(Word key, TShiftState shift) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TMouseWheelEvent OnMouseWheel;

  // The control's window procedure. Derived classes handle their messages and call the
  // inherited one for the rest, which ends in the platform's default handling.
  virtual void WndProc(TMessage& message);

 protected:
  void BeforeDestruction() override;
  virtual void CreateParams(TCreateParams& params);
  // Asks the platform for the control's window, of the control's own family (os/peers/):
  // a window that the model paints unless a family's control class says otherwise.
  virtual std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args);
  virtual void CreateHandle();
  virtual void DestroyHandle();
  void RecreateWnd();
  // Pushes the whole state into a new peer.
  virtual void InitPeer(os::Peer& peer);
  // Pulls back what the user changed in the window (a caret) before the window goes.
  virtual void SaveWindowState() {}
  os::Peer* Peer() const { return peer_.get(); }
  // The peer as the family's interface; the control made it with its own NewPeer.
  template <class FamilyPeer>
  FamilyPeer* PeerAs() const { return static_cast<FamilyPeer*>(peer_.get()); }
  void DefaultHandler(TMessage& message);
  // The platform made the change itself; the model follows without calling the peer back.
  bool FromPeer() const { return fromPeer_; }

  // Which keys the control takes itself instead of the form's dialog handling (the Windows
  // dialog code); and whether it takes characters (else they are accelerators).
  virtual bool WantsKey(Word key, TShiftState shift) const;
  virtual bool WantsChars() const { return true; }
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyUp(Word& key, TShiftState shift);
  virtual void KeyPress(char16_t& key);
  virtual void DoEnter();
  virtual void DoExit();
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);

  // Alignment of the children in `rect` (the client area less AdjustClientRect).
  virtual void AlignControls(TRect rect);
  virtual void AdjustClientRect(TRect& rect) const { (void)rect; }
  void AdjustSize() override;
  void BoundsChanged(bool sized) override;
  void FontChanged() override;
  virtual void Resized();

  // Painting of a window that the model draws: the background, Paint of its own, then the
  // graphic controls on it.
  virtual void PaintWindow(TCanvas& canvas);
  virtual void EraseBackground(TCanvas& canvas);
  void PaintControls(os::Canvas* target);  // the graphic controls, each in its own area

  // Removes and frees the child controls (forms call it before their own parts go).
  void DestroyControls();

  // The PeerSink entry points.
  os::LResult PeerWindowMessage(unsigned msg, os::WParam wp, os::LParam lp) override;
  void PeerClicked() override;
  void PeerTextChanged(const String& text) override;
  void PeerSelectionChanged(int index) override;
  void PeerDropDown() override;
  void PeerCloseUp() override;
  void PeerPaint(os::Canvas& canvas) override;
  void PeerResized(const os::Rect& bounds) override;
  os::Cursor PeerCursorAt(os::Point at) override;
  void PeerWindowDestroyed() override;

  // What the decoded entry points do, unguarded (the window procedure calls these).
  bool HandleKeyDown(Word& key, TShiftState shift);
  void HandleKeyUp(Word& key, TShiftState shift);
  bool HandleKeyPress(char16_t& ch);
  void HandleFocus(bool gained);
  void HandleMouseDown(TMouseButton button, TShiftState shift, TPoint at, bool dbl);
  void HandleMouseUp(TMouseButton button, TShiftState shift, TPoint at);
  void HandleMouseMove(TShiftState shift, TPoint at);
  void HandleMouseLeave();
  bool HandleContextMenu(os::LParam lp);
  // Notifications of a native control (the defaults do nothing).
  virtual void NotifyClicked() {}
  virtual void NotifyTextChanged(const String& text) { (void)text; }
  virtual void NotifySelectionChanged(int index) { (void)index; }
  virtual void NotifyDropDown() {}
  virtual void NotifyCloseUp() {}

  friend class TControl;
  friend class TCustomForm;

 private:
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void CreateChildHandles();
  TControl* MouseTarget(TPoint at) const;

  std::vector<TControl*> controls_;  // z-order: creation order
  std::vector<TWinControl*> tabList_;
  std::unique_ptr<os::Peer> peer_;
  os::Handle parentWindow_ = 0;
  os::Handle dyingHandle_ = 0;  // the handle while its window is being destroyed
  bool tabStop_ = false;
  bool doubleBuffered_ = false;
  bool fromPeer_ = false;
  bool inDestructor_ = false;
  int alignDisabled_ = 0;
  bool aligning_ = false;
  bool alignPending_ = false;
  TControl* captureControl_ = nullptr;
};

// A window that paints itself on its canvas (the data grid derives from it).
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  TCanvas* Canvas() { return &canvas_; }

 protected:
  virtual void Paint() {}
  void PaintWindow(TCanvas& canvas) override;
  void FontChanged() override;

  TCanvas canvas_;
};

// Creates a control of class T owned by `owner`, names it and places it in `parent`; further
// arguments go to T's constructor after the owner. The rest is set as usual:
//   panInfo = NewControl<TPanel>(this, u"panInfo", ScrollBox1);
//   panInfo->SetAlign(alBottom);
template <class T, class... A>
T* NewControl(TComponent* owner, const String& name, TWinControl* parent, A&&... args) {
  T* control = NewComponent<T>(owner, name, std::forward<A>(args)...);
  control->SetParent(parent);
  return control;
}

// The window control whose window is `wnd`, or nullptr.
TWinControl* FindControl(os::Handle wnd);
// The form that a control stands on (the topmost form among its parents), or nullptr.
TCustomForm* GetParentForm(const TControl* control);

}  // namespace ui
