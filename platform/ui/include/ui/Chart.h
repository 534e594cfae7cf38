#pragma once
// Chart with a title, a legend, left and bottom axes and line series.
//
// Geometry (pixels, in the chart's own coordinates), fixed here:
//   plot left   = left margin + left-axis label room (LabelsSize, 30 when 0;
//                 none when the left axis is hidden)
//   plot top    = top margin + 18 when the title shows
//   plot right  = Width - right margin - 90 when the legend shows at the right
//   plot bottom = Height - bottom margin - 16 for bottom-axis labels (when
//                 the bottom axis shows) - 20 when the legend shows at the
//                 bottom
// Margins default to 4. The plot rectangle holds its left and top edges, not
// its right and bottom ones; an axis minimum maps to the left (bottom) edge,
// its maximum to the right (top) edge.
//
// The chart paints all of itself on the backend's canvas, in this order:
// its background in its colour; the back wall (filled unless transparent)
// and its top and right edges; each visible axis: its line along the plot's
// edge, a 4-pixel tick and a label (taken at each paint) for each label
// value; the title centred at the top margin; the legend (a framed box with
// a line and the title of each visible series); then OnBeforeDrawSeries,
// each visible series as lines in its colour clipped to the plot, and
// OnAfterDraw. The pen is black and 1 pixel wide, with no clipping, when
// each event starts. Every setter that changes the picture repaints.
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
  bool AdjustFrame = true;  // the plot starts below the title
};

struct ChartLegend {
  bool Visible = true;
  LegendAlign Alignment = LegendAlign::Right;
};

struct ChartMargins {
  int Left = 4, Top = 4, Right = 4, Bottom = 4;
  bool operator==(const ChartMargins&) const = default;
};

class Chart : public Control {
 public:
  Chart(Component* owner, std::string name);
  ~Chart() override { DestroyComponents(); }  // series leave the list first

  const ChartTitle& Title() const { return title_; }
  void SetTitleVisible(bool v) { Update(title_.Visible, v); }
  void SetTitleText(const std::string& t) { Update(title_.Text, t); }
  void SetTitleAdjustFrame(bool v) { Update(title_.AdjustFrame, v); }
  const ChartLegend& Legend() const { return legend_; }
  void SetLegendVisible(bool v) { Update(legend_.Visible, v); }
  void SetLegendAlignment(LegendAlign a) { Update(legend_.Alignment, a); }
  TColor BackWallColor() const { return backWallColor_; }
  void SetBackWallColor(TColor c) { Update(backWallColor_, c); }
  bool BackWallTransparent() const { return backWallTransparent_; }
  void SetBackWallTransparent(bool v) { Update(backWallTransparent_, v); }
  const ChartMargins& Margins() const { return margins_; }
  void SetMargins(const ChartMargins& m) { Update(margins_, m); }
  bool View3D() const { return view3D_; }
  void SetView3D(bool v) { Update(view3D_, v); }
  bool AllowZoom() const { return allowZoom_; }
  void SetAllowZoom(bool v) { Update(allowZoom_, v); }

  ui::Axis& LeftAxis() { return left_; }
  ui::Axis& BottomAxis() { return bottom_; }
  const ui::Axis& LeftAxis() const { return left_; }
  const ui::Axis& BottomAxis() const { return bottom_; }

  const std::vector<LineSeries*>& SeriesList() const { return series_; }
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  LineSeries& Series(int i) const { return *series_.at(static_cast<size_t>(i)); }

  Rect ChartRect() const;
  // The canvas being painted on, for OnBeforeDrawSeries and OnAfterDraw;
  // outside a paint there is none (std::logic_error).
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
  void DrawBackWall(ui::Canvas& canvas, const Rect& plot);
  void DrawAxis(ui::Canvas& canvas, ui::Axis& axis, const Rect& plot);
  void DrawTitle(ui::Canvas& canvas);
  void DrawLegend(ui::Canvas& canvas, const Rect& plot);
  void DrawSeries(ui::Canvas& canvas, const Rect& plot);

  ChartTitle title_;
  ChartLegend legend_;
  TColor backWallColor_ = clWhite;
  bool backWallTransparent_ = false;
  ChartMargins margins_;
  bool view3D_ = true;
  bool allowZoom_ = true;
  ui::Axis left_{*this, false};
  ui::Axis bottom_{*this, true};
  std::vector<LineSeries*> series_;
  ui::Canvas* painting_ = nullptr;
};

}  // namespace ui
