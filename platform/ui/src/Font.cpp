/*
 * Font setters store a new name, height, style or colour and call Changed only when the value
 * really differs.
 */
#include "ui/Font.h"

namespace ui {

void Font::SetName(std::string n) {
  if (n == name_) return;
  name_ = std::move(n);
  Changed();
}

void Font::SetHeight(int pixels) {
  if (pixels == height_) return;
  height_ = pixels;
  Changed();
}

void Font::SetStyle(unsigned s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}

void Font::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}

}  // namespace ui
