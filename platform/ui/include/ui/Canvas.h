#pragma once
// Drawing surface a backend paints a control with. Drawing state (pen,
// brush, font, clipping) is set on the canvas and applies to what is drawn
// afterwards, as on a device context; a paint starts with the defaults.
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Control.h"

namespace ui {

struct Pen {
  TColor Color = clBlack;
  int Width = 1;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  TColor Color = clWhite;
  bool Clear = false;  // fills nothing
  bool operator==(const Brush&) const = default;
};

struct CanvasFont {
  std::string Name = "MS Sans Serif";
  int Height = 11;  // pixels
  unsigned Style = 0;  // FontStyle bits
  TColor Color = clBlack;
  bool operator==(const CanvasFont&) const = default;
  static CanvasFont Of(const Font& f) { return {f.Name(), f.Height(), f.Style(), f.Color()}; }
};

struct Point {
  int X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

// Where a text lies relative to the point it is drawn at.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Canvas {
 public:
  virtual ~Canvas() = default;

  ui::Pen Pen;
  ui::Brush Brush;
  CanvasFont Font;

  // Lines with the pen, from the first point up to, not including, the last.
  void MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
  }
  void LineTo(int x, int y) {
    DrawLine(penX_, penY_, x, y);
    penX_ = x;
    penY_ = y;
  }
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // Lines with the pen through the points in turn, as LineTo from the
  // first: one call for a whole series.
  virtual void Polyline(const std::vector<Point>& points) = 0;
  // Fills r (left and top edges in, right and bottom out) with the brush.
  virtual void FillRect(const Rect& r) = 0;
  // Text in the font, on a clear background.
  virtual void TextAt(int x, int y, const std::string& text, HAlign h = HAlign::Left, VAlign v = VAlign::Top) = 0;

  // Nothing is drawn outside r (right and bottom edges out) until ResetClip.
  void SetClipRect(const Rect& r) { clip_ = r; }
  void ResetClip() { clip_.reset(); }
  const std::optional<Rect>& ClipRect() const { return clip_; }

 protected:
  // Back to the state a paint starts with (for the backend's canvases).
  void ResetState() {
    Pen = {};
    Brush = {};
    Font = {};
    clip_.reset();
    penX_ = penY_ = 0;
  }

 private:
  std::optional<Rect> clip_;
  int penX_ = 0, penY_ = 0;
};

}  // namespace ui
