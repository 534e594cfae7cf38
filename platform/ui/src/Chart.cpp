/*
 * Line chart control. ChartRect carves the plot out of the widget by taking room for margins, axis
 * labels, title and legend. PaintTo draws the background, axes, title, legend and series in a
 * fixed order around the user's draw events. Those events may reach the canvas through Canvas()
 * only while a paint is running. Mouse input is routed to the topmost series hit, else to the
 * background.
 */
#include "ui/Chart.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {
constexpr int kTitleHeight = 18;
constexpr int kDefaultLabelsWidth = 30;
constexpr int kBottomLabelsHeight = 16;
constexpr int kLegendWidth = 90;
constexpr int kLegendHeight = 20;
constexpr int kTickLength = 4;
constexpr int kLabelGap = 2;           // between a tick's end and its label
constexpr int kLegendPadding = 4;      // inside the legend's frame
constexpr int kLegendRowHeight = 14;   // legends at the left or right
constexpr int kLegendSampleWidth = 12;  // the line before a series' title

// The four edges of r, its right and bottom edges on the last pixels in.
void Frame(Canvas& canvas, const Rect& r) {
  canvas.DrawLine(r.Left, r.Top, r.Right - 1, r.Top);
  canvas.DrawLine(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
  canvas.DrawLine(r.Right - 1, r.Bottom - 1, r.Left, r.Bottom - 1);
  canvas.DrawLine(r.Left, r.Bottom - 1, r.Left, r.Top);
}

// What each event starts with.
void PlainPen(Canvas& canvas) {
  canvas.Pen = {};
  canvas.ResetClip();
}

// Clears the painting canvas however the paint ends.
class PaintScope {
 public:
  PaintScope(Canvas*& slot, Canvas& canvas) : slot_(slot) { slot_ = &canvas; }
  ~PaintScope() { slot_ = nullptr; }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

 private:
  Canvas*& slot_;
};

}  // namespace

Chart::Chart(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 400, 250);
  SetColor(clBtnFace);
}

// With a 400x250 chart, no margins, both axes visible, no labels size, an adjusting title and a
// right legend, the plot is Left 30, Top 18, Right 310, Bottom 234. The last two lines keep the
// width and height from going negative.
Rect Chart::ChartRect() const {
  Rect r{margins_.Left, margins_.Top, Width() - margins_.Right, Height() - margins_.Bottom};
  if (left_.Visible()) r.Left += left_.LabelsSize() > 0 ? left_.LabelsSize() : kDefaultLabelsWidth;
  if (bottom_.Visible()) r.Bottom -= kBottomLabelsHeight;
  if (title_.Visible && title_.AdjustFrame) r.Top += kTitleHeight;
  if (legend_.Visible) {
    switch (legend_.Alignment) {
      case LegendAlign::Left: r.Left += kLegendWidth; break;
      case LegendAlign::Right: r.Right -= kLegendWidth; break;
      case LegendAlign::Top: r.Top += kLegendHeight; break;
      case LegendAlign::Bottom: r.Bottom -= kLegendHeight; break;
    }
  }
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

Canvas& Chart::Canvas() {
  if (painting_ == nullptr) throw std::logic_error("chart canvas outside a paint");
  return *painting_;
}

// Does nothing when hidden or disabled. OnMouseDown runs before any hit test. Only the first
// series hit raises OnClickSeries; OnClickBackground runs only when no visible series was hit.
void Chart::MouseDown(MouseButton b, unsigned shift, int x, int y) {
  if (!Showing() || !EnabledInTree()) return;
  if (OnMouseDown) OnMouseDown(*this, b, shift, x, y);
  // The series drawn last lies on top.
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    LineSeries& s = **it;
    if (!s.Visible()) continue;
    if (int index = s.Clicked(x, y); index >= 0) {
      if (OnClickSeries) OnClickSeries(*this, s, index, b, shift, x, y);
      return;
    }
  }
  if (OnClickBackground) OnClickBackground(*this, b, shift, x, y);
}

void Chart::MouseUp(MouseButton, unsigned, int, int) {
  if (!Showing() || !EnabledInTree()) return;
  if (OnClick) OnClick(*this);
}

// A simulated click always passes no shift state.
void Chart::Click(int x, int y, MouseButton b) {
  MouseDown(b, 0, x, y);
  MouseUp(b, 0, x, y);
}

// The order matters: axis labels, title and legend are drawn with the control's font over the
// filled back wall. Series are clipped and drawn only after OnBeforeDrawSeries, and OnAfterDraw
// sees everything.
void Chart::PaintTo(ui::Canvas& canvas) {
  PaintScope scope(painting_, canvas);
  const Rect plot = ChartRect();
  canvas.Brush = {Color(), false};
  canvas.FillRect({0, 0, Width(), Height()});
  DrawBackWall(canvas, plot);
  canvas.Font = CanvasFont::Of(Font());
  DrawAxis(canvas, left_, plot);
  DrawAxis(canvas, bottom_, plot);
  DrawTitle(canvas);
  DrawLegend(canvas, plot);
  PlainPen(canvas);
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(*this);
  DrawSeries(canvas, plot);
  PlainPen(canvas);
  if (OnAfterDraw) OnAfterDraw(*this);
}

