// Found by the fuzz target: "zoom in" halves a narrow Y range without end,
// and the curves must still be drawn (far off the plot) instead of at
// wrapped-around pixel positions.
#include <gtest/gtest.h>

#include "OmbrixHost.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/headless/Driver.h"

namespace {

constexpr int kFar = 1 << 21;  // far off a 257-pixel chart, far from wrapping

TEST(OmbrixWindowZoom, ZoomingInWithoutEndKeepsTheCurvesNearThePlot) {
  OmbrixHost host;
  host.Open();
  Packet p;
  // A range of -110 to 110: four steps of 20, then halvings around 0.
  p.Curves(110, -110);
  host.Send(p);
  ui::Form& form = *OmbrixHost::Window();
  ui::Chart& chart = *form.Find<ui::Chart>("Chart1");
  for (int i = 0; i < 80; ++i) form.Find<ui::SpeedButton>("SpeedButton7")->Click();

  // The range is now a sliver around 0: the positive curve lies far above
  // the plot, the negative one far below, and nowhere wrapped around.
  const double min = chart.LeftAxis().Minimum(), max = chart.LeftAxis().Maximum();
  ASSERT_LT(max, 1e-15);
  ASSERT_GT(min, -1e-15);
  ASSERT_LT(min, max);
  const ui::TColor positive = form.Find<ui::LineSeries>("Series1")->SeriesColor();
  const ui::TColor negative = form.Find<ui::LineSeries>("Series2")->SeriesColor();
  int above = 0, below = 0;
  ui::headless::ProcessPending();
  for (const auto& l : ui::headless::CanvasOf(chart).Lines()) {
    if (l.Color == positive) above += l.Y1 < 0 && l.Y2 < 0 && l.Y1 > -kFar && l.Y2 > -kFar;
    if (l.Color == negative) below += l.Y1 > 257 && l.Y2 > 257 && l.Y1 < kFar && l.Y2 < kFar;
  }
  EXPECT_EQ(above, 511);
  EXPECT_EQ(below, 511);
}

}  // namespace
