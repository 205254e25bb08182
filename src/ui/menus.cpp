#include "ui/menus.h"

#include <algorithm>

#include "ui/forms.h"

namespace ui {
namespace {

using os::AsciiUpper;
using os::IsAsciiAlnum;

// Gives a caption without an access letter the first free letter that starts a word, else the
// first free letter anywhere; `used` collects the letters taken.
String WithHotkey(const String& caption, String& used) {
  if (AccelChar(caption) != 0) return caption;
  auto free = [&](char16_t ch) { return IsAsciiAlnum(ch) && used.find(AsciiUpper(ch)) == String::npos; };
  std::size_t pos = String::npos;
  for (std::size_t i = 0; i < caption.size() && pos == String::npos; ++i)
    if ((i == 0 || caption[i - 1] == u' ') && free(caption[i])) pos = i;
  for (std::size_t i = 0; i < caption.size() && pos == String::npos; ++i)
    if (free(caption[i])) pos = i;
  if (pos == String::npos) return caption;
  used += AsciiUpper(caption[pos]);
  String out = caption;
  out.insert(pos, 1, u'&');
  return out;
}

bool Holds(const TMenuItem* root, const TMenuItem* item) {
  for (int i = 0; i < root->Count(); ++i)
    if (root->Items(i) == item || Holds(root->Items(i), item)) return true;
  return false;
}

}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
  if ((key & 0xFF00) != 0) return 0;
  TShortCut sc = key;
  if (shift.Contains(ssShift)) sc |= scShift;
  if (shift.Contains(ssCtrl)) sc |= scCtrl;
  if (shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

// --- TMenuItem ------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  while (!items_.empty()) items_.back()->Free();
  if (parent_) parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

// --- TPopupMenu -------------------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

std::vector<os::MenuEntry> TPopupMenu::Entries(std::vector<TMenuItem*>* shownItems) const {
  std::vector<TMenuItem*> shown;
  for (int i = 0; i < items_->Count(); ++i) {
    TMenuItem* item = items_->Items(i);
    if (!item->Visible()) continue;
    if (AutoLineReduction && item->IsLine() && (shown.empty() || shown.back()->IsLine())) continue;
    shown.push_back(item);
  }
  if (AutoLineReduction)
    while (!shown.empty() && shown.back()->IsLine()) shown.pop_back();

  String used;
  if (AutoHotkeys)
    for (TMenuItem* item : shown)
      if (char16_t accel = AccelChar(item->Caption())) used += AsciiUpper(accel);
  std::vector<os::MenuEntry> entries;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    TMenuItem* item = shown[i];
    os::MenuEntry e;
    e.separator = item->IsLine();
    e.caption = e.separator || !AutoHotkeys ? item->Caption() : WithHotkey(item->Caption(), used);
    e.enabled = item->Enabled();
    e.checked = item->Checked();
    e.id = static_cast<int>(i);
    entries.push_back(e);
  }
  if (shownItems) *shownItems = shown;
  return entries;
}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  std::vector<TMenuItem*> shown;
  const std::vector<os::MenuEntry> entries = Entries(&shown);
  os::Handle owner = Application->Handle();
  if (auto* control = dynamic_cast<TWinControl*>(popupComponent_); control && control->HandleAllocated())
    owner = control->Handle();
  else if (auto* c = dynamic_cast<TControl*>(popupComponent_); c && c->Parent() && c->Parent()->HandleAllocated())
    owner = c->Parent()->Handle();
  const int id = os::TrackPopupMenu(owner, os::Point{x, y}, entries);
  if (id < 0 || id >= static_cast<int>(shown.size())) return;
  TMenuItem* item = shown[id];
  if (!Holds(items_, item)) return;  // gone while the menu was open
  RunGuarded(item, [&] { item->Click(); });
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popupComponent_) popupComponent_ = nullptr;
}

}  // namespace ui
