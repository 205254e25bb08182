/*
 * Implements forms, the scroll box, the screen and application objects, and application-event
 * hooks. Each form joins Screen's form list when it is made and leaves that list and the modal
 * stack when it is destroyed. ShowModal pushes the form onto the modal stack, shows it, and runs
 * the peer's modal loop until SetModalResult ends it; it then calls OnClose and hides the form.
 * The scroll box takes its vertical range from its unaligned children and scrolls by shifting
 * them. HandleException offers each exception to the TApplicationEvents objects, newest first,
 * then to OnException or a message box.
 */
#include "ui/forms.h"

#include <algorithm>

#include "os/peers/form.h"
#include "ui/appevnts.h"

namespace ui {

// Form constructors push onto Screen->forms_, so Screen must exist before any form is made.
TApplication* const Application = new TApplication();
TScreen* const Screen = new TScreen();

namespace {

void Erase(std::vector<TCustomForm*>& list, TCustomForm* form) {
  // Erase-remove drops every occurrence and does nothing when form is absent, so calling it twice
  // is harmless.
  list.erase(std::remove(list.begin(), list.end(), form), list.end());
}

}  // namespace

// --- TCustomForm -------------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) { Init(); }

TCustomForm::TCustomForm(TComponent* owner, os::Handle parentWindow) : TWinControl(owner) {
  Init();
  // Set after Init, so the form becomes a child of a foreign window (see CreateParams and Show's
  // topLevel test).
  parentWindow_ = parentWindow;
}

void TCustomForm::Init() {
  // A form starts hidden, at 320x240, with its own font, and joins Screen's form list.
  visible_ = false;
  parentFont_ = false;
  width_ = 320;
  height_ = 240;
  color_ = clBtnFace;
  Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
  // Set first, so the steps that follow can see that the form is being destroyed.
  inDestructor_ = true;
  // Removed again here in case BeforeDestruction did not run; Erase tolerates an absent entry.
  Erase(Screen->forms_, this);
  Erase(Screen->modal_, this);
  DestroyHandle();
  DestroyControls();
}

void TCustomForm::BeforeDestruction() {
  Erase(Screen->forms_, this);
  Erase(Screen->modal_, this);
  RunGuarded(this, [&] {
    if (OnDestroy) OnDestroy(this);
  });
  TWinControl::BeforeDestruction();
}

std::unique_ptr<os::Peer> TCustomForm::NewPeer(const os::CreateArgs& args) {
  return os::NewFormPeer(args, this);
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // A form's frame replaces what a control's window would be.
  os::WindowStyle style;
  // A form inside another control or inside a foreign window is a child window; otherwise it gets
  // a top-level frame.
  style.child = Parent() || ParentWindow();
  switch (borderStyle_) {
    case bsNone: style.frame = os::FrameKind::None; break;
    case bsSingle:
    // The tool-window styles map to the same frames as their ordinary counterparts.
    case bsToolWindow: style.frame = os::FrameKind::Single; break;
    case bsSizeable:
    case bsSizeToolWin: style.frame = os::FrameKind::Sizeable; break;
    case bsDialog: style.frame = os::FrameKind::Dialog; break;
  }
  style.maximized = windowState_ == wsMaximized;
  style.clipChildren = true;
  style.controlParent = true;
  params.Style = style;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  // The frame is part of the window's creation style, so the window is recreated and the children
  // realigned to the new client area.
  RecreateWnd();
  Realign();
}

void TCustomForm::SetWindowState(TWindowState state) {
  if (state == windowState_) return;
  windowState_ = state;
  RecreateWnd();
}

bool TCustomForm::Active() const {
  const os::Handle focus = os::GetFocus();
  if (!focus) return false;
  // The form is active when the focus is on its own window or on any control whose parent form is
  // this one.
  if (HandleAllocated() && focus == Peer()->Handle()) return true;
  TWinControl* control = FindControl(focus);
  return control && GetParentForm(control) == this;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  // Rejects the form itself and controls that belong to other forms.
  if (control && (control == this || GetParentForm(control) != this))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  // While loading, visibility and enabled state are not checked and the focus is not moved;
  // EndLayout clears loading_.
  if (control && !loading_) {
    // Walks up from the control to the form; any hidden or disabled control on the way makes it
    // unfocusable.
    for (const TControl* c = control; c && c != this; c = c->Parent())
      if (!c->Visible() || !c->Enabled()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  }
  activeControl_ = control;
  // The focus moves only when this form already holds it; otherwise the choice is kept for later.
  if (control && !loading_ && Active()) os::SetFocus(control->Handle());
}

void TCustomForm::FocusedControlChanged(TWinControl* control) {
  // Records a focus change only for controls of this form, never for the form itself.
  if (control != this && GetParentForm(control) == this) activeControl_ = control;
}

void TCustomForm::ControlRemoved(TControl* control) {
  if (!activeControl_) return;
  auto* w = dynamic_cast<TWinControl*>(control);
  // Clears the active control when it, or a container holding it, is removed, so no stale pointer
  // remains.
  if (control == activeControl_ || (w && w->ContainsControl(activeControl_))) activeControl_ = nullptr;
}

bool TCustomForm::CanFocus() const { return Visible() && Enabled(); }

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  // Prefers the remembered control; otherwise the form's own window takes the focus.
  if (activeControl_ && activeControl_->CanFocus())
    os::SetFocus(activeControl_->Handle());
  else
    os::SetFocus(Handle());
}

void TCustomForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // For a running modal form, any result other than mrNone ends the peer's modal loop; ShowModal
  // then reads modalResult_.
  if (modal_ && result != mrNone && Peer()) PeerAs<os::FormPeer>()->EndModal();
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Show() {
  const bool topLevel = !Parent() && !ParentWindow();
  if (!Visible()) {
    // A top-level form is placed first, then its window is ensured.
    if (topLevel) PlaceForShowing();
    HandleNeeded();
    visible_ = true;  // OnShow sees the form visible, its window not shown yet
    // OnShow may free the form; the lifeline then expires and Show stops touching it.
    const auto alive = Lifeline();
    DoShow();
    if (alive.expired()) return;
    if (Peer()) Peer()->SetVisible(true);
    // A child form now takes up space, so its parent realigns.
    if (Parent()) RequestAlign();
  }
  if (!topLevel) return;
  // A top-level form is activated: the focus goes to its active control, else its first.
  TWinControl* target = nullptr;
  // Activation runs on every Show of a top-level form, whether it was already visible or not.
  if (activeControl_ && activeControl_->CanFocus())
    target = activeControl_;
  else
    target = FindNextControl(nullptr, true, true);
  if (target)
    target->SetFocus();
  else
    os::SetFocus(Handle());
}

// Where a top-level form opens, by its Position. poScreenCenter and poDesktopCenter centre it
// on the screen. poOwnerFormCenter centres it over the form that owns it; poMainFormCenter, and
// poOwnerFormCenter without an owning form, over the application's main form, the first form a
// program makes for itself. A library hosted in another program's process (this plug-in)
// makes none: its forms are children of the host's windows or owned by the application
// object, so such a form is centred on the screen, as the class library does when there is
// no main form. A centred form never starts left of or above the screen's edge. poDesigned
// and the others keep the form's own place.
void TCustomForm::PlaceForShowing() {
  int x = left_, y = top_;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
    case poOwnerFormCenter: {
      const TCustomForm* over = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
      // The owner counts only when it is a visible top-level form other than this one.
      if (over && over != this && over->Visible() && !over->Parent() && !over->ParentWindow()) {
        // With the owner at 100,100 sized 400x300 and the form 200x100: x = 100 + 100 = 200, y =
        // 100 + 100 = 200.
        x = over->left_ + (over->width_ - width_) / 2;
        y = over->top_ + (over->height_ - height_) / 2;
      } else {
        x = (os::ScreenWidth() - width_) / 2;
        y = (os::ScreenHeight() - height_) / 2;
      }
      // Clamped so that a form larger than the screen or the owner keeps its top-left corner on
      // the screen.
      x = std::max(0, x);
      y = std::max(0, y);
      break;
    }
    default:
      return;
  }
  SetBounds(x, y, width_, height_);
}

