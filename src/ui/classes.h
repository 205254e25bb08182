// Components with owners and names, notify events, and the string list with object values.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/sysutils.h"

namespace ui {

class TObject {
 public:
  virtual ~TObject() = default;
};

// A method reference: empty when no handler is bound.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A component owns the components created with it as owner and frees them when it is freed.
// Every other pointer between components is non-owning.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  std::intptr_t Tag = 0;

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }
  TComponent* FindComponent(const String& name) const;

  // Takes ownership of `component` (taking it away from its current owner).
  void InsertComponent(TComponent* component);
  // Gives up ownership; the component lives on without an owner.
  void RemoveComponent(TComponent* component);

  // True while the destructor runs (the component is being destroyed).
  bool Destroying() const { return destroying_; }

 protected:
  // Called on every component of the owner when a component is inserted or removed, so that
  // references to a component that goes away can be dropped.
  enum class TOperation { opInsert, opRemove };
  virtual void Notification(TComponent* component, TOperation operation);
  // Set at the start of the destructor of the most derived class that cares; the base sets it
  // too before freeing its owned components.
  void MarkDestroying() { destroying_ = true; }

 private:
  TComponent* owner_ = nullptr;
  String name_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

// An ordered list of strings, each with an optional object value (an integer or pointer-sized
// tag, as the list of tables marks views with 2). Unsorted, duplicates allowed.
class TStrings : public TObject {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const String& Strings(int index) const { return items_.at(index).text; }
  void SetStrings(int index, const String& text) { items_.at(index).text = text; Changed(); }
  std::intptr_t Objects(int index) const { return items_.at(index).object; }
  void SetObjects(int index, std::intptr_t object) { items_.at(index).object = object; }

  int Add(const String& text) { return AddObject(text, 0); }
  int AddObject(const String& text, std::intptr_t object);
  void Insert(int index, const String& text, std::intptr_t object = 0);
  void Delete(int index);
  void Clear();
  int IndexOf(const String& text) const;
  void Assign(const TStrings& source);

  // The lines joined, each followed by CR LF; setting splits at CR LF, CR or LF.
  String Text() const;
  void SetText(const String& text);

  // While an update is open, changes do not notify (a visible list redraws once at the end).
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  TNotifyEvent OnChange;

 protected:
  void Changed();

 private:
  struct Item {
    String text;
    std::intptr_t object;
  };
  std::vector<Item> items_;
  int updateCount_ = 0;
};

class TStringList : public TStrings {};

}  // namespace ui
