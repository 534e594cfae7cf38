/*
 * Two-state control whose Click toggles the state only while it is shown and enabled all the way
 * up its parent chain.
 */
#include "ui/CheckBox.h"

namespace ui {

CheckBox::CheckBox(Component* owner, std::string name, std::string caption) : Control(owner, std::move(name)) {
  SetCaption(caption);
  SetBounds(0, 0, 97, 17);
}

void CheckBox::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed();
  // Fires on programmatic changes too, after the backend has been told of the change.
  if (OnClick) OnClick(*this);
}

bool CheckBox::Click() {
  if (!Showing() || !EnabledInTree()) return false;
  SetChecked(!checked_);
  return true;
}

}  // namespace ui
