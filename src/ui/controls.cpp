// TControl, TWinControl, TGraphicControl and TCustomControl: the model side of every control,
// its bounds, anchors, children, tab order, window handle, focus and painting, and the PeerSink
// through which the platform reports what happened to the window. TWinControl's alignment is in
// controlsalign.cpp, its input dispatch (the window procedure) in controlsinput.cpp.
#include "ui/controls.h"

#include <algorithm>
#include <unordered_map>

#include "ui/controlsstate.h"
#include "ui/forms.h"
#include "ui/menus.h"

namespace ui {

using controls_internal::FlagScope;
using controls_internal::g_mouseControl;

namespace {

// Maps window handles to their controls for FindControl. CreateHandle fills it, and DestroyHandle
// and PeerWindowDestroyed empty it. It is allocated with new and never freed, so it is not
// destroyed at process exit.
std::unordered_map<os::Handle, TWinControl*>& Windows() {
  static auto* windows = new std::unordered_map<os::Handle, TWinControl*>();
  return *windows;
}

}  // namespace

// Any cursor other than these four maps to the platform's default.
os::Cursor ToOsCursor(TCursor cursor) {
  switch (cursor) {
    case crHourGlass: return os::Cursor::HourGlass;
    case crHandPoint: return os::Cursor::HandPoint;
    case crSizeWE: return os::Cursor::SizeWE;
    case crIBeam: return os::Cursor::IBeam;
    default: return os::Cursor::Default;
  }
}

// "&&" is a literal ampersand and is skipped. The character after the first lone '&' is returned,
// so "Save && &Quit" gives u'Q'. A '&' in the last position has nothing after it and yields 0, as
// does a caption without one.
char16_t AccelChar(const String& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption[i + 1];
  }
  return 0;
}

// A lone '&' is dropped and "&&" becomes one '&', so "&File" gives "File" and "A&&B" gives "A&B".
String StripAccel(const String& caption) {
  String out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (i + 1 < caption.size() && caption[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

// The position of the accelerator character in the stripped caption. For "A&&&B", 'A' counts 1,
// "&&" counts 1 more, and the third '&' returns 2, which is 'B' in "A&B". Returns -1 when there is
// none.
int AccelIndex(const String& caption) {
  int stripped = 0;
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') {
      ++stripped;
      continue;
    }
    if (caption[i + 1] == u'&') {
      ++i;
      ++stripped;
      continue;
    }
    return stripped;
  }
  return -1;
}

// Without regard to case in any of the interface's alphabets: Alt+ч reaches "&Что искать:".
bool IsAccel(char16_t ch, const String& caption) {
  // A caption without an accelerator gives 0, which matches no character, not even a 0 argument.
  const char16_t accel = AccelChar(caption);
  return accel != 0 && os::LetterUpper(accel) == os::LetterUpper(ch);
}

// OnChange fires only when at least one value really changes.
void TMargins::SetBounds(int left, int top, int right, int bottom) {
  if (left == left_ && top == top_ && right == right_ && bottom == bottom_) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  if (OnChange) OnChange();
}

// --- TControl --------------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), life_(std::make_shared<bool>(true)) {
  font_.OnChange = [this] { FontOnChange(); };
  // Margins move the control only when it aligns and uses them.
  margins_.OnChange = [this] {
    if (alignWithMargins_ && align_ != alNone) RequestAlign();
  };
}

TControl::~TControl() {
  *life_ = false;
  // Drops the control from the pointer hover tracking holds, so it is not used after this.
  if (g_mouseControl == this) g_mouseControl = nullptr;
  if (parent_) parent_->RemoveControl(this);
}

// The old parent lets go before the new one takes the control. Font, anchor distances and
// alignment are then taken against the new parent's client area. Only the control itself is
// refused as parent.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) {
    parent->InsertControl(this);
    if (parentFont_) ParentFontChanged(parent->font_);
    UpdateAnchorRules();
    RequestAlign();
  }
}

