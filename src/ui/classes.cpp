/*
 * Implements freeing objects, component ownership and the string list. Free runs BeforeDestruction
 * once, drops bound handlers, then deletes. A component's destructor frees its owned components
 * newest first, running each one's BeforeDestruction before deleting it. Siblings are told of each
 * insertion and removal. Every change to the strings goes through Changed, which fires OnChange
 * only when no update is open.
 */
#include "ui/classes.h"

#include <algorithm>

namespace ui {

void TObject::Free() {
  RunBeforeDestruction();
  delete this;
}

void TObject::RunBeforeDestruction() {
  // Both Free and an owner's destructor call this, so the flag keeps BeforeDestruction from
  // running twice.
  if (beforeDestructionStarted_) return;
  beforeDestructionStarted_ = true;
  // The whole object still stands while BeforeDestruction runs (a form's OnDestroy is one of
  // its handlers); the destructors come next.
  struct Drop {
    TObject* object;
    ~Drop() { object->DropConnections(); }
  } drop{this};
  BeforeDestruction();
}

const std::shared_ptr<bool>& TObject::ConnectionsLive() {
  // A flag made after freeing has begun starts out false, so handlers connected that late never
  // run.
  if (!connectionsLive_) connectionsLive_ = std::make_shared<bool>(!beforeDestructionStarted_);
  return connectionsLive_;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  DropConnections();
  // Free owned components last-created first, as their creation order may have built
  // references from later components to earlier ones.
  while (!components_.empty()) {
    TComponent* child = components_.back();
    if (!child->BeforeDestructionStarted()) {
      // It may free other components of this one; look at the list again afterwards.
      child->RunBeforeDestruction();
      continue;
    }
    components_.pop_back();
    child->owner_ = nullptr;
    // The remaining siblings can drop their pointers to the child before it is deleted.
    for (TComponent* sibling : components_) sibling->Notification(child, TOperation::opRemove);
    delete child;
  }
  // owner_ is only still set when this component was deleted directly, since an owner freeing it
  // clears owner_ first.
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const String& name) const {
  if (name.empty()) return nullptr;
  // Names match without regard to ASCII case, and the first match in creation order wins.
  const String wanted = os::AsciiLower(name);
  for (TComponent* c : components_)
    if (os::AsciiLower(c->Name()) == wanted) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // Re-inserting into the same owner is a no-op and notifies no one.
  if (!component || component->owner_ == this) return;
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  for (TComponent* c : components_)
    if (c != component) c->Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
  for (TComponent* c : components_) c->Notification(component, TOperation::opRemove);
}

void TComponent::Notification(TComponent*, TOperation) {}

int TStrings::AddObject(const String& text, std::intptr_t object) {
  items_.push_back({text, object});
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int index, const String& text, std::intptr_t object) {
  // An index equal to Count appends.
  if (index < 0 || index > Count()) throw EListError(u"List index out of bounds");
  items_.insert(items_.begin() + index, Item{text, object});
  Changed();
}

void TStrings::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds");
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  // Clearing an empty list sends no change notice.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStrings::IndexOf(const String& text) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].text == text) return i;
  return -1;
}

void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  items_ = source.items_;
  Changed();
}

String TStrings::Text() const {
  String out;
  for (const auto& item : items_) {
    out += item.text;
    out += u"\r\n";
  }
  return out;
}

void TStrings::SetText(const String& text) {
  items_.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == String::npos) {
      items_.push_back({text.substr(start), 0});
      break;
    }
    items_.push_back({text.substr(start, end - start), 0});
    // Here CR LF counts as one break, so "a\r\nb\n" gives "a" and "b", and a trailing break adds
    // no empty line.
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  Changed();
}

void TStrings::EndUpdate() {
  // An unmatched EndUpdate does nothing; the last one notifies once, even if nothing changed.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TStrings::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

}  // namespace ui
