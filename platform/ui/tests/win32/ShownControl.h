#pragma once
// What the native tests on one control share: the thread's messages run
// until none is left, and a form shown with one control of the test's
// making, everything painted.
#include <windows.h>

#include <functional>

#include "ui/Form.h"

inline void CatchUp() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

using MakeControl = std::function<ui::Control&(ui::Form&)>;

inline ui::Control& ShowWithControl(ui::Form& form, const MakeControl& make) {
  form.SetBounds(50, 50, 300, 120);
  ui::Control& control = make(form);
  control.SetBounds(10, 10, 200, 20);
  form.Show();
  CatchUp();
  return control;
}
