#pragma once
// A container; OnResize (from Control) fires whenever its size changes,
// including by alignment within its parent.
#include "ui/Control.h"

namespace ui {

enum class Bevel { None, Lowered, Raised };

class Panel : public Control {
 public:
  Panel(Component* owner, std::string name);
  Bevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(Bevel b) { Update(bevelOuter_, b); }

 private:
  Bevel bevelOuter_ = Bevel::Raised;
};

}  // namespace ui
