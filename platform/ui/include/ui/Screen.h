#pragma once
// The live forms, for a host or a test that must reach a plug-in's window.
#include <string>
#include <vector>

namespace ui {

class Form;

namespace Screen {
const std::vector<Form*>& Forms();
Form* FindForm(const std::string& name);
}  // namespace Screen

}  // namespace ui
