// TWinControl's input dispatch: the window procedure decodes the platform's key, character, focus
// and mouse messages, passes dialog keys and accelerators to the form first, then to the control
// under the mouse or with the focus; the wheel, the context menu and the shift states.
#include "ui/controls.h"

#include "ui/controlsstate.h"
#include "ui/forms.h"
#include "ui/menus.h"

namespace ui {

using controls_internal::g_mouseControl;

namespace {

// A dialog key (Tab, Enter, Esc) consumed by the form leaves no character behind: Windows'
// translation of it still comes and is swallowed here.
char16_t g_suppressChar = 0;

bool IsDialogKeyCode(Word key) {
  switch (key) {
    case os::vkTab:
    case os::vkLeft:
    case os::vkRight:
    case os::vkUp:
    case os::vkDown:
    case os::vkReturn:
    case os::vkEscape:
      return true;
  }
  return false;
}

char16_t CharOfKey(Word key) {
  switch (key) {
    case os::vkTab: return 9;
    case os::vkReturn: return 13;
    case os::vkEscape: return 27;
  }
  return 0;
}

TShiftState KeyShift(os::LParam lp) {
  TShiftState shift = KeyboardShiftState();
  if (lp & os::kfAltDown) shift.Include(ssAlt);
  return shift;
}

bool IsGraphic(const TControl* c) { return dynamic_cast<const TGraphicControl*>(c) != nullptr; }

}  // namespace

TShiftState KeyboardShiftState() {
  TShiftState shift;
  if (os::GetKeyState(os::vkShift) < 0) shift.Include(ssShift);
  if (os::GetKeyState(os::vkControl) < 0) shift.Include(ssCtrl);
  if (os::GetKeyState(os::vkMenu) < 0) shift.Include(ssAlt);
  return shift;
}

TShiftState MouseShiftState(os::WParam wp) {
  TShiftState shift;
  if (wp & os::mkShift) shift.Include(ssShift);
  if (wp & os::mkControl) shift.Include(ssCtrl);
  if (wp & os::mkLButton) shift.Include(ssLeft);
  if (wp & os::mkRButton) shift.Include(ssRight);
  if (wp & os::mkMButton) shift.Include(ssMiddle);
  if (os::GetKeyState(os::vkMenu) < 0) shift.Include(ssAlt);
  return shift;
}

bool TWinControl::DialogChar(char16_t ch) {
  for (TControl* c : std::vector<TControl*>(controls_))
    if (c->DialogChar(ch)) return true;
  return false;
}

bool TWinControl::DialogKey(Word key, TShiftState shift) {
  for (TControl* c : std::vector<TControl*>(controls_))
    if (c->DialogKey(key, shift)) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint at, bool allowDisabled) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(at)) return c;
  }
  return nullptr;
}

TControl* TWinControl::MouseTarget(TPoint at) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (IsGraphic(c) && c->Visible() && c->Enabled() && c->BoundsRect().Contains(at)) return c;
  }
  return const_cast<TWinControl*>(this);
}

os::LResult TWinControl::Perform(unsigned msg, os::WParam wp, os::LParam lp) {
  TMessage m{msg, wp, lp, 0};
  WndProc(m);
  return m.Result;
}

void TWinControl::DefaultHandler(TMessage& message) {
  message.Result = peer_ ? peer_->DefaultMessage(message.Msg, message.WParam, message.LParam) : 0;
}

