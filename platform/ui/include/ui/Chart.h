#pragma once
// Chart with a title, a legend, left and bottom axes and line series.
//
// Geometry (pixels, in the chart's own coordinates), fixed here:
//   plot left   = MarginLeft + left-axis label room (LabelsSize, 30 when 0;
//                 none when the left axis is hidden)
//   plot top    = MarginTop + 18 when the title shows
//   plot right  = Width - MarginRight - 90 when the legend shows at the right
//   plot bottom = Height - MarginBottom - 16 for bottom-axis labels (when the
//                 bottom axis shows) - 20 when the legend shows at the bottom
// Margins default to 4. The plot rectangle holds its left and top edges, not
// its right and bottom ones; an axis minimum maps to the left (bottom) edge,
// its maximum to the right (top) edge.
//
// Drawing goes to the backend's canvas: OnBeforeDrawSeries, each visible
// series as lines in its colour, then OnAfterDraw; the pen is black and 1
// pixel wide when each event starts. Axis labels are taken at each draw.
#include <functional>
#include <string>
#include <vector>

#include "ui/Axis.h"
#include "ui/Canvas.h"
#include "ui/Control.h"
#include "ui/Series.h"

namespace ui {

enum class MouseButton { Left, Right, Middle };
enum class LegendAlign { Left, Right, Top, Bottom };

using MouseEvent = std::function<void(Component& Sender, MouseButton Button, unsigned Shift, int X, int Y)>;
using SeriesClickEvent = std::function<void(Component& Sender, LineSeries& Series, int ValueIndex,
                                            MouseButton Button, unsigned Shift, int X, int Y)>;
using AxisLabelEvent = std::function<void(Axis& Sender, LineSeries* Series, int ValueIndex, std::string& LabelText)>;

struct ChartTitle {
  bool Visible = true;
  std::string Text;
  bool AdjustFrame = true;
};

struct ChartLegend {
  bool Visible = true;
  LegendAlign Alignment = LegendAlign::Right;
};

class Chart : public Control {
 public:
  Chart(Component* owner, std::string name);
  ~Chart() override { DestroyComponents(); }  // series leave the list first

  ChartTitle Title;
  ChartLegend Legend;
  bool View3D = true;
  TColor BackWallColor = clWhite;
  bool BackWallTransparent = false;
  int MarginLeft = 4, MarginTop = 4, MarginRight = 4, MarginBottom = 4;
  bool AllowZoom = true;

  ui::Axis& LeftAxis() { return left_; }
  ui::Axis& BottomAxis() { return bottom_; }
  const ui::Axis& LeftAxis() const { return left_; }
  const ui::Axis& BottomAxis() const { return bottom_; }

  const std::vector<LineSeries*>& SeriesList() const { return series_; }
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  LineSeries& Series(int i) const { return *series_.at(static_cast<size_t>(i)); }

  Rect ChartRect() const;
  ui::Canvas& Canvas();

  NotifyEvent OnBeforeDrawSeries;
  NotifyEvent OnAfterDraw;
  NotifyEvent OnClick;
  MouseEvent OnMouseDown;
  MouseEvent OnClickBackground;
  SeriesClickEvent OnClickSeries;
  AxisLabelEvent OnGetAxisLabel;

  // A user's mouse: down fires OnMouseDown, then OnClickSeries for a series
  // hit there or else OnClickBackground; up fires OnClick.
  void MouseDown(MouseButton b, unsigned shift, int x, int y);
  void MouseUp(MouseButton b, unsigned shift, int x, int y);
  void Click(int x, int y, MouseButton b = MouseButton::Left);

  void PaintTo(ui::Canvas& canvas) override;

 private:
  friend class LineSeries;
  ui::Axis left_{*this, false};
  ui::Axis bottom_{*this, true};
  std::vector<LineSeries*> series_;
};

}  // namespace ui
