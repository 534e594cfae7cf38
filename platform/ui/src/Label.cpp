/*
 * Text label control that starts with bounds of 32 by 13.
 */
#include "ui/Label.h"

namespace ui {

Label::Label(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 32, 13);
}

}  // namespace ui
