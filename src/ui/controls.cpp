// TControl, TWinControl, TGraphicControl and TCustomControl: the model side of every control,
// its alignment, anchors, focus, keyboard and mouse dispatch, and the PeerSink through which the
// platform reports what the user did.
#include "ui/controls.h"

#include <algorithm>
#include <unordered_map>

#include "ui/forms.h"
#include "ui/menus.h"

namespace ui {
namespace {

std::unordered_map<os::Handle, TWinControl*>& Windows() {
  static auto* windows = new std::unordered_map<os::Handle, TWinControl*>();
  return *windows;
}

// The control under the mouse, for OnMouseEnter / OnMouseLeave.
TControl* g_mouseControl = nullptr;
// A dialog key (Tab, Enter, Esc) consumed by the form leaves no character behind: Windows'
// translation of it still comes and is swallowed here.
char16_t g_suppressChar = 0;

// Restores a flag when the scope ends, also on an exception.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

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

using os::AsciiUpper;

TShiftState KeyShift(os::LParam lp) {
  TShiftState shift = KeyboardShiftState();
  if (lp & os::kfAltDown) shift.Include(ssAlt);
  return shift;
}

bool IsGraphic(const TControl* c) { return dynamic_cast<const TGraphicControl*>(c) != nullptr; }

// VCL's order of aligned controls: by position, ties keep the earlier control first for top
// and left, the later one first (nearer the edge) for bottom and right.
bool InsertBefore(const TControl* c1, const TControl* c2, TAlign align) {
  switch (align) {
    case alTop: return c1->Top() < c2->Top();
    case alBottom: return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
    case alLeft: return c1->Left() < c2->Left();
    case alRight: return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
    default: return false;
  }
}

}  // namespace

os::Cursor ToOsCursor(TCursor cursor) {
  switch (cursor) {
    case crHourGlass: return os::Cursor::HourGlass;
    case crHandPoint: return os::Cursor::HandPoint;
    case crSizeWE: return os::Cursor::SizeWE;
    case crIBeam: return os::Cursor::IBeam;
    default: return os::Cursor::Default;
  }
}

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

bool IsAccel(char16_t ch, const String& caption) {
  const char16_t accel = AccelChar(caption);
  return accel != 0 && AsciiUpper(accel) == AsciiUpper(ch);
}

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
  margins_.OnChange = [this] {
    if (alignWithMargins_ && align_ != alNone) RequestAlign();
  };
}

TControl::~TControl() {
  *life_ = false;
  if (g_mouseControl == this) g_mouseControl = nullptr;
  if (parent_) parent_->RemoveControl(this);
}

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
  FlagScope scope(movedByParent_, true);
  SetBounds(left, top, width, height);
}

void TControl::BoundsChanged(bool) {
  if (parent_) parent_->Invalidate();
}

TPoint TControl::ClientToScreen(TPoint at) const {
  if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->HandleAllocated())
    return os::ClientToScreen(w->Peer()->Handle(), at);
  if (parent_) return parent_->ClientToScreen(TPoint{at.x + left_, at.y + top_});
  return TPoint{at.x + left_, at.y + top_};
}

TPoint TControl::ScreenToClient(TPoint at) const {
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
  if (on && parent_) ParentFontChanged(parent_->font_);
}

void TControl::ParentFontChanged(const TFont& font) {
  if (!parentFont_) return;
  FlagScope scope(copyingParentFont_, true);
  font_.Assign(font);
}

void TControl::FontOnChange() {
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
  const int l = os::MulDiv(left_, m, d);
  const int t = os::MulDiv(top_, m, d);
  const int r = os::MulDiv(left_ + width_, m, d);
  const int b = os::MulDiv(top_ + height_, m, d);
  margins_.SetBounds(os::MulDiv(margins_.Left(), m, d), os::MulDiv(margins_.Top(), m, d),
                     os::MulDiv(margins_.Right(), m, d), os::MulDiv(margins_.Bottom(), m, d));
  SetBounds(l, t, r - l, b - t);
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
  if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::RequestAlign() {
  if (parent_) parent_->Realign();
}

// The distances to the parent's right and bottom edges, which akRight and akBottom keep.
void TControl::UpdateAnchorRules() {
  if (!parent_ || InLayout()) {
    anchorRuleValid_ = false;
    return;
  }
  const TRect client = parent_->ClientRect();
  distRight_ = client.Width() - (left_ + width_);
  distBottom_ = client.Height() - (top_ + height_);
  anchorRuleValid_ = true;
}

bool TControl::InLayout() const {
  const TCustomForm* form = GetParentForm(this);
  return form && form->Loading();
}

// --- TGraphicControl ---------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) { canvas_.Font.Assign(font_); }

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
  struct Unbind {
    TCanvas& c;
    ~Unbind() { c.SetTarget(nullptr); }
  } unbind{canvas_};
  Paint();
}

