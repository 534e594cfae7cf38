/*
 * Finds forms, controls and menu items by name and acts by posting messages, so true means only
 * that the target was found and the message posted.
 */
#include "Operator.h"

#include "RealWindows.h"

namespace hostbench {

using namespace plughost::win;

bool Shown(const std::string& form) {
  HWND h = FindForm(form);
  return h != nullptr && IsWindowVisible(h);
}

bool Press(const std::string& button) {
  HWND h = FindControl(button);
  return h != nullptr && PostMessageW(h, BM_CLICK, 0, 0);
}

bool Choose(const std::string& item) {
  MenuPlace place;
  if (!FindMenuItem(item, place)) return false;
  const UINT id = GetMenuItemID(place.menu, place.pos);
  return PostMessageW(place.form, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

}  // namespace hostbench