// Negative sizes clamp to 0, and unchanged bounds do nothing. While the parent's layout moves the
// control (movedByParent_), the anchor rules stay as they are, so layout does not overwrite the
// distances it is keeping.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  const bool sized = width != width_ || height != height_;
  const bool moved = left != left_ || top != top_;
  if (!sized && !moved) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(sized);
  if (!movedByParent_) {
    UpdateAnchorRules();
    RequestAlign();
  }
}

void TControl::SetBoundsFromParent(int left, int top, int width, int height) {
  // The flag tells SetBounds the move comes from alignment, not from the control's user.
  FlagScope scope(movedByParent_, true);
  SetBounds(left, top, width, height);
}

void TControl::BoundsChanged(bool) {
  if (parent_) parent_->Invalidate();
}

// A control with a window asks the platform. Otherwise it adds its own offset and asks its parent,
// so a graphic control at (10,20) maps (1,1) as its parent's (11,21).
TPoint TControl::ClientToScreen(TPoint at) const {
  if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->HandleAllocated())
    return os::ClientToScreen(w->Peer()->Handle(), at);
  if (parent_) return parent_->ClientToScreen(TPoint{at.x + left_, at.y + top_});
  return TPoint{at.x + left_, at.y + top_};
}

TPoint TControl::ScreenToClient(TPoint at) const {
  // The screen position of the client origin, subtracted to invert ClientToScreen.
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  return TPoint{at.x - origin.x, at.y - origin.y};
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool on) {
  if (on == alignWithMargins_) return;
  alignWithMargins_ = on;
  RequestAlign();
}

void TControl::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  if (on) AdjustSize();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (parent_) {
    parent_->Invalidate();
    RequestAlign();
  }
}

// True only if the control and every ancestor are visible. A control without a parent needs only
// its own flag.
bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Invalidate();
}

void TControl::SetParentFont(bool on) {
  parentFont_ = on;
  // Turning the flag on takes the parent's font at once.
  if (on && parent_) ParentFontChanged(parent_->font_);
}

void TControl::ParentFontChanged(const TFont& font) {
  if (!parentFont_) return;
  // The flag lets FontOnChange tell this copy apart from a font change made directly.
  FlagScope scope(copyingParentFont_, true);
  font_.Assign(font);
}

void TControl::FontOnChange() {
  // Any font change not copied from the parent ends parentFont_, so later parent changes no longer
  // reach this control.
  if (!copyingParentFont_) parentFont_ = false;
  FontChanged();
}

void TControl::FontChanged() {
  if (autoSize_) AdjustSize();
  Invalidate();
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // A control with a window also pushes the colour to its peer.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->Peer()) w->Peer()->SetColor(color);
  Invalidate();
}

void TControl::SetText(const String& text) {
  if (text == text_) return;
  text_ = text;
  TextChanged();
  Invalidate();
}

void TControl::Invalidate() {
  if (parent_) parent_->Invalidate();
}

// Positions and sizes scale by their edges, so that neighbours stay neighbours; margins and a
// font of the control's own scale too.
void TControl::ChangeScale(int m, int d) {
  // Scaling edges rather than sizes keeps the results consistent. For example, left 10 and width
  // 20 with m=3, d=2 give l=15 and r=45, so the width becomes 30.
  const int l = os::MulDiv(left_, m, d);
  const int t = os::MulDiv(top_, m, d);
  const int r = os::MulDiv(left_ + width_, m, d);
  const int b = os::MulDiv(top_ + height_, m, d);
  margins_.SetBounds(os::MulDiv(margins_.Left(), m, d), os::MulDiv(margins_.Top(), m, d),
                     os::MulDiv(margins_.Right(), m, d), os::MulDiv(margins_.Bottom(), m, d));
  SetBounds(l, t, r - l, b - t);
  // A font copied from the parent is left alone. TWinControl::ChangeScale scales the parent first,
  // and its FontChanged hands the scaled font down through ParentFontChanged.
  if (!parentFont_) {
    font_.SetHeight(os::MulDiv(font_.Height(), m, d));
    parentFont_ = false;
  }
  if (autoSize_) AdjustSize();
}

