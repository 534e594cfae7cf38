#pragma once
// What the current monitor's data path shows in its window. The window's
// side hands it to the user-interface thread when the call came on another.
#include <string>

#include "ui/Color.h"

class MonitorView {
 public:
  virtual ~MonitorView() = default;
  // The value's text, in the colour of its range.
  virtual void ShowValue(std::string text, ui::TColor colour) = 0;
};
