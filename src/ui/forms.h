// Forms, the scroll box, the screen and the application object.
//
// A form is built in code: the derived class's constructor creates its components between
// BeginLayout() and EndLayout(), with the positions, sizes, margins and fonts of the 120-DPI
// design; EndLayout scales them to the screen's density, takes the anchor distances and aligns.
// The creation event does not run by itself: the derived constructor calls DoCreate() where its
// construction order wants it (the VCL's OldCreateOrder off).
#pragma once

#include <functional>
#include <vector>

#include "ui/controls.h"

namespace ui {

class TApplicationEvents;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  // CreateParented: the form's window becomes a child of a foreign window (the host's).
  TCustomForm(TComponent* owner, os::Handle parentWindow);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }

  // The control that has the focus when the form has it. Setting it moves the focus there when
  // the focus is inside the form now; a control of a hidden form is remembered for its showing.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // True while the keyboard focus is in the form's window or one of its controls.
  bool Active() const;

  TModalResult ModalResult() const { return modalResult_; }
  // A result other than mrNone ends a modal run.
  void SetModalResult(TModalResult result);
  bool Modal() const { return modal_; }

  // Shows the form and runs OnShow; a top-level form takes the focus (its active control or
  // its first control in tab order), a form inside a foreign window does not.
  void Show();
  void Hide();
  // Shows the form modally and returns its modal result once it closes (mrCancel when it was
  // closed without one).
  TModalResult ShowModal();
  // Closes: a modal form with mrCancel; otherwise OnClose decides (hide by default, caFree frees
  // the form when its posted release message is handled).
  void Close();
  void Release();
  void SetFocus() override;
  bool CanFocus() const override;

  // Building in code at the design density; see the comment at the top of this file.
  void BeginLayout() { loading_ = true; }
  void EndLayout(int designDpi = 120);
  bool Loading() const { return loading_; }
  // Runs OnCreate; an exception goes to the application's error handling.
  void DoCreate();

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;

  void WndProc(TMessage& message) override;
  bool DialogKey(Word key, TShiftState shift) override;
  void ChangeScale(int multiplier, int divider) override;

 protected:
  void BeforeDestruction() override;
  void CreateParams(TCreateParams& params) override;
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);

 private:
  friend class TWinControl;
  friend class TControl;
  void Init();
  void PlaceForShowing();
  void ControlRemoved(TControl* control);
  void FocusedControlChanged(TWinControl* control);

  TFormBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  TPosition position_ = poDesigned;
  bool keyPreview_ = false;
  TWinControl* activeControl_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool loading_ = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// A scroll bar of a scroll box: where the content stands and how far it reaches.
class TControlScrollBar {
 public:
  // Pixels moved by a line (the arrows of the bar, SB_LINEUP/SB_LINEDOWN).
  int Increment = 8;
  // The content follows the thumb while it is dragged (else it moves when the thumb is let go).
  bool Tracking = false;
  // False: the bar never shows and the content never scrolls that way.
  bool Visible = true;
  int Position() const { return position_; }
  // The extent of the content: from the top of the first control to the bottom of the lowest.
  int Range() const { return range_; }
  // Showing: visible, and the content reaches beyond the client area.
  bool IsScrollBarVisible() const { return showing_; }

 private:
  friend class TScrollBox;
  int position_ = 0;
  int range_ = 0;
  bool showing_ = false;
};

// A container that scrolls its controls vertically when AutoScroll is on and they reach below
// its client area (the layouts that keep AutoScroll off use it as a plain container). The
// position moves the controls: their bounds stay in client coordinates, as they stand on screen.
class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  bool AutoScroll = true;
  TControlScrollBar VertScrollBar;
  TControlScrollBar HorzScrollBar;  // never scrolls; its Visible only says it is off

  // Moves the content so that the vertical position becomes `position`, kept within
  // 0 .. Range - client height.
  void SetVertPosition(int position);
  // Recomputes the range from the controls and shows or hides the bar.
  void UpdateScrollBars();
  TRect ClientRect() const override;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitPeer(os::Peer& peer) override;
  void AlignControls(TRect rect) override;

 private:
  void PushScrollBar();
  TBorderStyle borderStyle_ = bsSingle;
  bool updating_ = false;
};

class TScreen : public TComponent {
 public:
  TScreen();
  int Width() const;
  int Height() const;
  int PixelsPerInch() const;
  // The screen cursor: anything but crDefault shows over all the library's windows.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  // The form whose window holds the focus; else the innermost modal form running; else nullptr.
  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const { return forms_.at(index); }

 private:
  friend class TCustomForm;
  std::vector<TCustomForm*> forms_;
  std::vector<TCustomForm*> modal_;
  TCursor cursor_ = crDefault;
};

using TExceptionEvent = std::function<void(TObject* sender, const Exception& e)>;

class TApplication : public TComponent {
 public:
  TApplication();

  // The window that stands for the application (the host's window when embedded); 0 when none.
  os::Handle Handle() const { return handle_; }
  void SetHandle(os::Handle handle) { handle_ = handle; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on) { showHint_ = on; }
  String Title;

  // The error handling of the application: EAbort is silent; any other exception goes to the
  // OnException of every TApplicationEvents, the last created first, until one calls
  // CancelDispatch; with no such handler to Application->OnException, else to ShowException.
  // The first form handles the exception being caught (call it inside a catch block).
  void HandleException(TObject* sender);
  void HandleException(TObject* sender, const Exception& e);
  // The default error box: the message (a full stop added) in a box with the stop icon.
  void ShowException(const Exception& e);
  int MessageBox(const String& text, const String& caption, unsigned flags);

  TExceptionEvent OnException;

 private:
  friend class TApplicationEvents;
  os::Handle handle_ = 0;
  bool showHint_ = true;
  std::vector<TApplicationEvents*> events_;
  bool cancelDispatch_ = false;
};

extern TApplication* const Application;
extern TScreen* const Screen;

}  // namespace ui
