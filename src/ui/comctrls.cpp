// The page control: its pages, the active page, the tabs and the user's ways of changing page.
//
// Layout: the platform's tab control says where a page shows (below the tabs, inside the
// frame); the active page fills that area. Before the control has a window the same layout is
// estimated from the font: one row of tabs over a frame.
#include "ui/comctrls.h"

#include <algorithm>

#include "os/peers/pages.h"
#include "ui/forms.h"

namespace ui {

namespace {

constexpr int kFrame = 4;  // between the control's edge and the page, estimated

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
  if (Peer()) PeerAs<os::PagesPeer>()->SetTabIndex(TabIndexOf(activePage_));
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
  PushTabs();
  Realign();
}

void TPageControl::FontChanged() {
  TWinControl::FontChanged();
  TabsChanged();
}

std::vector<TTabSheet*> TPageControl::TabbedPages() const {
  std::vector<TTabSheet*> out;
  for (TTabSheet* page : pages_)
    if (page->TabVisible()) out.push_back(page);
  return out;
}

int TPageControl::TabIndexOf(TTabSheet* page) const {
  const std::vector<TTabSheet*> tabbed = TabbedPages();
  const auto at = std::find(tabbed.begin(), tabbed.end(), page);
  return at == tabbed.end() ? -1 : static_cast<int>(at - tabbed.begin());
}

void TPageControl::PushTabs() {
  if (!Peer()) return;
  std::vector<String> captions;
  for (TTabSheet* page : TabbedPages()) captions.push_back(page->Caption());
  auto* peer = PeerAs<os::PagesPeer>();
  peer->SetTabs(captions);
  peer->SetTabIndex(TabIndexOf(activePage_));
}

// --- The window ---------------------------------------------------------------------------------

// The pages are child windows of the control: it does not paint over them.
void TPageControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style.clipChildren = true;
}

std::unique_ptr<os::Peer> TPageControl::NewPeer(const os::CreateArgs& args) {
  return os::NewPagesPeer(os::PagesArgs{args}, this);
}

void TPageControl::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  PushTabs();
  // The platform's tabs decide where the pages show.
  Realign();
}

void TPageControl::NotifySelectionChanged(int index) {
  const std::vector<TTabSheet*> tabbed = TabbedPages();
  if (index < 0 || index >= static_cast<int>(tabbed.size())) return;
  ChangeActivePage(tabbed[index]);
}

void TPageControl::AdjustClientRect(TRect& rect) const {
  os::Rect area{rect.left, rect.top, rect.right, rect.bottom};
  if (Peer() && PeerAs<os::PagesPeer>()->GetDisplayRect(area)) {
    rect = TRect{area.left, area.top, area.right, area.bottom};
    return;
  }
  rect.left += kFrame;
  rect.right -= kFrame;
  rect.top += os::TextHeight(font_.Spec()) + 6 + kFrame;
  rect.bottom -= kFrame;
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

// --- Keys -----------------------------------------------------------------------------------------

bool TPageControl::DialogKey(Word key, TShiftState shift) {
  if (key == os::vkTab && shift.Contains(ssCtrl) && Showing()) {
    SelectNextPage(!shift.Contains(ssShift));
    return true;
  }
  return TWinControl::DialogKey(key, shift);
}

// The arrows go to the control, which moves between its tabs.
bool TPageControl::WantsKey(Word key, TShiftState) const {
  return key == os::vkLeft || key == os::vkRight;
}

}  // namespace ui
