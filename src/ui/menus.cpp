#include "ui/menus.h"

#include <algorithm>
#include <functional>

#include "ui/forms.h"

namespace ui {
namespace {

using os::AsciiUpper;
using os::IsAsciiAlnum;

// The letters a caption could take as its access letter, in the order it prefers them: the
// letters that start a word, then every other letter, each letter once (upper case).
String Candidates(const String& caption) {
  String out;
  auto add = [&](char16_t ch) {
    if (IsAsciiAlnum(ch) && out.find(AsciiUpper(ch)) == String::npos) out += AsciiUpper(ch);
  };
  for (std::size_t i = 0; i < caption.size(); ++i)
    if (i == 0 || caption[i - 1] == u' ') add(caption[i]);
  for (char16_t ch : caption) add(ch);
  return out;
}

// Chooses an access letter for each caption without one, so that no two items share a letter
// and as many items as the letters allow get one. Each item takes its most preferred free
// letter; when all of its letters are taken, an earlier item that can move to another free
// letter gives its own up (an augmenting path of a bipartite matching). Letters already given
// with "&" stay where they are. Returns, per caption, the chosen letter (0 for none).
std::vector<char16_t> ChooseHotkeys(const std::vector<String>& captions, const String& taken) {
  const std::size_t n = captions.size();
  std::vector<String> candidates(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (char16_t ch : Candidates(captions[i]))
      if (taken.find(ch) == String::npos) candidates[i] += ch;
  }
  std::vector<char16_t> chosen(n, 0);
  std::vector<int> owner(0x80, -1);  // by letter (ASCII upper case): the item holding it
  std::vector<bool> visited;
  std::function<bool(std::size_t)> place = [&](std::size_t item) {
    for (char16_t ch : candidates[item])
      if (owner[ch] < 0) {
        owner[ch] = static_cast<int>(item);
        chosen[item] = ch;
        return true;
      }
    for (char16_t ch : candidates[item]) {
      if (visited[ch]) continue;
      visited[ch] = true;
      if (place(static_cast<std::size_t>(owner[ch]))) {
        owner[ch] = static_cast<int>(item);
        chosen[item] = ch;
        return true;
      }
    }
    return false;
  };
  for (std::size_t i = 0; i < n; ++i) {
    visited.assign(0x80, false);
    place(i);
  }
  return chosen;
}

// The caption with "&" before the first occurrence of `letter` that starts a word, else before
// its first occurrence.
String WithHotkey(const String& caption, char16_t letter) {
  std::size_t pos = String::npos;
  for (std::size_t i = 0; i < caption.size() && pos == String::npos; ++i)
    if ((i == 0 || caption[i - 1] == u' ') && AsciiUpper(caption[i]) == letter) pos = i;
  for (std::size_t i = 0; i < caption.size() && pos == String::npos; ++i)
    if (AsciiUpper(caption[i]) == letter) pos = i;
  if (pos == String::npos) return caption;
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
  std::vector<String> open;  // the captions that want a letter
  if (AutoHotkeys) {
    for (TMenuItem* item : shown)
      if (char16_t accel = AccelChar(item->Caption())) used += AsciiUpper(accel);
    for (TMenuItem* item : shown)
      if (!item->IsLine() && AccelChar(item->Caption()) == 0) open.push_back(item->Caption());
  }
  const std::vector<char16_t> letters = ChooseHotkeys(open, used);
  std::vector<os::MenuEntry> entries;
  std::size_t next = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    TMenuItem* item = shown[i];
    os::MenuEntry e;
    e.separator = item->IsLine();
    e.caption = item->Caption();
    if (AutoHotkeys && !e.separator && AccelChar(e.caption) == 0) {
      if (letters[next] != 0) e.caption = WithHotkey(e.caption, letters[next]);
      ++next;
    }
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
