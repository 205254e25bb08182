// The page control and its pages: the system's tab control, a row of tabs over a frame in which
// the active page shows.
//
// The tabs of the pages whose TabVisible is on stand in page order; a click on a tab, Ctrl+Tab
// and Ctrl+Shift+Tab anywhere in the form, and the arrow keys while the control has the focus
// make another page active and run OnChange. Setting ActivePage by code is silent. The platform
// draws the tabs and the frame; the pages are windows of the model inside it.
#pragma once

#include <vector>

#include "ui/controls.h"

namespace ui {

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* control);
  int PageIndex() const;
  // Whether the page has a tab; a page without one cannot be shown by the user.
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool on);

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(index); }
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The next (or previous) page with a tab after `current`, wrapping round; nullptr for none.
  TTabSheet* FindNextPage(TTabSheet* current, bool forward) const;
  // Makes the next page with a tab active and runs OnChange, as the user's Ctrl+Tab does.
  void SelectNextPage(bool forward);

  // The pages with a tab, in page order: the tabs as the control shows them.
  std::vector<TTabSheet*> TabbedPages() const;

  bool DialogKey(Word key, TShiftState shift) override;

  TNotifyEvent OnChange;

 protected:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void TabsChanged();
  virtual void Change();
  void AdjustClientRect(TRect& rect) const override;
  bool WantsKey(Word key, TShiftState shift) const override;
  void FontChanged() override;
  void CreateParams(TCreateParams& params) override;
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  // The user picked the tab at `index` (of the tabs shown).
  void NotifySelectionChanged(int index) override;

 private:
  // The user picks a page: it becomes active and OnChange runs.
  void ChangeActivePage(TTabSheet* page);
  // The tabs and the selected one, to the control while it has a window.
  void PushTabs();
  int TabIndexOf(TTabSheet* page) const;
  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

}  // namespace ui