bool TControl::DialogChar(char16_t) { return false; }
bool TControl::DialogKey(Word, TShiftState) { return false; }

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Forgets the popup menu when that component goes away.
  if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::RequestAlign() {
  if (parent_) parent_->Realign();
}

// The distances to the parent's right and bottom edges, which akRight and akBottom keep, and
// the centre, which a control anchored on neither side of a direction keeps in proportion.
void TControl::UpdateAnchorRules() {
  // With no parent, or while the form is loading, the rules are marked invalid instead of being
  // taken from an unfinished layout.
  if (!parent_ || InLayout()) {
    anchorRuleValid_ = false;
    return;
  }
  const TRect client = parent_->ClientRect();
  // For example, a parent client width of 300 with left 200 and width 50 gives distRight_ 50.
  distRight_ = client.Width() - (left_ + width_);
  distBottom_ = client.Height() - (top_ + height_);
  centreX_ = left_ + width_ / 2;
  centreY_ = top_ + height_ / 2;
  anchorParentWidth_ = client.Width();
  anchorParentHeight_ = client.Height();
  anchorRuleValid_ = true;
}

bool TControl::InLayout() const {
  // True only while the control's outermost form is loading.
  const TCustomForm* form = GetParentForm(this);
  return form && form->Loading();
}

// --- TGraphicControl ---------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) { canvas_.Font.Assign(font_); }

// A graphic control has no window, so its parent's window repaints it.
void TGraphicControl::Invalidate() {
  if (parent_) parent_->Invalidate();
}

void TGraphicControl::FontChanged() {
  canvas_.Font.Assign(font_);
  TControl::FontChanged();
}

void TGraphicControl::PaintOn(os::Canvas& target) {
  canvas_.SetTarget(&target);
  canvas_.Font.Assign(font_);
  canvas_.Brush.Color = color_;
  canvas_.Brush.Style = bsSolid;
  // Detaches the canvas from the target on every way out of Paint, including an exception, so
  // canvas_ never points at a target outside painting.
  struct Unbind {
    TCanvas& c;
    ~Unbind() { c.SetTarget(nullptr); }
  } unbind{canvas_};
  Paint();
}

// --- TWinControl -------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // From here on CreateHandle refuses, and PeerWindowMessage hands messages to DefaultHandler
  // instead of WndProc.
  inDestructor_ = true;
  DestroyHandle();
  DestroyControls();
  // Leave the parent's tab order and the form's active control while still a window control;
  // ~TControl removes the rest.
  if (parent_) {
    if (TCustomForm* form = GetParentForm(parent_)) form->ControlRemoved(this);
    auto& list = parent_->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // The window goes while the whole object stands, so its wmDestroy reaches the most derived
  // window procedure.
  DestroyHandle();
}

void TWinControl::DestroyControls() {
  while (!controls_.empty()) controls_.back()->Free();
}

void TWinControl::InsertControl(TControl* control) {
  // Window children join the tab order in insertion order. If this control already has a window,
  // the child's window is made at once.
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    tabList_.push_back(w);
    if (peer_) w->CreateHandle();
  }
  Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  // The form forgets the control first. Hover and capture are dropped when they point at the
  // control or, for a window control, at anything inside it. Only a visible control causes a
  // repaint and realign.
  if (TCustomForm* form = GetParentForm(this)) form->ControlRemoved(control);
  if (g_mouseControl && (g_mouseControl == control ||
                         (dynamic_cast<TWinControl*>(control) &&
                          static_cast<TWinControl*>(control)->ContainsControl(g_mouseControl))))
    g_mouseControl = nullptr;
  if (captureControl_ == control) captureControl_ = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    w->DestroyHandle();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  }
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  control->parent_ = nullptr;
  if (control->visible_) {
    Invalidate();
    Realign();
  }
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  const auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!parent_) return;
  auto& list = parent_->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The control is first taken out, so the clamp range is 0 to the count of the others. For
  // example, order 10 among 3 others puts it last, and -1 puts it first.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool on) {
  if (on == tabStop_) return;
  tabStop_ = on;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  // Depth-first: each control comes before its own window children.
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // A current control not in the list starts just before the first (forward) or just after the
  // last (backward).
  if (start == n) start = forward ? -1 : n;
  for (int step = 1; step <= n; ++step) {
    // The double modulo keeps the index in range for negative values. Going backward from 0 with
    // n=4 gives (-1%4+4)%4 = 3.
    const int i = ((forward ? start + step : start - step) % n + n) % n;
    TWinControl* c = list[i];
    if (c == current) continue;
    if ((!checkTabStop || c->TabStop()) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) next->SetFocus();
}

