// The list family over Windows' LISTBOX and COMBOBOX controls. Items and a selection set by code
// are silent; the user's pick, typing into a combo box's field, and its list dropping down and
// closing up are reported.
#include <algorithm>

#include "os/peers/list.h"
#include "os/win32/control.h"

namespace os {
namespace win32 {
namespace {

// CB_SETMINVISIBLE of the common controls 6 (commctrl.h, which the library does not include).
constexpr UINT kCbSetMinVisible = 0x1701;

// The messages of the two controls that do the same.
struct ListMessages {
  UINT reset, add, setCurSel, getCurSel;
};
constexpr ListMessages kListBoxMessages{LB_RESETCONTENT, LB_ADDSTRING, LB_SETCURSEL, LB_GETCURSEL};
constexpr ListMessages kComboBoxMessages{CB_RESETCONTENT, CB_ADDSTRING, CB_SETCURSEL, CB_GETCURSEL};

template <const ListMessages& M>
class WinListBase : public WinPeer<ListPeer> {
 public:
  using WinPeer::WinPeer;

  void SetItems(const std::vector<String>& items) override {
    if (!hwnd_) return;
    Silent silent(this);
    Send(WM_SETREDRAW, FALSE, 0);
    Send(M.reset, 0, 0);
    for (const String& item : items) Send(M.add, 0, reinterpret_cast<LPARAM>(W(item)));
    Send(WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
  }
  void SetItemIndex(int index) override {
    if (!hwnd_) return;
    Silent silent(this);
    Send(M.setCurSel, static_cast<WPARAM>(index), 0);
  }

 protected:
  int CurSel() { return static_cast<int>(Send(M.getCurSel, 0, 0)); }
};

class WinListBoxPeer : public WinListBase<kListBoxMessages> {
 public:
  using WinListBase::WinListBase;

  void SetItemHeight(int height) override {
    itemHeight_ = height;
    if (hwnd_ && height > 0) {
      Send(LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
      ::InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }

 protected:
  // The control measures its items anew for a new font; the model's height stands.
  void FontApplied() override {
    if (itemHeight_ > 0) Send(LB_SETITEMHEIGHT, 0, MAKELPARAM(itemHeight_, 0));
  }
  void Notify(unsigned code) override {
    if (code == LBN_SELCHANGE) sink_->PeerSelectionChanged(CurSel());
  }

 private:
  int itemHeight_ = 0;
};

// A combo box's window also holds its dropped-down list: its field is made as high as the
// model's control and the window reaches down by the list's rows.
class WinComboBoxPeer : public WinListBase<kComboBoxMessages> {
 public:
  using WinListBase::WinListBase;

  void SetDropDownCount(int count) override { SetDroppedRows(count); }
  void SetDroppedRows(int rows) override {
    dropDownCount_ = rows > 0 ? rows : 1;
    if (!hwnd_) return;
    Send(kCbSetMinVisible, dropDownCount_, 0);  // common controls 6
    MoveTo(bounds_);                            // the others: the window's height
  }
  void SetDroppedWidth(int width) override {
    if (hwnd_) Send(CB_SETDROPPEDWIDTH, width > 0 ? width : 0, 0);
  }
  // CB_SHOWDROPDOWN sends CBN_DROPDOWN before the list shows, as the user's opening does.
  void SetDroppedDown(bool on) override {
    if (hwnd_) Send(CB_SHOWDROPDOWN, on ? TRUE : FALSE, 0);
  }
  void SetMaxLength(int n) override {
    if (hwnd_) Send(CB_LIMITTEXT, n > 0 ? n : 0, 0);
  }
  void SetSelection(int start, int length) override {
    if (hwnd_) Send(CB_SETEDITSEL, 0, MAKELPARAM(start, start + (length > 0 ? length : 0)));
  }

 protected:
  void Created() override { MoveTo(bounds_); }
  void FontApplied() override { MoveTo(bounds_); }

  // The field: the item height plus the borders (3 pixels above and below).
  int WindowHeight(const Rect& r) override {
    Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(1, r.Height() - 6));
    int item = static_cast<int>(Send(CB_GETITEMHEIGHT, 0, 0));
    if (item <= 0) item = 16;
    return r.Height() + dropDownCount_ * item + 2;
  }

  void Notify(unsigned code) override {
    switch (code) {
      case CBN_SELCHANGE: sink_->PeerSelectionChanged(CurSel()); break;
      case CBN_DROPDOWN: sink_->PeerDropDown(); break;
      case CBN_CLOSEUP: sink_->PeerCloseUp(); break;
      case CBN_EDITCHANGE: sink_->PeerTextChanged(WindowText()); break;
    }
  }

 private:
  int dropDownCount_ = 8;
};

DWORD ComboStyleBits(ComboStyle style) {
  switch (style) {
    case ComboStyle::Simple: return CBS_SIMPLE;
    case ComboStyle::DropDown: return CBS_DROPDOWN;
    case ComboStyle::DropDownList: return CBS_DROPDOWNLIST;
  }
  return CBS_DROPDOWN;
}

}  // namespace
}  // namespace win32

// The model's height, not whole rows; every pick reported.
std::unique_ptr<ListPeer> NewListBoxPeer(const CreateArgs& args, PeerSink* sink) {
  const win32::NativeClass cls{win32::W(u"LISTBOX"),
                               static_cast<DWORD>(WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT)};
  return win32::MakePeer<win32::WinListBoxPeer>(args, cls, sink);
}

std::unique_ptr<ListPeer> NewComboBoxPeer(const ComboBoxArgs& args, PeerSink* sink) {
  const win32::NativeClass cls{win32::W(u"COMBOBOX"),
                               static_cast<DWORD>(WS_VSCROLL) | win32::ComboStyleBits(args.style)};
  return win32::MakePeer<win32::WinComboBoxPeer>(args.window, cls, sink);
}

}  // namespace os
