/*
 * Container control that starts with bounds of 185 by 41.
 */
#include "ui/Panel.h"

namespace ui {

Panel::Panel(Component* owner, std::string name) : Control(owner, std::move(name)) { SetBounds(0, 0, 185, 41); }

}  // namespace ui
