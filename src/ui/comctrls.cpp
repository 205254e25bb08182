// The page control: its pages, the active page, the tabs and the user's ways of changing page.
//
// Layout: the tabs stand in one row at the top, TabHeight() high; the active page fills the
// frame below them, inset by kFrame on the left, right and bottom.
#include "ui/comctrls.h"

#include <algorithm>

#include "ui/forms.h"

namespace ui {

namespace {

constexpr int kFrame = 4;    // between the control's edge and the page
constexpr int kTabPad = 8;   // left and right of a tab's caption
constexpr int kTabLift = 2;  // the active tab stands this much higher than the others

}  // namespace

// --- TTabSheet -------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetColor(clBtnFace);
}

TTabSheet::~TTabSheet() {
  MarkDestroying();
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) {
  if (control == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  pageControl_ = control;
  SetParent(control);
  if (control) {
    SetAlign(alClient);
    control->InsertPage(this);
  }
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  for (int i = 0; i < pageControl_->PageCount(); ++i)
    if (pageControl_->Pages(i) == this) return i;
  return -1;
}

void TTabSheet::SetTabVisible(bool on) {
  if (on == tabVisible_) return;
  tabVisible_ = on;
  if (pageControl_) pageControl_->TabsChanged();
}

void TTabSheet::TextChanged() {
  if (pageControl_) pageControl_->TabsChanged();
}

// --- TPageControl ---------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clBtnFace);
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  MarkDestroying();
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  if (!activePage_) SetActivePage(page);
  TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  if (activePage_ == page) {
    activePage_ = nullptr;
    if (!Destroying() && !pages_.empty()) SetActivePage(FindNextPage(nullptr, true));
  }
  if (!Destroying()) TabsChanged();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() != this) return;
  if (page == activePage_) return;
  TTabSheet* old = activePage_;
  activePage_ = page;
  if (page) page->SetVisible(true);
  if (old) old->SetVisible(false);
  Invalidate();
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool forward) const {
  const int n = PageCount();
  if (n == 0) return nullptr;
  int start = current ? current->PageIndex() : (forward ? n - 1 : 0);
  if (start < 0) start = forward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (forward ? step : -step)) % n + n) % n;
    if (pages_[i]->TabVisible()) return pages_[i];
  }
  return nullptr;
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  if (!page || page == activePage_) return;
  // The focus leaves a page that goes out of sight for the control's own tabs.
  if (TCustomForm* form = GetParentForm(this))
    if (activePage_ && form->ActiveControl() && activePage_->ContainsControl(form->ActiveControl()) &&
        CanFocus())
      SetFocus();
  SetActivePage(page);
  Change();
}