// --- TWinControl -------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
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
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    tabList_.push_back(w);
    if (peer_) w->CreateHandle();
  }
  Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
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
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool on) {
  if (on == tabStop_) return;
  tabStop_ = on;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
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
  if (start == n) start = forward ? -1 : n;
  for (int step = 1; step <= n; ++step) {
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

os::Handle TWinControl::Handle() {
  if (peer_) return peer_->Handle();
  if (dyingHandle_) return dyingHandle_;
  CreateHandle();
  return peer_ ? peer_->Handle() : 0;
}

void TWinControl::SetParentWindow(os::Handle wnd) {
  if (wnd == parentWindow_) return;
  parentWindow_ = wnd;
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
  if (parent_)
    params.WndParent = parent_->peer_ ? parent_->peer_->Handle() : 0;
  else
    params.WndParent = parentWindow_;
}

TRect TWinControl::ClientRect() const {
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  const TRect frame = os::WindowFrame(params.Style);
  return TRect{0, 0, std::max(0, width_ - frame.left - frame.right),
               std::max(0, height_ - frame.top - frame.bottom)};
}

void TWinControl::CreateHandle() {
  if (peer_ || inDestructor_ || BeforeDestructionStarted()) return;
  if (parent_) {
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
  Windows()[peer_->Handle()] = this;
  InitPeer(*peer_);
  CreateChildHandles();
}

std::unique_ptr<os::Peer> TWinControl::NewPeer(const os::CreateArgs& args) {
  return os::NewWindowPeer(args, this);
}

void TWinControl::CreateChildHandles() {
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

void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
  if (alignDisabled_ > 0 || InLayout() || inDestructor_ || BeforeDestructionStarted() || aligning_) {
    alignPending_ = true;
    return;
  }
  {
    FlagScope scope(aligning_, true);
    for (int pass = 0; pass < 4; ++pass) {
      alignPending_ = false;
      TRect rect = ClientRect();
      AdjustClientRect(rect);
      AlignControls(rect);
      if (!alignPending_) break;
    }
    alignPending_ = false;
  }
  if (AutoSize()) AdjustSize();
}

void TWinControl::AlignControls(TRect rect) {
  const TRect client = ClientRect();
  // Anchored controls first: akRight / akBottom keep their distance to the far edges.
  for (TControl* c : std::vector<TControl*>(controls_)) {
    if (c->align_ != alNone) continue;
    if (!c->anchorRuleValid_) {
      c->UpdateAnchorRules();
      continue;
    }
    int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
    if (c->anchors_.Contains(akRight)) {
      if (c->anchors_.Contains(akLeft))
        w = client.Width() - c->distRight_ - l;
      else
        l = client.Width() - c->distRight_ - w;
    }
    if (c->anchors_.Contains(akBottom)) {
      if (c->anchors_.Contains(akTop))
        h = client.Height() - c->distBottom_ - t;
      else
        t = client.Height() - c->distBottom_ - h;
    }
    c->SetBoundsFromParent(l, t, w, h);
  }
  // Then the aligned ones: top and bottom bars from the edges inwards, then left and right,
  // then the client control in what is left.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : controls_) {
      if (c->align_ != align || !c->visible_) continue;
      auto at = list.begin();
      while (at != list.end() && !InsertBefore(c, *at, align)) ++at;
      list.insert(at, c);
    }
    for (TControl* c : list) {
      const bool m = c->alignWithMargins_;
      const int ml = m ? c->margins_.Left() : 0, mt = m ? c->margins_.Top() : 0;
      const int mr = m ? c->margins_.Right() : 0, mb = m ? c->margins_.Bottom() : 0;
      int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
      switch (align) {
        case alTop:
          l = rect.left + ml;
          t = rect.top + mt;
          w = rect.Width() - ml - mr;
          break;
        case alBottom:
          l = rect.left + ml;
          t = rect.bottom - mb - h;
          w = rect.Width() - ml - mr;
          break;
        case alLeft:
          l = rect.left + ml;
          t = rect.top + mt;
          h = rect.Height() - mt - mb;
          break;
        case alRight:
          l = rect.right - mr - w;
          t = rect.top + mt;
          h = rect.Height() - mt - mb;
          break;
        case alClient:
          l = rect.left + ml;
          t = rect.top + mt;
          w = rect.Width() - ml - mr;
          h = rect.Height() - mt - mb;
          break;
        default:
          break;
      }
      c->SetBoundsFromParent(l, t, std::max(0, w), std::max(0, h));
      // The control may have fixed its own size (an autosized bar, a combo box).
      switch (align) {
        case alTop: rect.top = c->top_ + c->height_ + mb; break;
        case alBottom: rect.bottom = c->top_ - mt; break;
        case alLeft: rect.left = c->left_ + c->width_ + mr; break;
        case alRight: rect.right = c->left_ - ml; break;
        default: break;
      }
    }
  }
}

// AutoSize of a container: its client area reaches just past its lowest (and, when its width is
// free, its rightmost) visible control.
void TWinControl::AdjustSize() {
  if (!AutoSize() || controls_.empty() || InLayout()) return;
  int right = 0, bottom = 0;
  bool any = false;
  for (TControl* c : controls_) {
    if (!c->visible_) continue;
    any = true;
    const bool m = c->alignWithMargins_;
    right = std::max(right, c->left_ + c->width_ + (m ? c->margins_.Right() : 0));
    bottom = std::max(bottom, c->top_ + c->height_ + (m ? c->margins_.Bottom() : 0));
  }
  if (!any) return;
  const TRect client = ClientRect();
  TRect inner = client;
  AdjustClientRect(inner);
  int w = width_, h = height_;
  const TAlign a = Align();
  if (a == alNone || a == alLeft || a == alRight)
    w = right + (client.right - inner.right) + (width_ - client.Width());
  if (a == alNone || a == alTop || a == alBottom)
    h = bottom + (client.bottom - inner.bottom) + (height_ - client.Height());
  SetBounds(left_, top_, w, h);
}

void TWinControl::BoundsChanged(bool sized) {
  TControl::BoundsChanged(sized);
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
  for (TControl* c : std::vector<TControl*>(controls_)) c->ChangeScale(m, d);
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
      const int delta = static_cast<std::int16_t>((m.WParam >> 16) & 0xFFFF);
      const TPoint screen = os::PointFromParam(m.LParam);
      if (DoMouseWheel(MouseShiftState(m.WParam & 0xFFFF), delta, screen) || alive.expired()) {
        m.Result = 1;
        return;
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

void TWinControl::PaintWindow(TCanvas& canvas) {
  EraseBackground(canvas);
  PaintControls(canvas.Target());
}

void TWinControl::PaintControls(os::Canvas* target) {
  if (!target) return;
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
  if (inDestructor_) {
    DefaultHandler(m);
    return m.Result;
  }
  RunGuarded(this, [&] { WndProc(m); });
  return m.Result;
}

bool TWinControl::PeerKeyDown(std::uint16_t& key, unsigned shift) {
  bool consumed = true;
  RunGuarded(this, [&] { consumed = HandleKeyDown(key, TShiftState::FromBits(shift)); });
  return consumed;
}

void TWinControl::PeerKeyUp(std::uint16_t& key, unsigned shift) {
  RunGuarded(this, [&] { HandleKeyUp(key, TShiftState::FromBits(shift)); });
}

bool TWinControl::PeerKeyPress(char16_t& ch) {
  bool consumed = true;
  RunGuarded(this, [&] { consumed = HandleKeyPress(ch); });
  return consumed;
}

void TWinControl::PeerFocusChanged(bool gained) {
  RunGuarded(this, [&] { HandleFocus(gained); });
}

namespace {
TMouseButton ToButton(os::MouseButton b) {
  return b == os::MouseButton::Left ? mbLeft : b == os::MouseButton::Right ? mbRight : mbMiddle;
}
}  // namespace

void TWinControl::PeerMouseDown(os::MouseButton button, unsigned shift, os::Point at) {
  RunGuarded(this, [&] { HandleMouseDown(ToButton(button), TShiftState::FromBits(shift), at, false); });
}

void TWinControl::PeerMouseUp(os::MouseButton button, unsigned shift, os::Point at) {
  RunGuarded(this, [&] { HandleMouseUp(ToButton(button), TShiftState::FromBits(shift), at); });
}

void TWinControl::PeerMouseMove(unsigned shift, os::Point at) {
  RunGuarded(this, [&] { HandleMouseMove(TShiftState::FromBits(shift), at); });
}

void TWinControl::PeerMouseLeave() {
  RunGuarded(this, [&] { HandleMouseLeave(); });
}

void TWinControl::PeerDblClick(os::MouseButton button, unsigned shift, os::Point at) {
  RunGuarded(this, [&] { HandleMouseDown(ToButton(button), TShiftState::FromBits(shift), at, true); });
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
  TCustomForm* form = nullptr;
  for (const TControl* c = control; c; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c))) form = f;
  return form;
}

}  // namespace ui