void TCustomForm::Hide() {
  if (!Visible()) return;
  // Read while the window is still visible, before hiding it.
  const bool hadFocus = Active();
  TWinControl::SetVisible(false);
  DoHide();
  // A top-level form that held the focus gives it up explicitly.
  if (hadFocus && !Parent() && !ParentWindow()) os::SetFocus(0);
}

TModalResult TCustomForm::ShowModal() {
  // Refuses a form that is already visible, disabled or already running modally.
  if (Visible() || !Enabled() || modal_) throw EInvalidOperation(u"Cannot make a visible window modal");
  const os::Handle previous = os::GetFocus();
  const auto alive = Lifeline();
  modalResult_ = mrNone;
  modal_ = true;
  Screen->modal_.push_back(this);
  // Clears the modal flag and removes the form from Screen's modal stack, unless the form was
  // freed meanwhile.
  auto leave = [&] {
    if (alive.expired()) return;
    modal_ = false;
    Erase(Screen->modal_, this);
  };
  TModalResult result = mrCancel;
  try {
    Show();
    if (alive.expired()) return mrCancel;
    if (modalResult_ == mrNone) {
      // Without a peer there is no loop, and the answer is mrCancel.
      const int answer = Peer() ? PeerAs<os::FormPeer>()->RunModal() : mrCancel;
      if (alive.expired()) return mrCancel;
      // A result set during the loop wins; otherwise the loop's answer is used, with 0 taken as
      // mrCancel.
      if (modalResult_ == mrNone) modalResult_ = answer != 0 ? answer : mrCancel;
    }
    // OnClose runs with caHide, but the action it returns is not used here: a modal form is always
    // hidden.
    TCloseAction action = caHide;
    DoClose(action);
    if (alive.expired()) return mrCancel;
    result = modalResult_;
    Hide();
  } catch (...) {
    // On an exception the form is hidden and the modal state cleared before the exception is
    // rethrown.
    if (!alive.expired()) Hide();
    leave();
    throw;
  }
  leave();
  // The focus returns to the window that held it before, if that window still exists.
  if (previous && os::IsWindow(previous)) os::SetFocus(previous);
  return result;
}

