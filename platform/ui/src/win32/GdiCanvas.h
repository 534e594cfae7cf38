#pragma once
// The canvas a chart paints on: a device context (the chart's back buffer)
// with the drawing state applied as it is used.
#include <optional>

#include "NativeBackend.h"

namespace ui::win32 {

class GdiCanvas final : public Canvas {
 public:
  GdiCanvas(HDC dc, NativeBackend& backend);
  ~GdiCanvas() override;
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  void DrawLine(int x1, int y1, int x2, int y2) override;
  void Polyline(const std::vector<Point>& points) override;
  void FillRect(const Rect& r) override;
  void TextAt(int x, int y, const std::string& text, HAlign h, VAlign v) override;

 private:
  void ApplyClip();
  // The pen and the font go into the device context only when they change:
  // a font is selected once for all the labels of a paint.
  void ApplyPen();
  void ApplyFont();

  HDC dc_;
  NativeBackend& backend_;
  int saved_;
  bool clipApplied_ = false;
  std::optional<Rect> clip_;
  std::optional<ui::Pen> pen_;
  std::optional<CanvasFont> font_;
  std::vector<POINT> points_;
  int textHeight_ = -1;  // of the font selected, once asked
  UINT align_ = GDI_ERROR;
};

}  // namespace ui::win32