void Chart::DrawBackWall(ui::Canvas& canvas, const Rect& plot) {
  canvas.Brush = {backWallColor_, backWallTransparent_};
  canvas.FillRect(plot);
  // The axes draw the left and bottom edges.
  canvas.Pen = {};
  canvas.DrawLine(plot.Left, plot.Top, plot.Right, plot.Top);
  canvas.DrawLine(plot.Right, plot.Top, plot.Right, plot.Bottom);
}

// Ticks and labels point away from the plot: below it for the horizontal axis, left of it for the
// vertical one. One tick is drawn per LabelValues entry, placed with CalcPosValue.
void Chart::DrawAxis(ui::Canvas& canvas, ui::Axis& axis, const Rect& plot) {
  if (!axis.Visible()) return;
  canvas.Pen = {};
  if (axis.Horizontal()) {
    canvas.DrawLine(plot.Left, plot.Bottom, plot.Right + 1, plot.Bottom);
    for (double v : axis.LabelValues()) {
      const int x = axis.CalcPosValue(v);
      canvas.DrawLine(x, plot.Bottom, x, plot.Bottom + kTickLength);
      canvas.TextAt(x, plot.Bottom + kTickLength + kLabelGap, axis.LabelText(v), HAlign::Center, VAlign::Top);
    }
  } else {
    canvas.DrawLine(plot.Left, plot.Top, plot.Left, plot.Bottom);
    for (double v : axis.LabelValues()) {
      const int y = axis.CalcPosValue(v);
      canvas.DrawLine(plot.Left - kTickLength, y, plot.Left, y);
      canvas.TextAt(plot.Left - kTickLength - kLabelGap, y, axis.LabelText(v), HAlign::Right, VAlign::Center);
    }
  }
}

void Chart::DrawTitle(ui::Canvas& canvas) {
  if (!title_.Visible || title_.Text.empty()) return;
  // Centred on the whole control, not on the plot, at the top margin.
  canvas.TextAt(Width() / 2, margins_.Top, title_.Text, HAlign::Center, VAlign::Top);
}

void Chart::DrawLegend(ui::Canvas& canvas, const Rect& plot) {
  if (!legend_.Visible) return;
  const bool column = legend_.Alignment == LegendAlign::Left || legend_.Alignment == LegendAlign::Right;
  // Its room (see ChartRect) less a gap toward the plot and the labels.
  Rect box;
  switch (legend_.Alignment) {
    case LegendAlign::Left:
      box = {margins_.Left, plot.Top, margins_.Left + kLegendWidth - kLegendPadding, plot.Bottom};
      break;
    case LegendAlign::Right:
      box = {Width() - margins_.Right - kLegendWidth + kLegendPadding, plot.Top, Width() - margins_.Right, plot.Bottom};
      break;
    case LegendAlign::Top: box = {plot.Left, plot.Top - kLegendHeight, plot.Right, plot.Top - kLegendPadding}; break;
    case LegendAlign::Bottom:
      box = {plot.Left, Height() - margins_.Bottom - kLegendHeight + kLegendPadding, plot.Right,
             Height() - margins_.Bottom};
      break;
  }
  std::vector<const LineSeries*> shown;
  for (const LineSeries* s : series_)
    if (s->Visible()) shown.push_back(s);
  const int count = static_cast<int>(shown.size());
  // A side legend shrinks to fit its rows. Three visible series give 2 * 4 + 14 * 3 = 50 pixels,
  // capped by the plot's height.
  if (column) box.Bottom = std::min(box.Bottom, box.Top + 2 * kLegendPadding + kLegendRowHeight * count);
  canvas.Brush = {clWhite, false};
  canvas.FillRect(box);
  canvas.Pen = {};
  Frame(canvas, box);
  // A top or bottom legend splits its inner width evenly among the visible series. Hidden series
  // take no place at all.
  const int columnWidth = count == 0 ? 0 : (box.Width() - 2 * kLegendPadding) / count;
  for (int n = 0; n < count; ++n) {
    const LineSeries& s = *shown[static_cast<size_t>(n)];
    const int x = box.Left + kLegendPadding + (column ? 0 : n * columnWidth);
    const int y = column ? box.Top + kLegendPadding + n * kLegendRowHeight + kLegendRowHeight / 2
                         : (box.Top + box.Bottom) / 2;
    canvas.Pen = {s.SeriesColor(), 2};
    canvas.DrawLine(x, y, x + kLegendSampleWidth, y);
    canvas.TextAt(x + kLegendSampleWidth + kLegendPadding, y, s.Title(), HAlign::Left, VAlign::Center);
  }
}

void Chart::DrawSeries(ui::Canvas& canvas, const Rect& plot) {
  // Points on the plot's right and bottom edges belong to it.
  canvas.SetClipRect({plot.Left, plot.Top, plot.Right + 1, plot.Bottom + 1});
  std::vector<Point> points;
  for (LineSeries* s : series_) {
    // A series needs two points for a line, so one with fewer draws nothing.
    if (!s->Visible() || s->Count() < 2) continue;
    canvas.Pen = {s->SeriesColor(), 1};
    points.clear();
    for (int i = 0; i < s->Count(); ++i) points.push_back({s->CalcXPos(i), s->CalcYPos(i)});
    canvas.Polyline(points);
  }
}

}  // namespace ui