void TCustomForm::Close() {
  // A modal form closes by ending its loop with mrCancel; ShowModal then calls OnClose.
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caHide: Hide(); break;
    // caFree defers deletion through a posted message, so the form is not freed while its own code
    // is running.
    case caFree: Release(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caNone: break;
  }
}

void TCustomForm::Release() {
  // Without a window, no message is posted and the form stays alive.
  if (HandleAllocated()) os::PostMessage(Handle(), cmRelease, 0, 0);
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case cmRelease:
      // The posted release message arrives here and frees the form.
      Free();
      return;
    case os::wmClose:
      // The system's close request goes through Close, so OnClose can choose the action.
      Close();
      return;
  }
  TWinControl::WndProc(message);
}

bool TCustomForm::DialogKey(Word key, TShiftState shift) {
  if (!shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
    if (key == os::vkTab) {
      // Tab moves forward and Shift+Tab backward through the form's controls.
      SelectNext(activeControl_, !shift.Contains(ssShift), true);
      return true;
    }
    if (key == os::vkLeft || key == os::vkRight || key == os::vkUp || key == os::vkDown) {
      // Arrow keys move only among the active control's siblings, inside its parent.
      if (!activeControl_ || !activeControl_->Parent()) return false;
      activeControl_->Parent()->SelectNext(activeControl_, key == os::vkRight || key == os::vkDown, false);
      return true;
    }
  }
  return TWinControl::DialogKey(key, shift);
}