// Creates the window on demand. During DestroyHandle it returns the dying handle instead, so
// messages sent while the window goes do not make a new one. Returns 0 when no window can be made.
os::Handle TWinControl::Handle() {
  if (peer_) return peer_->Handle();
  if (dyingHandle_) return dyingHandle_;
  CreateHandle();
  return peer_ ? peer_->Handle() : 0;
}

void TWinControl::SetParentWindow(os::Handle wnd) {
  if (wnd == parentWindow_) return;
  parentWindow_ = wnd;
  // RecreateWnd acts only when a window already exists.
  RecreateWnd();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = text_;
  params.Style = os::WindowStyle{};
  params.Style.child = parent_ || parentWindow_;  // else a window of its own
  params.Style.clipSiblings = true;
  params.Style.tabStop = tabStop_;
  params.X = left_;
  params.Y = top_;
  params.Width = width_;
  params.Height = height_;
  // WndParent is 0 while the parent has no window yet.
  if (parent_)
    params.WndParent = parent_->peer_ ? parent_->peer_->Handle() : 0;
  else
    params.WndParent = parentWindow_;
}

TRect TWinControl::ClientRect() const {
  TCreateParams params;
  // CreateParams is virtual and non-const, so the const method casts to ask the most derived class
  // for the style whose frame is subtracted. Each dimension clamps at 0.
  const_cast<TWinControl*>(this)->CreateParams(params);
  const TRect frame = os::WindowFrame(params.Style);
  return TRect{0, 0, std::max(0, width_ - frame.left - frame.right),
               std::max(0, height_ - frame.top - frame.bottom)};
}

void TWinControl::CreateHandle() {
  // A destroyed or dying control never gets a window.
  if (peer_ || inDestructor_ || BeforeDestructionStarted()) return;
  if (parent_) {
    // Once the parent's CreateHandle returns, this control may already have its window. If the
    // parent got none, this one cannot have one either.
    parent_->CreateHandle();  // makes the windows of its children, this one among them
    if (peer_ || !parent_->peer_) return;
  }
  TCreateParams params;
  CreateParams(params);
  if (parent_) params.WndParent = parent_->peer_->Handle();
  os::CreateArgs args;
  args.parent = params.WndParent;
  args.style = params.Style;
  args.bounds = TRect{params.X, params.Y, params.X + params.Width, params.Y + params.Height};
  args.text = params.Caption;
  // The platform reports a window it cannot make with a standard exception; the class
  // library's callers guard against the ordinary kind.
  std::unique_ptr<os::Peer> peer;
  try {
    peer = NewPeer(args);
  } catch (const Exception&) {
    throw;
  } catch (const std::exception& e) {
    throw EOutOfResources(u"Error creating window: " + os::Utf8ToString(e.what()));
  }
  peer_ = std::move(peer);
  // The handle is registered before InitPeer, so messages sent during initialisation already find
  // the control.
  Windows()[peer_->Handle()] = this;
  InitPeer(*peer_);
  CreateChildHandles();
}

std::unique_ptr<os::Peer> TWinControl::NewPeer(const os::CreateArgs& args) {
  return os::NewWindowPeer(args, this);
}

void TWinControl::CreateChildHandles() {
  // Iterates a copy of the tab list and checks peer_ on each pass, since creating a child can
  // change both.
  for (TWinControl* child : std::vector<TWinControl*>(tabList_))
    if (peer_) child->CreateHandle();
}

