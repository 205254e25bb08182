// The page control family over Windows' tab control (WC_TABCONTROL of the common controls).
// Tabs and the selection set by code are silent; the user's change of tab comes as the
// TCN_SELCHANGE notification, after the control holds the new tab.
#include "os/peers/pages.h"
#include "os/win32/control.h"

#include <commctrl.h>

namespace os {
namespace win32 {
namespace {

class WinPagesPeer : public WinPeer<PagesPeer> {
 public:
  using WinPeer::WinPeer;

  void SetTabs(const std::vector<String>& tabs) override {
    if (!hwnd_) return;
    Silent silent(this);
    Send(TCM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      String text = tabs[i];
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = W(text.data());
      Send(TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
  }
  void SetTabIndex(int index) override {
    if (!hwnd_) return;
    Silent silent(this);
    Send(TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  bool GetTabIndex(int& index) override {
    if (!hwnd_) return false;
    index = static_cast<int>(Send(TCM_GETCURSEL, 0, 0));
    return true;
  }
  bool GetDisplayRect(Rect& rect) override {
    if (!hwnd_) return false;
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    Send(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    rect = Rect{r.left, r.top, r.right, r.bottom};
    return true;
  }

 protected:
  void CommonNotify(unsigned code) override {
    if (code == static_cast<unsigned>(TCN_SELCHANGE))
      sink_->PeerSelectionChanged(static_cast<int>(Send(TCM_GETCURSEL, 0, 0)));
  }
};

// The tab control's window class is registered by the common controls library.
void RegisterTabClass() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
    return ::InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)done;
}

}  // namespace
}  // namespace win32

std::unique_ptr<PagesPeer> NewPagesPeer(const PagesArgs& args, PeerSink* sink) {
  win32::RegisterTabClass();
  const win32::NativeClass cls{win32::W(u"SysTabControl32"), 0};
  return win32::MakePeer<win32::WinPagesPeer>(args.window, cls, sink);
}

}  // namespace os
