/*
 * Ownership tree of named components, in which each component owns its children through unique
 * pointers and frees them newest first. A component reports to the current backend when it is
 * attached, changed, or destroyed after attaching. Attach runs only once, and changes made before
 * attaching are not reported.
 */
#include "ui/Component.h"

#include <algorithm>

#include "ui/Backend.h"

namespace ui {

Component::~Component() {
  DestroyComponents();
  if (attached_) CurrentBackend().Detached(*this);
}

void Component::DestroyComponents() {
  // Last made, first freed, as the owner frees its components.
  while (!components_.empty()) {
    // Popped before the child is freed, so any code its destructor runs no longer finds it in this
    // list.
    auto last = std::move(components_.back());
    components_.pop_back();
    last.reset();
  }
}

void Component::Attach() {
  if (attached_) return;
  attached_ = true;
  CurrentBackend().Attached(*this);
}

void Component::Changed() {
  if (attached_) CurrentBackend().Changed(*this);
}

bool Component::Destroy(Component& c) {
  auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == components_.end()) return false;
  auto doomed = std::move(*it);
  components_.erase(it);
  doomed.reset();
  return true;
}

Component* Component::FindComponent(const std::string& name) const {
  for (const auto& c : components_) {
    if (c->Name() == name) return c.get();
    // The search is depth-first in creation order, so when names repeat the first match wins.
    if (Component* inner = c->FindComponent(name)) return inner;
  }
  return nullptr;
}

}  // namespace ui