// The form scales its font and its client size; where it stands stays.
void TCustomForm::ChangeScale(int m, int d) {
  // Font height and client size scale by m/d; going from 96 to 144 dpi turns a 300-pixel client
  // width into 450.
  font_.SetHeight(os::MulDiv(font_.Height(), m, d));
  const int width = os::MulDiv(ClientWidth(), m, d);
  const int height = os::MulDiv(ClientHeight(), m, d);
  SetClientWidth(width);
  SetClientHeight(height);
  // Iterates over a copy, in case scaling changes controls_.
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(m, d);
}

void TCustomForm::EndLayout(int designDpi) {
  const int dpi = os::ScreenDpi();
  // Scales only when the screen dpi differs from the design dpi; a designDpi of 0 or less means no
  // scaling.
  if (designDpi > 0 && dpi != designDpi) ChangeScale(dpi, designDpi);
  loading_ = false;
  // The anchor distances of the scaled design, then the alignment of every container.
  std::function<void(TControl*)> updateRules = [&](TControl* control) {
    control->UpdateAnchorRules();
    if (auto* w = dynamic_cast<TWinControl*>(control))
      for (TControl* child : w->controls_) updateRules(child);
  };
  std::function<void(TWinControl*)> realign = [&](TWinControl* control) {
    control->Realign();
    // Iterates over a copy, in case realigning changes the child list.
    for (TControl* child : std::vector<TControl*>(control->controls_))
      if (auto* w = dynamic_cast<TWinControl*>(child)) realign(w);
  };
  updateRules(this);
  realign(this);
}

void TCustomForm::DoCreate() {
  RunGuarded(this, [&] {
    if (OnCreate) OnCreate(this);
  });
}

namespace {

// Sets a flag for the length of a scope.
class ScrollFlag {
 public:
  ScrollFlag(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~ScrollFlag() { flag_ = old_; }
  ScrollFlag(const ScrollFlag&) = delete;
  ScrollFlag& operator=(const ScrollFlag&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

// --- TScrollBox ------------------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  width_ = 185;
  height_ = 41;
}

void TScrollBox::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  RecreateWnd();
  Realign();
}

void TScrollBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style.sunkenEdge = borderStyle_ != bsNone;
  // The vertical bar style is requested whenever AutoScroll is set; PushScrollBar hides the bar
  // when it is not needed.
  if (AutoScroll) params.Style.vScroll = true;
}

// The bar takes its width off the client area while it shows.
TRect TScrollBox::ClientRect() const {
  TRect r = TWinControl::ClientRect();
  // A client 200 pixels wide with a 17-pixel bar gives right = 183; the value never goes below 0.
  if (VertScrollBar.showing_) r.right = std::max(0, r.right - os::GetSystemMetrics(os::smCxVScroll));
  return r;
}

void TScrollBox::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  PushScrollBar();
}

void TScrollBox::PushScrollBar() {
  if (!Peer() || !AutoScroll) return;
  if (VertScrollBar.showing_) {
    // The range is 0 to range_-1 with a page of one client height, so the thumb size matches the
    // visible part.
    Peer()->SetScrollInfo(true, 0, VertScrollBar.range_ - 1, ClientHeight(), VertScrollBar.position_);
  } else {
    Peer()->ShowScrollBar(true, false);
  }
}

void TScrollBox::AlignControls(TRect rect) {
  TWinControl::AlignControls(rect);
  UpdateScrollBars();
}

