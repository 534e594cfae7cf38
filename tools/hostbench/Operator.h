#pragma once
// The operator's part on the plug-ins' real windows, on the user-interface
// thread: what is shown, a button pressed, a menu item chosen (posted, as
// the input a user makes; names as in ui/win32/WindowQuery.h).
#include <string>

namespace hostbench {

bool Shown(const std::string& form);
// "Form.Button"; false when there is no such button.
bool Press(const std::string& button);
// "Form.Item" of the form's menu bar; false when there is no such item.
bool Choose(const std::string& item);

}  // namespace hostbench