void TWinControl::InitPeer(os::Peer& peer) {
  peer.SetBounds(BoundsRect());
  peer.SetFont(font_.Spec());
  peer.SetColor(color_);
  peer.SetEnabled(Enabled());
  peer.SetDoubleBuffered(doubleBuffered_);
  peer.SetVisible(Visible());
}

void TWinControl::DestroyHandle() {
  if (!peer_) return;
  // Handle() returns dyingHandle_ while the window goes. peer_ is emptied first, so re-entrant
  // calls see no window, and the map entry is removed, so FindControl no longer returns this
  // control.
  const os::Handle handle = peer_->Handle();
  dyingHandle_ = handle;
  auto peer = std::move(peer_);
  Windows().erase(handle);
  peer.reset();  // the window goes; its wmDestroy still passes the window procedure
  dyingHandle_ = 0;
}

void TWinControl::RecreateWnd() {
  if (!peer_) return;
  DestroyHandle();
  CreateHandle();
}

// Every control from this one up to the form, but not the form itself, must be visible and
// enabled. While the form loads, that is enough; otherwise the form too must be visible and
// enabled. A control without a form needs only its own chain.
bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  for (const TControl* c = this; c && c != form; c = c->parent_)
    if (!c->Visible() || !c->Enabled()) return false;
  if (form) return form->Loading() || (form->Visible() && form->Enabled());
  return true;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  TCustomForm* form = GetParentForm(this);
  if (form && form != this) {
    // Records the form's active control even while it loads, when the focus is not moved yet.
    form->activeControl_ = this;
    if (form->Loading()) return;  // it gets the focus when the form shows
  }
  os::SetFocus(Handle());
}

bool TWinControl::Focused() const { return peer_ && os::GetFocus() == peer_->Handle(); }

void TWinControl::SetDoubleBuffered(bool on) {
  if (on == doubleBuffered_) return;
  doubleBuffered_ = on;
  if (peer_) peer_->SetDoubleBuffered(on);
}

void TWinControl::BoundsChanged(bool sized) {
  TControl::BoundsChanged(sized);
  // fromPeer_ keeps a size the platform reported from being sent straight back to it.
  if (peer_ && !fromPeer_) peer_->SetBounds(BoundsRect());
  if (sized) {
    Realign();
    Resized();
  }
}

void TWinControl::Resized() {
  if (OnResize) OnResize(this);
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  if (peer_) peer_->SetFont(font_.Spec());
  // Iterates a copy, so a child whose font handler changes the child list does not break the loop.
  for (TControl* c : std::vector<TControl*>(controls_)) c->ParentFontChanged(font_);
}

void TWinControl::Invalidate() {
  if (peer_) peer_->Invalidate();
}

void TWinControl::SetText(const String& text) {
  if (text == text_) return;
  text_ = text;
  if (peer_) peer_->SetText(text);
  TextChanged();
  Invalidate();
}

void TWinControl::SetVisible(bool visible) {
  if (visible == Visible()) return;
  TControl::SetVisible(visible);
  if (peer_) peer_->SetVisible(visible);
  if (!visible) {
    // A hidden control gives the focus back to its form.
    TCustomForm* form = GetParentForm(this);
    // If the focused window lies inside this control, the form loses its active control and takes
    // the focus itself.
    TWinControl* focused = FindControl(os::GetFocus());
    if (form && form != this && focused && ContainsControl(focused)) {
      form->activeControl_ = nullptr;
      if (form->HandleAllocated()) os::SetFocus(form->Handle());
    }
  }
}

void TWinControl::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  TControl::SetEnabled(enabled);
  if (peer_) peer_->SetEnabled(enabled);
}

void TWinControl::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  // The control scales before its children, so children with a parent font already see the scaled
  // one.
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(m, d);
}

void TWinControl::PaintWindow(TCanvas& canvas) {
  EraseBackground(canvas);
  PaintControls(canvas.Target());
}