void TWinControl::WndProc(TMessage& m) {
  const auto alive = Lifeline();
  switch (m.Msg) {
    case os::wmKeyDown:
    case os::wmSysKeyDown: {
      Word key = static_cast<Word>(m.WParam);
      if (HandleKeyDown(key, KeyShift(m.LParam)) || alive.expired()) return;
      m.WParam = key;
      break;
    }
    case os::wmKeyUp:
    case os::wmSysKeyUp: {
      Word key = static_cast<Word>(m.WParam);
      HandleKeyUp(key, KeyShift(m.LParam));
      if (alive.expired() || key == 0) return;
      m.WParam = key;
      break;
    }
    case os::wmChar: {
      char16_t ch = static_cast<char16_t>(m.WParam);
      if (HandleKeyPress(ch) || alive.expired()) return;
      m.WParam = ch;
      break;
    }
    case os::wmSysChar: {
      // Alt+letter: the accelerators of the form's controls.
      TCustomForm* form = GetParentForm(this);
      if (m.WParam != u' ' && form && static_cast<TWinControl*>(form)->DialogChar(static_cast<char16_t>(m.WParam)))
        return;
      if (alive.expired()) return;
      break;
    }
    case os::wmDestroy:
      SaveWindowState();
      break;
    case os::wmSetFocus:
    case os::wmKillFocus:
      HandleFocus(m.Msg == os::wmSetFocus);
      if (alive.expired()) return;
      break;
    case os::wmLButtonDown:
    case os::wmRButtonDown:
    case os::wmMButtonDown:
    case os::wmLButtonDblClk:
    case os::wmRButtonDblClk:
    case os::wmMButtonDblClk: {
      const TMouseButton button = (m.Msg == os::wmLButtonDown || m.Msg == os::wmLButtonDblClk)   ? mbLeft
                                  : (m.Msg == os::wmRButtonDown || m.Msg == os::wmRButtonDblClk) ? mbRight
                                                                                                 : mbMiddle;
      const bool dbl = m.Msg == os::wmLButtonDblClk || m.Msg == os::wmRButtonDblClk || m.Msg == os::wmMButtonDblClk;
      HandleMouseDown(button, MouseShiftState(m.WParam), os::PointFromParam(m.LParam), dbl);
      if (alive.expired()) return;
      break;
    }
    case os::wmLButtonUp:
    case os::wmRButtonUp:
    case os::wmMButtonUp: {
      const TMouseButton button = m.Msg == os::wmLButtonUp ? mbLeft : m.Msg == os::wmRButtonUp ? mbRight : mbMiddle;
      HandleMouseUp(button, MouseShiftState(m.WParam), os::PointFromParam(m.LParam));
      if (alive.expired()) return;
      break;
    }
    case os::wmMouseMove:
      HandleMouseMove(MouseShiftState(m.WParam), os::PointFromParam(m.LParam));
      if (alive.expired()) return;
      break;
    case os::wmMouseLeave:
      HandleMouseLeave();
      if (alive.expired()) return;
      break;
    case os::wmContextMenu:
      if (HandleContextMenu(m.LParam) || alive.expired()) {
        m.Result = 1;
        return;
      }
      break;
    case os::wmMouseWheel: {
      // The control with the focus gets the wheel first, then each of its parents up to the
      // form, whose OnMouseWheel may scroll on behalf of a control that would drop it (a
      // one-line edit, a button); only when none takes it does the window's own handling run.
      const int delta = static_cast<std::int16_t>((m.WParam >> 16) & 0xFFFF);
      const TPoint screen = os::PointFromParam(m.LParam);
      const TShiftState shift = MouseShiftState(m.WParam & 0xFFFF);
      for (TWinControl* c = this; c; c = c->Parent()) {
        const auto held = c->Lifeline();
        if (c->DoMouseWheel(shift, delta, screen) || alive.expired() || held.expired()) {
          m.Result = 1;
          return;
        }
      }
      break;
    }
  }
  DefaultHandler(m);
}

bool TWinControl::WantsKey(Word key, TShiftState) const {
  (void)key;
  return false;
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

// A key goes down in this control: first the form's dialog keys (unless the control takes the
// key itself), then the form's OnKeyDown when it previews keys, then the control's own; a
// handler that sets the key to 0 ends it. True when the key was consumed.
bool TWinControl::HandleKeyDown(Word& key, TShiftState shift) {
  g_suppressChar = 0;
  const auto alive = Lifeline();
  TCustomForm* form = GetParentForm(this);
  if (form && IsDialogKeyCode(key) && !WantsKey(key, shift)) {
    if (static_cast<TWinControl*>(form)->DialogKey(key, shift)) {
      g_suppressChar = CharOfKey(key);
      return true;
    }
    if (alive.expired()) return true;
  }
  if (form && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyDown(key, shift);
    if (alive.expired() || key == 0) return true;
  }
  KeyDown(key, shift);
  return alive.expired() || key == 0;
}

void TWinControl::HandleKeyUp(Word& key, TShiftState shift) {
  const auto alive = Lifeline();
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyUp(key, shift);
    if (alive.expired() || key == 0) return;
  }
  KeyUp(key, shift);
}

