/*
 * Records each draw call as an op holding the current pen, brush or font and clip, so a headless
 * paint can be inspected. Clear drops every op and polyline and resets the drawing state.
 */
#include "ui/headless/RecordingCanvas.h"

namespace ui::headless {

void RecordingCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  ops_.push_back(CanvasLine{x1, y1, x2, y2, Pen.Color, Pen.Width, ClipRect()});
}

void RecordingCanvas::Polyline(const std::vector<Point>& points) {
  // n points record n-1 line ops plus one polyline entry. Fewer than two points record only the
  // entry.
  for (size_t i = 1; i < points.size(); ++i) DrawLine(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
  polylines_.push_back(points);
}

void RecordingCanvas::FillRect(const Rect& r) {
  if (!Brush.Clear) ops_.push_back(CanvasFill{r, Brush.Color, ClipRect()});
}

void RecordingCanvas::TextAt(int x, int y, const std::string& text, HAlign h, VAlign v) {
  ops_.push_back(CanvasText{x, y, text, h, v, Font, ClipRect()});
}

void RecordingCanvas::Clear() {
  ops_.clear();
  polylines_.clear();
  ResetState();
}

}  // namespace ui::headless
