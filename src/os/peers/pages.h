// The page control family: the system's tab control, a row of tabs over the area in which the
// active page shows. The pages are child windows of the control that the model shows and hides;
// the control itself knows only the tabs.
//
// The tabs are the captions the model gives, in order; one of them is selected. Tabs and a
// selection set by code are silent. A click on a tab, or an arrow key while the control has the
// focus, selects the tab first and then reports PeerSelectionChanged with its index.
#pragma once

#include <vector>

#include "os/peer.h"

namespace os {

struct PagesArgs {
  CreateArgs window;
};

class PagesPeer : public Peer {
 public:
  virtual void SetTabs(const std::vector<String>&) {}
  virtual void SetTabIndex(int) {}
  // The selected tab as the user left it (-1 for none); false when the platform cannot tell.
  virtual bool GetTabIndex(int&) { return false; }
  // Shrinks `rect` (client coordinates) to the area in which a page shows, below the tabs and
  // inside the frame; false when the platform cannot tell.
  virtual bool GetDisplayRect(Rect&) { return false; }
};

std::unique_ptr<PagesPeer> NewPagesPeer(const PagesArgs& args, PeerSink* sink);

}  // namespace os