void TPageControl::SelectNextPage(bool forward) {
  ChangeActivePage(FindNextPage(activePage_, forward));
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

void TPageControl::TabsChanged() {
  if (Destroying()) return;
  Realign();
  Invalidate();
}

void TPageControl::FontChanged() {
  TWinControl::FontChanged();
  TabsChanged();
}

// --- Layout and painting ---------------------------------------------------------------------

int TPageControl::TabHeight() const { return os::TextHeight(font_.Spec()) + 6; }

void TPageControl::AdjustClientRect(TRect& rect) const {
  rect.left += kFrame;
  rect.right -= kFrame;
  rect.top += TabHeight() + kFrame;
  rect.bottom -= kFrame;
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

std::vector<std::pair<TTabSheet*, TRect>> TPageControl::TabRects() const {
  std::vector<std::pair<TTabSheet*, TRect>> out;
  const os::FontSpec font = font_.Spec();
  int x = kTabLift;
  for (TTabSheet* page : pages_) {
    if (!page->TabVisible()) continue;
    const int w = os::TextWidth(font, StripAccel(page->Caption())) + 2 * kTabPad;
    out.push_back({page, TRect{x, kTabLift, x + w, kTabLift + TabHeight()}});
    x += w;
  }
  return out;
}

TTabSheet* TPageControl::PageAtTab(int x, int y) const {
  for (const auto& [page, r] : TabRects()) {
    TRect hit = r;
    if (page == activePage_) hit = TRect{r.left - kTabLift, 0, r.right + kTabLift, r.bottom};
    if (hit.Contains(TPoint{x, y})) return page;
  }
  return nullptr;
}

void TPageControl::PaintWindow(TCanvas& canvas) {
  EraseBackground(canvas);
  const TRect client = TWinControl::ClientRect();
  const int frameTop = kTabLift + TabHeight();
  // The frame around the pages: light on the top and left, dark on the right and bottom.
  auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
    canvas.Pen.Color = color;
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  line(clBtnHighlight, 0, client.bottom - 1, 0, frameTop);
  line(clBtnHighlight, 0, frameTop, client.right - 1, frameTop);
  line(clBtnShadow, client.right - 1, frameTop, client.right - 1, client.bottom - 1);
  line(clBtnShadow, client.right - 1, client.bottom - 1, 0, client.bottom - 1);
  canvas.Font.Assign(font_);
  canvas.Brush.Style = bsClear;
  for (const auto& [page, r] : TabRects()) {
    TRect tab = r;
    const bool active = page == activePage_;
    if (active) {
      tab = TRect{r.left - kTabLift, 0, r.right + kTabLift, frameTop + 1};
      canvas.Brush.Style = bsSolid;
      canvas.Brush.Color = Color();
      canvas.FillRect(tab);  // covers the frame's top line under the active tab
      canvas.Brush.Style = bsClear;
    }
    line(clBtnHighlight, tab.left, active ? tab.bottom : tab.bottom - 1, tab.left, tab.top);
    line(clBtnHighlight, tab.left, tab.top, tab.right - 1, tab.top);
    line(clBtnShadow, tab.right - 1, tab.top, tab.right - 1, active ? tab.bottom : tab.bottom - 1);
    const String caption = StripAccel(page->Caption());
    const int tx = tab.left + (tab.Width() - canvas.TextWidth(caption)) / 2;
    const int ty = tab.top + (frameTop - tab.top - canvas.TextHeight(caption)) / 2 + (active ? 0 : 1);
    canvas.TextOut(tx, ty, caption);
    if (active && Focused()) {
      canvas.Brush.Style = bsSolid;
      canvas.Brush.Color = clWindowText;
      canvas.FrameRect(TRect{tab.left + 3, tab.top + 3, tab.right - 3, frameTop - 2});
      canvas.Brush.Style = bsClear;
    }
  }
  canvas.Brush.Style = bsSolid;
  PaintControls(canvas.Target());
}

// --- Keys and mouse ------------------------------------------------------------------------------

bool TPageControl::DialogKey(Word key, TShiftState shift) {
  if (key == os::vkTab && shift.Contains(ssCtrl) && Showing()) {
    SelectNextPage(!shift.Contains(ssShift));
    return true;
  }
  return TWinControl::DialogKey(key, shift);
}

bool TPageControl::WantsKey(Word key, TShiftState) const {
  return key == os::vkLeft || key == os::vkRight;
}

void TPageControl::KeyDown(Word& key, TShiftState shift) {
  const auto alive = Lifeline();
  TWinControl::KeyDown(key, shift);
  if (alive.expired() || key == 0) return;
  if (key == os::vkLeft || key == os::vkRight) SelectNextPage(key == os::vkRight);
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const auto alive = Lifeline();
  if (button == mbLeft) {
    if (TTabSheet* page = PageAtTab(x, y)) {
      if (CanFocus() && !Focused()) SetFocus();
      if (alive.expired()) return;
      ChangeActivePage(page);
      if (alive.expired()) return;
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TPageControl::DoEnter() {
  Invalidate();
  TWinControl::DoEnter();
}

void TPageControl::DoExit() {
  Invalidate();
  TWinControl::DoExit();
}

}  // namespace ui
