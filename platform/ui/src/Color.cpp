#include "ui/Color.h"

namespace ui {

TColor ColorToRGB(TColor c) {
  if ((c & clSystemFlag) != clSystemFlag) return c & 0x00FFFFFF;
  switch (c & 0xFF) {
    case 5: return clWhite;                   // window
    case 8: return clBlack;                   // window text
    case 15: return RgbColor(240, 240, 240);  // button face
    case 24: return RgbColor(255, 255, 225);  // tooltip background
    default: return clBlack;
  }
}

}  // namespace ui
