#pragma once
// Ownership tree of the widget layer: every component is owned by the one
// that made it and freed with it, as the class library's owner does. What a
// screen shows (controls, menus, timers) is attached to the backend while it
// lives; see Backend.h for the order of the notifications.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Component;
using NotifyEvent = std::function<void(Component& Sender)>;

class Component {
 public:
  Component(Component* owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  Component* Owner() const { return owner_; }
  int Tag = 0;

  // Creates a component owned by this one.
  template <class T, class... Args>
  T& Make(std::string name, Args&&... args) {
    auto p = std::make_unique<T>(this, std::move(name), std::forward<Args>(args)...);
    T& ref = *p;
    components_.push_back(std::move(p));
    static_cast<Component&>(ref).Inserted();
    return ref;
  }
  // Frees one owned component (and what it owns); false when not owned here.
  bool Destroy(Component& c);

  // Depth-first search among everything owned, by name.
  Component* FindComponent(const std::string& name) const;
  template <class T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 protected:
  virtual void Inserted() {}  // now in its owner's list
  // Frees what this component owns, last made first. Classes whose owned
  // components refer back to them call it in their destructor.
  void DestroyComponents();

  // Hands the component to the backend; it is detached when destroyed.
  void Attach();
  bool Attached() const { return attached_; }
  // A property the screen shows has changed. Before Attach there is nothing
  // to tell: the backend reads the whole state when the component comes.
  void Changed();
  // Assigns and tells the backend, when the value differs.
  template <class T, class U>
  void Update(T& field, U&& value) {
    if (field == value) return;
    field = std::forward<U>(value);
    Changed();
  }

 private:
  Component* owner_;
  std::string name_;
  std::vector<std::unique_ptr<Component>> components_;
  bool attached_ = false;
};

}  // namespace ui
