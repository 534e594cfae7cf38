/*
 * Font state kept in pixels (name, height, FontStyle bits, colour), with points derived at 96 dpi;
 * the one callback set by OnChange hears changes.
 */
#pragma once
// A control's font. Setters report a change to the owning control only when
// something changed.
#include <functional>
#include <string>

#include "ui/Color.h"

namespace ui {

enum FontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class Font {
 public:
  const std::string& Name() const { return name_; }
  int Height() const { return height_; }  // pixels
  // Rounds to the nearest point: height 11 gives (792 + 48) / 96 = 8.
  int Size() const { return (height_ * 72 + 48) / 96; }  // points at 96 dpi
  unsigned Style() const { return style_; }
  bool Bold() const { return (style_ & fsBold) != 0; }
  TColor Color() const { return color_; }

  void SetName(std::string n);
  void SetHeight(int pixels);
  // Rounds back to pixels: 8 points gives (768 + 36) / 72 = 11.
  void SetSize(int points) { SetHeight((points * 96 + 36) / 72); }
  void SetStyle(unsigned s);
  // Only the bold bit changes; the other style bits stay.
  void SetBold(bool on) { SetStyle(on ? style_ | fsBold : style_ & ~unsigned{fsBold}); }
  void SetColor(TColor c);

  // Replaces any earlier callback; there is one listener.
  void OnChange(std::function<void()> f) { changed_ = std::move(f); }

 private:
  void Changed() {
    if (changed_) changed_();
  }
  std::string name_ = "MS Sans Serif";
  int height_ = 11;
  unsigned style_ = 0;
  TColor color_ = clWindowText;
  std::function<void()> changed_;
};

}  // namespace ui