// The range reaches from the content's top (the position above the client area) to the bottom
// of the lowest visible control. When the bar comes or goes the client width changes, and the
// controls anchored to the right follow it.
void TScrollBox::UpdateScrollBars() {
  // Reentry guard: the Realign and bounds changes below lead back into AlignControls.
  if (updating_) return;
  ScrollFlag scope(updating_, true);
  TControlScrollBar& bar = VertScrollBar;
  // Without AutoScroll or a visible bar, the content scrolls back to the top and the bar is
  // hidden.
  if (!AutoScroll || !bar.Visible) {
    const bool was = bar.showing_;
    bar.range_ = 0;
    bar.showing_ = false;
    if (bar.position_ != 0) SetVertPosition(0);
    if (was) {
      PushScrollBar();
      Realign();
    }
    return;
  }
  int bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Only visible, unaligned controls count; aligned ones follow the client area.
    if (c->Visible() && c->Align() == alNone) bottom = std::max(bottom, c->Top() + c->Height());
  }
  // The controls are already shifted up by position_, so adding it back gives the full content
  // height: a lowest bottom of 150 at position 50 gives a range of 200.
  bar.range_ = std::max(0, bottom + bar.position_);
  const bool show = bar.range_ > TWinControl::ClientRect().Height();
  const bool changed = show != bar.showing_;
  bar.showing_ = show;
  const int maxPos = std::max(0, bar.range_ - ClientHeight());
  // When the content has shrunk below the current position, the position drops to the new maximum;
  // with range 200, client 150 and position 80, the controls move down by 30.
  if (bar.position_ > maxPos) {
    const int by = bar.position_ - maxPos;
    bar.position_ = maxPos;
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->Align() == alNone) c->SetBoundsFromParent(c->Left(), c->Top() + by, c->Width(), c->Height());
    }
  }
  PushScrollBar();
  if (changed) {
    // Lifts the guard so that the realign caused by the changed client width can update the bars
    // once more.
    updating_ = false;
    Realign();
  }
}

void TScrollBox::SetVertPosition(int position) {
  TControlScrollBar& bar = VertScrollBar;
  // With range 300 and client height 100, positions clamp to 0..200; without a bar, only 0 is
  // allowed.
  const int maxPos = bar.showing_ ? std::max(0, bar.range_ - ClientHeight()) : 0;
  position = std::clamp(position, 0, maxPos);
  // A positive value means scrolling up: the controls move down by that amount.
  const int by = bar.position_ - position;
  if (by == 0) return;
  bar.position_ = position;
  {
    // The guard stops the bars from being recomputed while the controls are moved.
    ScrollFlag scope(updating_, true);
    for (int i = 0; i < ControlCount(); ++i)
      if (TControl* c = Controls(i); c->Align() == alNone) c->SetBoundsFromParent(c->Left(), c->Top() + by, c->Width(), c->Height());
  }
  PushScrollBar();
  Invalidate();
}

void TScrollBox::WndProc(TMessage& m) {
  if (m.Msg == os::wmVScroll && AutoScroll) {
    // The low word of WParam holds the scroll code and the high word the thumb position.
    const int code = static_cast<int>(m.WParam & 0xFFFF);
    TControlScrollBar& bar = VertScrollBar;
    int pos = bar.position_;
    switch (code) {
      case 0: pos -= bar.Increment; break;        // SB_LINEUP
      case 1: pos += bar.Increment; break;        // SB_LINEDOWN
      case 2: pos -= ClientHeight(); break;       // SB_PAGEUP
      case 3: pos += ClientHeight(); break;       // SB_PAGEDOWN
      case 4:                                     // SB_THUMBPOSITION
      case 5: {                                   // SB_THUMBTRACK
        // Dragging the thumb scrolls live only when Tracking is set; otherwise only the release
        // position is applied.
        if (code == 5 && !bar.Tracking) break;
        int track = static_cast<int>((m.WParam >> 16) & 0xFFFF);
        // The peer may replace the 16-bit track value taken from the message.
        if (Peer()) Peer()->GetScrollTrackPos(true, track);
        pos = track;
        break;
      }
      case 6: pos = 0; break;                     // SB_TOP
      // Goes past the end on purpose; SetVertPosition clamps it to the maximum.
      case 7: pos = bar.range_; break;            // SB_BOTTOM
      default: break;
    }
    SetVertPosition(pos);
    m.Result = 0;
    return;
  }
  TWinControl::WndProc(m);
}

