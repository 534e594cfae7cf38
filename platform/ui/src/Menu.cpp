#include "ui/Menu.h"

#include "ui/Backend.h"

namespace ui {

MenuItem::MenuItem(Component* owner, std::string name, std::string caption)
    : Component(owner, std::move(name)), caption_(std::move(caption)) {}

MenuItem::~MenuItem() { CurrentBackend().Detached(*this); }

void MenuItem::Inserted() { CurrentBackend().Attached(*this); }

void MenuItem::Changed() { CurrentBackend().Changed(*this); }

void MenuItem::SetCaption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  Changed();
}

void MenuItem::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed();
}

void MenuItem::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}

void MenuItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

void MenuItem::SetBitmap(const std::string& b) {
  if (b == bitmap_) return;
  bitmap_ = b;
  Changed();
}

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
