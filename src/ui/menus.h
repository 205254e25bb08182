// Pop-up menus and their items.
#pragma once

#include <vector>

#include "os/peer.h"
#include "ui/classes.h"
#include "ui/controls.h"

namespace ui {

// A key with its modifiers as one value: the key code in the low byte, Shift, Ctrl and Alt as
// the bits scShift, scCtrl and scAlt; 0 is no shortcut. Other bits of a shift state (the mouse
// buttons) do not count.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(Word key, TShiftState shift);

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  // Frees its own items and leaves its parent item.
  ~TMenuItem() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption) { caption_ = caption; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  bool Checked() const { return checked_; }
  void SetChecked(bool on) { checked_ = on; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool IsLine() const { return caption_ == u"-"; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(index); }
  TMenuItem* Parent() const { return parent_; }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int IndexOf(const TMenuItem* item) const;

  // Runs OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  String caption_;
  bool visible_ = true;
  bool checked_ = false;
  bool enabled_ = true;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);

  TMenuItem* Items() const { return items_; }
  // The control the menu was opened on (set when it opens on a control's context-menu request).
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* component) { popupComponent_ = component; }
  bool AutoPopup = true;
  // Access letters for the captions without one, chosen when the menu opens.
  bool AutoHotkeys = true;
  // No separator first, last, or next to another separator.
  bool AutoLineReduction = true;

  // Runs OnPopup, then shows the menu at a screen point and waits; the chosen item's OnClick
  // runs (its errors go to the application's error handling).
  virtual void Popup(int x, int y);
  // The entries as the menu would show them now (after AutoHotkeys and AutoLineReduction);
  // the ids are positions in `items`.
  std::vector<os::MenuEntry> Entries(std::vector<TMenuItem*>* items = nullptr) const;

  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TMenuItem* items_;
  TComponent* popupComponent_ = nullptr;
};

}  // namespace ui
