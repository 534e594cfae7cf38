#pragma once
// What the native tests on one control share: a form shown with one
// control of the test's making, everything painted.
#include <windows.h>

#include <functional>

#include "ThreadWindows.h"
#include "ui/Form.h"

using testwin::CatchUp;
using testwin::RunPosted;

using MakeControl = std::function<ui::Control&(ui::Form&)>;

inline ui::Control& ShowWithControl(ui::Form& form, const MakeControl& make) {
  form.SetBounds(50, 50, 300, 120);
  ui::Control& control = make(form);
  control.SetBounds(10, 10, 200, 20);
  form.Show();
  CatchUp();
  return control;
}
