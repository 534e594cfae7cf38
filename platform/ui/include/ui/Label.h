/*
 * Control with a Transparent flag, true by default; Update reports only values that differ.
 */
#pragma once
#include "ui/Control.h"

namespace ui {

class Label : public Control {
 public:
  Label(Component* owner, std::string name);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { Update(transparent_, v); }

 private:
  bool transparent_ = true;
};

}  // namespace ui