// A character arrives: swallowed when its key was a dialog key; an accelerator when the control
// takes no characters (a button); else the form's OnKeyPress first when it previews keys, then
// the control's. True when consumed (the character became 0).
bool TWinControl::HandleKeyPress(char16_t& ch) {
  if (g_suppressChar != 0 && ch == g_suppressChar) {
    g_suppressChar = 0;
    return true;
  }
  g_suppressChar = 0;
  const auto alive = Lifeline();
  TCustomForm* form = GetParentForm(this);
  if (!WantsChars() && form && ch > u' ' && static_cast<TWinControl*>(form)->DialogChar(ch)) return true;
  if (alive.expired()) return true;
  if (form && form != this && form->KeyPreview()) {
    static_cast<TWinControl*>(form)->KeyPress(ch);
    if (alive.expired() || ch == 0) return true;
  }
  KeyPress(ch);
  return alive.expired() || ch == 0;
}

void TWinControl::HandleFocus(bool gained) {
  if (gained) {
    if (TCustomForm* form = GetParentForm(this)) form->FocusedControlChanged(this);
    DoEnter();
  } else {
    DoExit();
  }
}

void TWinControl::HandleMouseDown(TMouseButton button, TShiftState shift, TPoint at, bool dbl) {
  TControl* target = MouseTarget(at);
  captureControl_ = target;
  const TPoint local = target == this ? at : TPoint{at.x - target->left_, at.y - target->top_};
  const auto alive = target->Lifeline();
  if (dbl) {
    shift.Include(ssDouble);
    if (button == mbLeft && target->ClickEvents()) {
      target->DblClick();
      if (alive.expired()) return;
    }
  } else if (button == mbLeft && target->ClickEvents()) {
    target->clicked_ = true;
  }
  target->MouseDown(button, shift, local.x, local.y);
}

void TWinControl::HandleMouseUp(TMouseButton button, TShiftState shift, TPoint at) {
  TControl* target = captureControl_ ? captureControl_ : MouseTarget(at);
  captureControl_ = nullptr;
  const TPoint local = target == this ? at : TPoint{at.x - target->left_, at.y - target->top_};
  const auto alive = target->Lifeline();
  if (button == mbLeft && target->clicked_) {
    target->clicked_ = false;
    if (TRect{0, 0, target->width_, target->height_}.Contains(local)) {
      target->Click();
      if (alive.expired()) return;
    }
  }
  target->MouseUp(button, shift, local.x, local.y);
}

void TWinControl::HandleMouseMove(TShiftState shift, TPoint at) {
  TControl* under = MouseTarget(at);
  if (g_mouseControl != under) {
    TControl* old = g_mouseControl;
    g_mouseControl = under;
    const auto alive = Lifeline();
    if (old) old->MouseLeave();
    if (alive.expired()) return;
    if (g_mouseControl == under) under->MouseEnter();
    if (alive.expired()) return;
  }
  TControl* target = captureControl_ ? captureControl_ : MouseTarget(at);
  const TPoint local = target == this ? at : TPoint{at.x - target->left_, at.y - target->top_};
  target->MouseMove(shift, local.x, local.y);
}

void TWinControl::HandleMouseLeave() {
  TControl* c = g_mouseControl;
  if (c && (c == this || (c->parent_ == this && IsGraphic(c)))) {
    g_mouseControl = nullptr;
    c->MouseLeave();
  }
}

// The context menu: of the graphic control under the point, else of this control; from the
// keyboard it opens at the control's top-left corner.
bool TWinControl::HandleContextMenu(os::LParam lp) {
  TPoint screen = os::PointFromParam(lp);
  const bool keyboard = screen.x == -1 && screen.y == -1;
  TControl* target = this;
  if (!keyboard) target = MouseTarget(ScreenToClient(screen));
  TPopupMenu* menu = target->PopupMenu();
  if (!menu && target != this) {
    target = this;
    menu = PopupMenu();
  }
  if (!menu || !menu->AutoPopup) return false;
  if (keyboard) screen = target->ClientToScreen(TPoint{0, 0});
  menu->SetPopupComponent(target);
  menu->Popup(screen.x, screen.y);
  return true;
}

}  // namespace ui
