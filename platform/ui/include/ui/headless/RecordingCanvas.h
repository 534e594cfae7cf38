#pragma once
// The headless backend's canvas: it keeps what a paint drew, in order and
// with the drawing state of each item, so that tests can read it.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/Canvas.h"

namespace ui::headless {

struct CanvasLine {
  int X1, Y1, X2, Y2;
  TColor Color;
  int Width;
  std::optional<Rect> Clip;
  bool operator==(const CanvasLine&) const = default;
};

struct CanvasFill {
  Rect Area;
  TColor Color;
  std::optional<Rect> Clip;
  bool operator==(const CanvasFill&) const = default;
};

struct CanvasText {
  int X, Y;
  std::string Text;
  HAlign H;
  VAlign V;
  CanvasFont Font;
  std::optional<Rect> Clip;
  bool operator==(const CanvasText&) const = default;
};

using CanvasOp = std::variant<CanvasLine, CanvasFill, CanvasText>;

class RecordingCanvas : public Canvas {
 public:
  void DrawLine(int x1, int y1, int x2, int y2) override;
  // Kept as its lines, in order, and as one polyline.
  void Polyline(const std::vector<Point>& points) override;
  void FillRect(const Rect& r) override;
  void TextAt(int x, int y, const std::string& text, HAlign h, VAlign v) override;

  // A new paint: nothing drawn yet, the default state.
  void Clear();

  // What was drawn since Clear, in order; and each kind on its own.
  const std::vector<CanvasOp>& Ops() const { return ops_; }
  std::vector<CanvasLine> Lines() const { return Only<CanvasLine>(); }
  std::vector<CanvasFill> Fills() const { return Only<CanvasFill>(); }
  std::vector<CanvasText> Texts() const { return Only<CanvasText>(); }
  // The points of each polyline drawn since Clear.
  const std::vector<std::vector<Point>>& Polylines() const { return polylines_; }

 private:
  template <class T>
  std::vector<T> Only() const {
    std::vector<T> v;
    for (const CanvasOp& op : ops_)
      if (const T* p = std::get_if<T>(&op)) v.push_back(*p);
    return v;
  }
  std::vector<CanvasOp> ops_;
  std::vector<std::vector<Point>> polylines_;
};

}  // namespace ui::headless
