/*
 * Progress bar whose position is kept within its min-max range and which reports only real
 * changes.
 */
#include "ui/ProgressBar.h"

#include <algorithm>

namespace ui {

ProgressBar::ProgressBar(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 150, 16);
}

bool ProgressBar::SetRange(int min, int max) {
  // An inverted range is rejected and changes nothing, and narrowing the range clamps the
  // position.
  if (max < min) return false;
  if (min == min_ && max == max_) return true;
  min_ = min;
  max_ = max;
  position_ = std::clamp(position_, min_, max_);
  Changed();
  return true;
}

void ProgressBar::SetPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (p == position_) return;
  position_ = p;
  Changed();
}

}  // namespace ui