void TWinControl::PaintControls(os::Canvas* target) {
  if (!target) return;
  // Windowed children are skipped. Each visible graphic child paints in its own coordinates,
  // clipped to its size, and the target state is saved and restored around it.
  for (TControl* c : std::vector<TControl*>(controls_)) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible()) continue;
    target->Save();
    target->Offset(g->left_, g->top_);
    target->IntersectClip(TRect{0, 0, g->width_, g->height_});
    g->PaintOn(*target);
    target->Restore();
  }
}

// Only the windows that the model paints come here; the native controls paint themselves.
void TWinControl::EraseBackground(TCanvas& canvas) {
  canvas.Brush.Color = color_;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(ClientRect());
}

// --- PeerSink -----------------------------------------------------------------------------------------

os::LResult TWinControl::PeerWindowMessage(unsigned msg, os::WParam wp, os::LParam lp) {
  TMessage m{msg, wp, lp, 0};
  // Once destruction has begun, WndProc is bypassed and only default handling runs.
  if (inDestructor_) {
    DefaultHandler(m);
    return m.Result;
  }
  RunGuarded(this, [&] { WndProc(m); });
  return m.Result;
}

void TWinControl::PeerClicked() {
  RunGuarded(this, [&] { NotifyClicked(); });
}

void TWinControl::PeerTextChanged(const String& text) {
  RunGuarded(this, [&] { NotifyTextChanged(text); });
}

void TWinControl::PeerSelectionChanged(int index) {
  RunGuarded(this, [&] { NotifySelectionChanged(index); });
}

void TWinControl::PeerDropDown() {
  RunGuarded(this, [&] { NotifyDropDown(); });
}

void TWinControl::PeerCloseUp() {
  RunGuarded(this, [&] { NotifyCloseUp(); });
}

void TWinControl::PeerPaint(os::Canvas& canvas) {
  RunGuarded(this, [&] {
    TCanvas c(&canvas);
    c.Font.Assign(font_);
    PaintWindow(c);
  });
}

void TWinControl::PeerResized(const os::Rect& bounds) {
  RunGuarded(this, [&] {
    // An unchanged size is ignored. Otherwise SetBounds runs with fromPeer_ set, so the peer is
    // not told back.
    if (BoundsRect() == bounds) return;
    FlagScope scope(fromPeer_, true);
    SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
  });
}

os::Cursor TWinControl::PeerCursorAt(os::Point at) {
  const TControl* target = MouseTarget(at);
  return ToOsCursor(target->Cursor());
}

void TWinControl::PeerWindowDestroyed() {
  // The platform destroyed the window itself: the peer and its map entry go, and Handle() will
  // make a new window if one is asked for.
  auto peer = std::move(peer_);
  if (peer) Windows().erase(peer->Handle());
  peer.reset();
}

// --- TCustomControl -----------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) { canvas_.Font.Assign(font_); }

void TCustomControl::FontChanged() {
  canvas_.Font.Assign(font_);
  TWinControl::FontChanged();
}

void TCustomControl::PaintWindow(TCanvas& canvas) {
  os::Canvas* target = canvas.Target();
  // Paints through the control's own canvas. It is detached before PaintControls, so graphic
  // children draw on the target directly. Unbind covers the exit when Paint throws.
  canvas_.SetTarget(target);
  canvas_.Font.Assign(font_);
  struct Unbind {
    TCanvas& c;
    ~Unbind() { c.SetTarget(nullptr); }
  } unbind{canvas_};
  EraseBackground(canvas_);
  Paint();
  canvas_.SetTarget(nullptr);
  PaintControls(target);
}

// --- Lookups --------------------------------------------------------------------------------------------

TWinControl* FindControl(os::Handle wnd) {
  auto& windows = Windows();
  auto it = windows.find(wnd);
  return it == windows.end() ? nullptr : it->second;
}

TCustomForm* GetParentForm(const TControl* control) {
  // Walks to the root and keeps the last form met, so a form inside another form gives the outer
  // one. The control itself counts if it is a form.
  TCustomForm* form = nullptr;
  for (const TControl* c = control; c; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c))) form = f;
  return form;
}

}  // namespace ui

