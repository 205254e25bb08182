// Components with owners and names, notify events, and the string list with object values.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/sysutils.h"

namespace ui {

class TObject {
 public:
  virtual ~TObject() = default;

  // Frees the object: BeforeDestruction first, while the whole object still stands (a form runs
  // its OnDestroy and gives up its window there), then the destructor. Use it instead of
  // `delete` for components.
  void Free();

 protected:
  // Runs once, before the destructors. Overrides call the inherited one.
  virtual void BeforeDestruction() {}
  // Runs BeforeDestruction unless it ran already; for owners that free what they own.
  void RunBeforeDestruction();
  bool BeforeDestructionStarted() const { return beforeDestructionStarted_; }

  // True while handlers bound to this object (TComponent::Connect) may run; shared with them,
  // so that they can ask after the object is gone. Made on first use.
  const std::shared_ptr<bool>& ConnectionsLive();
  // Drops the handlers bound to this object: from now on they do nothing. Runs right after
  // BeforeDestruction.
  void DropConnections() {
    if (connectionsLive_) *connectionsLive_ = false;
  }

 private:
  bool beforeDestructionStarted_ = false;
  std::shared_ptr<bool> connectionsLive_;
};

// A deleter for smart pointers to components: Free instead of delete.
struct TObjectDeleter {
  void operator()(TObject* object) const {
    if (object) object->Free();
  }
};

// A set of the values of a small enumeration (TShiftState, TAnchors, TFontStyles ...).
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TSet& Include(E e) {
    bits_ |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  constexpr TSet operator+(TSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr TSet operator-(TSet other) const { return FromBits(bits_ & ~other.bits_); }
  constexpr TSet operator*(TSet other) const { return FromBits(bits_ & other.bits_); }
  constexpr std::uint32_t Bits() const { return bits_; }
  static constexpr TSet FromBits(std::uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  friend constexpr bool operator==(TSet a, TSet b) { return a.bits_ == b.bits_; }

 private:
  static constexpr std::uint32_t Bit(E e) { return std::uint32_t(1) << static_cast<unsigned>(e); }
  std::uint32_t bits_ = 0;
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

  // True once its freeing has begun (BeforeDestruction or the destructor runs).
  bool Destroying() const { return destroying_ || BeforeDestructionStarted(); }

  // A handler bound to this component, for an event of any component (its own included):
  //   lbxTables->OnClick = Connect(&TfmMain::lbxTablesClick);
  //   Password->OnEnter = Connect([this](TObject*) { Password->SelectAll(); });
  // The connection is dropped when this component is freed: once its BeforeDestruction has run
  // (Free, or the owner freeing it), the handler does nothing, so the components that outlive
  // it or go after it (its own children, freed after its destructor ran) never call back into
  // it, and no destructor has to unhook what it connected. A component deleted without Free
  // drops its connections when its destructor calls MarkDestroying, or at the latest in
  // ~TComponent.
  template <class C, class... A>
  std::function<void(A...)> Connect(void (C::*method)(A...)) {
    static_assert(std::is_base_of_v<TComponent, C>, "a method of this component's class");
    C* self = static_cast<C*>(this);
    return [live = ConnectionsLive(), self, method](A... args) {
      if (*live) (self->*method)(std::forward<A>(args)...);
    };
  }
  template <class F>
  auto Connect(F handler) {
    return [live = ConnectionsLive(), handler = std::move(handler)](auto&&... args) {
      if (*live) handler(std::forward<decltype(args)>(args)...);
    };
  }

 protected:
  // Called on every component of the owner when a component is inserted or removed, so that
  // references to a component that goes away can be dropped.
  enum class TOperation { opInsert, opRemove };
  virtual void Notification(TComponent* component, TOperation operation);
  // Set at the start of the destructor of the most derived class that cares; the base sets it
  // too before freeing its owned components.
  void MarkDestroying() {
    destroying_ = true;
    DropConnections();
  }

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
  // Called after every change of the strings (not while an update is open); notifies OnChange.
  // A control's item list overrides it to show the new items.
  virtual void Changed();

 private:
  struct Item {
    String text;
    std::intptr_t object;
  };
  std::vector<Item> items_;
  int updateCount_ = 0;
};

class TStringList : public TStrings {};

// Creates a component of class T owned by `owner` and names it; further arguments go to T's
// constructor after the owner:
//   ZQuery1 = NewComponent<data::TZQuery>(this, u"ZQuery1");
template <class T, class... A>
T* NewComponent(TComponent* owner, const String& name, A&&... args) {
  T* component = new T(owner, std::forward<A>(args)...);
  component->SetName(name);
  return component;
}

}  // namespace ui
