#pragma once
// Check box. Like the class library's, changing Checked (by a click or by
// code) fires OnClick.
#include "ui/Control.h"

namespace ui {

class CheckBox : public Control {
 public:
  CheckBox(Component* owner, std::string name, std::string caption = {});
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  NotifyEvent OnClick;
  // A user's click: toggles when the box shows and is enabled.
  bool Click();

 private:
  bool checked_ = false;
};

}  // namespace ui
