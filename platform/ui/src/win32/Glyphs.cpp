// The pictures the widgets name: a speed button's glyph (the Y-scale
// buttons: zoom in, zoom out, back to the fitted scale) and a menu item's
// bitmap (the generator's modes), drawn with GDI.
#include <algorithm>
#include <cctype>

#include "NativeBackend.h"

namespace ui::win32 {

namespace {

// "zoom_in_y", "ZoomInY" and the like are one name.
std::string Normal(const std::string& name) {
  std::string s;
  for (char c : name)
    if (c != '_' && c != ' ') s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// A magnifier with + or -.
void Magnifier(HDC dc, int cx, int cy, int size, bool plus) {
  const int r = std::max(3, size / 4);
  const int gx = cx - size / 8, gy = cy - size / 8;
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, gx - r, gy - r, gx + r + 1, gy + r + 1);
  Line(dc, gx + r * 7 / 10, gy + r * 7 / 10, gx + r * 7 / 10 + r, gy + r * 7 / 10 + r);
  Line(dc, gx + r * 7 / 10 + 1, gy + r * 7 / 10, gx + r * 7 / 10 + r + 1, gy + r * 7 / 10 + r);
  Line(dc, gx - r / 2, gy, gx + r / 2 + 1, gy);
  if (plus) Line(dc, gx, gy - r / 2, gx, gy + r / 2 + 1);
}

// Between two bars, an arrow up and down: the scale fitted to the values.
void Fit(HDC dc, int cx, int cy, int size) {
  const int h = size / 3, w = size / 4;
  Line(dc, cx - w, cy - h, cx + w + 1, cy - h);
  Line(dc, cx - w, cy + h, cx + w + 1, cy + h);
  Line(dc, cx, cy - h + 2, cx, cy + h - 1);
  Line(dc, cx - 2, cy - h + 4, cx, cy - h + 2);
  Line(dc, cx + 2, cy - h + 4, cx, cy - h + 2);
  Line(dc, cx - 2, cy + h - 4, cx, cy + h - 2);
  Line(dc, cx + 2, cy + h - 4, cx, cy + h - 2);
}

}  // namespace

void DrawGlyph(HDC dc, const RECT& r, const std::string& name, bool enabled) {
  const std::string n = Normal(name);
  const int size = std::min(r.right - r.left, r.bottom - r.top);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, enabled ? RGB(0, 0, 128) : GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (n == "zoominy")
    Magnifier(dc, cx, cy, size, true);
  else if (n == "zoomouty")
    Magnifier(dc, cx, cy, size, false);
  else if (n == "zoomfity" || n == "resety")
    Fit(dc, cx, cy, size);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawSpeedFace(NativeBackend& b, HDC dc, RECT r, const std::string& glyph, bool down, bool enabled) {
  FillRect(dc, &r, b.BrushFor(NativeBackend::ColorOf(clBtnFace)));
  DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  if (down) OffsetRect(&r, 1, 1);
  DrawGlyph(dc, r, glyph, enabled);
}

// The generator's modes: a green lamp for work without emission, a red one
// with rays for work with it.
HBITMAP MakeMenuBitmap(const std::string& name) {
  const std::string n = Normal(name);
  constexpr int kSize = 13;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, kSize, kSize};
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  const bool on = n == "emissionon";
  HBRUSH lamp = CreateSolidBrush(on ? RGB(255, 0, 0) : RGB(0, 160, 0));
  HGDIOBJ oldBrush = SelectObject(dc, lamp);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (on) {
    Ellipse(dc, 3, 3, 10, 10);
    Line(dc, 6, 0, 6, 2);
    Line(dc, 6, 11, 6, 13);
    Line(dc, 0, 6, 2, 6);
    Line(dc, 11, 6, 13, 6);
  } else {
    Ellipse(dc, 2, 2, 11, 11);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(lamp);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace ui::win32
