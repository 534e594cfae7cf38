#pragma once
// Colours as the class library keeps them: 0x00BBGGRR, with system colours
// flagged in the top byte and resolved to RGB by ColorToRGB.
#include <cstdint>

namespace ui {

using TColor = uint32_t;

constexpr TColor RgbColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | static_cast<TColor>(g) << 8 | static_cast<TColor>(b) << 16;
}

inline constexpr TColor clBlack = RgbColor(0, 0, 0);
inline constexpr TColor clWhite = RgbColor(255, 255, 255);
inline constexpr TColor clRed = RgbColor(255, 0, 0);
inline constexpr TColor clGreen = RgbColor(0, 128, 0);
inline constexpr TColor clLime = RgbColor(0, 255, 0);
inline constexpr TColor clBlue = RgbColor(0, 0, 255);
inline constexpr TColor clFuchsia = RgbColor(255, 0, 255);
inline constexpr TColor clSkyBlue = RgbColor(166, 202, 240);
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;  // "the series' own colour"

inline constexpr TColor clSystemFlag = 0xFF000000;
inline constexpr TColor clBtnFace = clSystemFlag | 15;
inline constexpr TColor clWindow = clSystemFlag | 5;
inline constexpr TColor clWindowText = clSystemFlag | 8;
inline constexpr TColor clInfoBk = clSystemFlag | 24;

// System colours take the classic Windows defaults.
TColor ColorToRGB(TColor c);

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline Rgb ToRgb(TColor c) {
  TColor v = ColorToRGB(c);
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8 & 0xFF), static_cast<uint8_t>(v >> 16 & 0xFF)};
}

}  // namespace ui
