/*
 * Menu items that hold caption, check, enabled, visibility and bitmap state.
 */
#include "ui/Menu.h"

namespace ui {

MenuItem::MenuItem(Component* owner, std::string name, std::string caption)
    : Component(owner, std::move(name)), caption_(std::move(caption)) {}

void MenuItem::SetCaption(const std::string& c) { Update(caption_, c); }
void MenuItem::SetChecked(bool v) { Update(checked_, v); }
void MenuItem::SetEnabled(bool v) { Update(enabled_, v); }
void MenuItem::SetVisible(bool v) { Update(visible_, v); }
void MenuItem::SetBitmap(const std::string& b) { Update(bitmap_, b); }

// OnClick runs only if this item and every menu item above it in the owner chain are enabled and
// visible; the walk stops at the first owner that is not a menu item.
bool MenuItem::Click() {
  for (Component* c = this; c != nullptr; c = c->Owner()) {
    auto* item = dynamic_cast<MenuItem*>(c);
    if (item == nullptr) break;
    if (!item->enabled_ || !item->visible_) return false;
  }
  if (OnClick) OnClick(*this);
  return true;
}

}  // namespace ui
