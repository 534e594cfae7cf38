#pragma once
// Progress bar: Position always lies within Min..Max, values outside show
// as the nearest end.
#include "ui/Control.h"

namespace ui {

class ProgressBar : public Control {
 public:
  ProgressBar(Component* owner, std::string name);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Refused (false, nothing changes) when max < min.
  bool SetRange(int min, int max);
  void SetPosition(int p);

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace ui
