// The simulated page control family: a row of tabs, as wide as their captions, over a frame in
// which the page shows. A click on a tab, or the left or right arrow while the control has the
// focus, selects another tab as Windows' tab control does (the arrows stop at the first and
// the last tab), then reports it.
#include <stdexcept>

#include "os/peers/pages.h"
#include "os/sim/control.h"
#include "os/sim/pages.h"

namespace os {
namespace sim::detail {
namespace {

constexpr int kFrame = 4;   // between the control's edge and the page
constexpr int kTabPad = 6;  // left and right of a tab's caption
constexpr int kTabLift = 2;

class SimPagesPeer : public SimPeer<PagesPeer> {
 public:
  using SimPeer::SimPeer;
  PagesState pages;

  void SetTabs(const std::vector<String>& tabs) override {
    pages.tabs = tabs;
    if (pages.tabIndex >= static_cast<int>(tabs.size())) pages.tabIndex = -1;
  }
  void SetTabIndex(int index) override {
    pages.tabIndex = index >= 0 && index < static_cast<int>(pages.tabs.size()) ? index : -1;
  }
  bool GetTabIndex(int& index) override {
    if (!Find(h_)) return false;
    index = pages.tabIndex;
    return true;
  }
  bool GetDisplayRect(Rect& r) override {
    Window* w = Find(h_);
    if (!w) return false;
    r.left += kFrame;
    r.right -= kFrame;
    r.top += TabHeight(*w) + kFrame;
    r.bottom -= kFrame;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return true;
  }

  std::vector<Rect> TabRects() const {
    std::vector<Rect> out;
    const Window* w = Find(h_);
    if (!w) return out;
    int x = kTabLift;
    for (const String& caption : pages.tabs) {
      const int width = os::TextWidth(w->st.font, caption) + 2 * kTabPad;
      out.push_back(Rect{x, kTabLift, x + width, kTabLift + TabHeight(*w)});
      x += width;
    }
    return out;
  }

  // The user selects a tab: it is selected first, then reported.
  void Select(int index) {
    if (index < 0 || index >= static_cast<int>(pages.tabs.size()) || index == pages.tabIndex) return;
    pages.tabIndex = index;
    sink_->PeerSelectionChanged(index);
  }

 protected:
  LResult ControlMessage(Window& w, unsigned msg, WParam wp, LParam lp) override {
    switch (msg) {
      case wmLButtonDown: {
        const std::shared_ptr<bool> alive = Lifeline();
        os::SetFocus(h_);
        if (!*alive || !Find(h_)) return 0;
        const Point at = PointFromParam(lp);
        const std::vector<Rect> tabs = TabRects();
        for (std::size_t i = 0; i < tabs.size(); ++i)
          if (tabs[i].Contains(at)) Select(static_cast<int>(i));
        return 0;
      }
      case wmKeyDown:
        if (wp == static_cast<WParam>(vkLeft)) {
          Select(pages.tabIndex - 1);
          return 0;
        }
        if (wp == static_cast<WParam>(vkRight)) {
          Select(pages.tabIndex + 1);
          return 0;
        }
        break;
    }
    return SimControl::ControlMessage(w, msg, wp, lp);
  }

 private:
  static int TabHeight(const Window& w) { return os::TextHeight(w.st.font) + 6; }
};

}  // namespace
}  // namespace sim::detail

std::unique_ptr<PagesPeer> NewPagesPeer(const PagesArgs& args, PeerSink* sink) {
  return sim::detail::MakePeer<sim::detail::SimPagesPeer>(args.window, u"page control", sink);
}

namespace sim {

PagesState PagesOf(Handle wnd) {
  auto* peer = detail::PeerOf<detail::SimPagesPeer>(wnd);
  if (!peer) throw std::out_of_range("not a page control");
  PagesState state = peer->pages;
  state.tabRects = peer->TabRects();
  return state;
}

void PickPage(Handle wnd, int index) {
  const PagesState state = PagesOf(wnd);
  if (index < 0 || index >= static_cast<int>(state.tabRects.size()))
    throw std::out_of_range("no such tab");
  const Rect& r = state.tabRects[index];
  Click(wnd, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

}  // namespace sim
}  // namespace os