// --- TScreen ----------------------------------------------------------------------------------------------

TScreen::TScreen() : TComponent(nullptr) {}

int TScreen::Width() const { return os::ScreenWidth(); }
int TScreen::Height() const { return os::ScreenHeight(); }
int TScreen::PixelsPerInch() const { return os::ScreenDpi(); }

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  os::SetCursor(ToOsCursor(cursor));
}

TCustomForm* TScreen::ActiveForm() const {
  // The form that owns the focused control, else the most recently pushed modal form, else null.
  if (TWinControl* focused = FindControl(os::GetFocus()))
    if (TCustomForm* form = GetParentForm(focused)) return form;
  return modal_.empty() ? nullptr : modal_.back();
}

TWinControl* TScreen::ActiveControl() const { return FindControl(os::GetFocus()); }

// --- TApplication -------------------------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::HandleException(TObject* sender) {
  // Works only inside a catch handler; with no current exception it does nothing.
  const std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    HandleException(sender, e);
  } catch (const std::exception& e) {
    os::MessageBox(handle_, os::Utf8ToString(e.what()), u"Error", os::mbOk | os::mbIconError);
  } catch (...) {
    os::MessageBox(handle_, u"Unknown exception", u"Error", os::mbOk | os::mbIconError);
  }
}

void TApplication::HandleException(TObject* sender, const Exception& e) {
  if (dynamic_cast<const EAbort*>(&e)) return;
  // Handlers run from a copy, newest registration first; each one is checked against the live
  // list, so a hook freed by an earlier handler is skipped.
  const std::vector<TApplicationEvents*> list = events_;
  // Saved and restored, so a nested exception report does not disturb an outer dispatch.
  const bool saved = cancelDispatch_;
  cancelDispatch_ = false;
  bool handled = false;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (std::find(events_.begin(), events_.end(), *it) == events_.end()) continue;  // gone meanwhile
    if (!(*it)->OnException) continue;
    handled = true;
    const TExceptionEvent handler = (*it)->OnException;
    handler(sender, e);
    if (cancelDispatch_) break;
  }
  cancelDispatch_ = saved;
  // Any hook with an OnException counts as handling the exception; only otherwise does the
  // application's handler or the message box run.
  if (handled) return;
  if (OnException)
    OnException(sender, e);
  else
    ShowException(e);
}

void TApplication::ShowException(const Exception& e) {
  String text = e.Message();
  // Appends a full stop when the last character's code is above '.', so "Failed" gains one while
  // "Failed." and "Failed!" stay as they are.
  if (!text.empty() && text.back() > u'.') text += u'.';
  os::MessageBox(handle_, text, Title.empty() ? String(u"Error") : Title, os::mbOk | os::mbIconError);
}

int TApplication::MessageBox(const String& text, const String& caption, unsigned flags) {
  os::Handle owner = handle_;
  // The active form's window owns the box when that window exists; otherwise the application
  // handle does.
  if (TCustomForm* form = Screen->ActiveForm(); form && form->HandleAllocated()) owner = form->Handle();
  return os::MessageBox(owner, text, caption, flags);
}

// The last-resort reporter for an exception that escaped; no exception ever leaves it.
void HandleEscapedException(TObject* sender) {
  try {
    Application->HandleException(sender);
  } catch (...) {
    // The error display itself failed; the user still learns that something went wrong.
    try {
      os::MessageBox(0, u"An error occurred while an error was being shown.", u"Error",
                     os::mbOk | os::mbIconError);
    } catch (...) {
    }
  }
}

// --- TApplicationEvents -------------------------------------------------------------------------------------

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
  // Registration order sets the dispatch order; HandleException walks this list backwards.
  Application->events_.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
  auto& list = Application->events_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Stops HandleException's loop after the current handler; the flag is restored when that dispatch
// ends.
void TApplicationEvents::CancelDispatch() { Application->cancelDispatch_ = true; }

}  // namespace ui
