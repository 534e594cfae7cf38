#include <gtest/gtest.h>

#include "sys/FormatSettings.h"
#include "ui/Chart.h"
#include "ui/Form.h"
#include "ui/headless/Driver.h"

using namespace ui;

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    chart.SetBounds(0, 0, 455, 217);
    chart.Legend.Visible = false;
    chart.Title.Visible = false;
    series.SetSeriesColor(clBlue);
    for (int i = 0; i < 56; ++i) series.AddXY(i, 0);
    chart.BottomAxis().SetMinMax(0, 55);
    chart.LeftAxis().SetMinMax(0, 10);
  }
  Form form{"f"};
  Chart& chart = form.Make<Chart>("chart");
  LineSeries& series = chart.Make<LineSeries>("series");
};

TEST_F(ChartTest, PlotRectangleFollowsTheFixedGeometry) {
  EXPECT_EQ(chart.ChartRect(), (Rect{34, 4, 451, 197}));
  chart.Title.Visible = true;
  chart.LeftAxis().SetLabelsSize(50);
  chart.Legend.Visible = true;
  chart.Legend.Alignment = LegendAlign::Bottom;
  chart.MarginLeft = chart.MarginTop = chart.MarginRight = chart.MarginBottom = 2;
  EXPECT_EQ(chart.ChartRect(), (Rect{52, 20, 453, 179}));
  chart.Title.AdjustFrame = false;
  EXPECT_EQ(chart.ChartRect().Top, 2);
}

TEST_F(ChartTest, ValuesAndScreenPositionsConvertBothWays) {
  Rect r = chart.ChartRect();
  EXPECT_EQ(series.CalcXPosValue(0), r.Left);
  EXPECT_EQ(series.CalcXPosValue(55), r.Right);
  EXPECT_EQ(series.CalcYPosValue(0), r.Bottom);
  EXPECT_EQ(series.CalcYPosValue(10), r.Top);
  EXPECT_DOUBLE_EQ(series.XScreenToValue(r.Left), 0);
  for (int i : {0, 7, 30, 55}) EXPECT_NEAR(series.XScreenToValue(series.CalcXPos(i)), i, 0.07) << i;
  EXPECT_NEAR(series.YScreenToValue(series.CalcYPosValue(2.5)), 2.5, 0.03);
}

TEST_F(ChartTest, AMaximumBelowTheMinimumIsRefused) {
  Axis& a = chart.LeftAxis();
  ASSERT_TRUE(a.SetMinMax(-1, 681));
  EXPECT_FALSE(a.SetMaximum(-2));
  EXPECT_EQ(a.Maximum(), 681);
  EXPECT_FALSE(a.SetMinimum(700));
  EXPECT_EQ(a.Minimum(), -1);
  EXPECT_FALSE(a.SetMinMax(5, 4));
  EXPECT_TRUE(a.SetMaximum(-1));  // equal bounds are allowed
  EXPECT_FALSE(a.Automatic());
}

TEST_F(ChartTest, AutomaticAxesFollowTheSeries) {
  series.SetYValue(3, 250);
  series.SetYValue(4, -20);
  chart.LeftAxis().SetAutomatic(true);
  EXPECT_EQ(chart.LeftAxis().Minimum(), -20);
  EXPECT_EQ(chart.LeftAxis().Maximum(), 250);
  EXPECT_TRUE(chart.LeftAxis().SetMaximum(300));
  EXPECT_EQ(chart.LeftAxis().Minimum(), -20);  // frozen where it stood
}

TEST_F(ChartTest, LabelsUseTheFormatTheLocaleAndTheEvent) {
  sys::Formats().DecimalSeparator = ',';
  Axis& a = chart.LeftAxis();
  a.SetMinMax(-1, 5);
  a.SetLabelsFormat("##0.##");
  EXPECT_EQ(a.LabelValues(), (std::vector<double>{-1, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(a.LabelText(2.5), "2,5");
  Axis* asked = nullptr;
  chart.OnGetAxisLabel = [&](Axis& sender, LineSeries*, int, std::string& text) {
    asked = &sender;
    if (&sender == &chart.LeftAxis()) text = "<" + text + ">";
  };
  chart.Repaint();
  ASSERT_FALSE(a.DrawnLabels().empty());
  EXPECT_EQ(a.DrawnLabels().front().Text, "<-1>");
  EXPECT_EQ(chart.BottomAxis().DrawnLabels().front().Text, "0");
  EXPECT_NE(asked, nullptr);
  sys::Formats().DecimalSeparator = '.';
  EXPECT_EQ(chart.BottomAxis().LabelValues(), (std::vector<double>{0, 10, 20, 30, 40, 50}));
}

TEST_F(ChartTest, DrawRunsTheEventsAroundTheSeriesLines) {
  std::string order;
  chart.OnBeforeDrawSeries = [&](Component&) {
    order += "before ";
    chart.Canvas().Pen.Color = clBlue;
    Rect r = chart.ChartRect();
    chart.Canvas().MoveTo(100, r.Top);
    chart.Canvas().LineTo(100, r.Bottom);
  };
  chart.OnAfterDraw = [&](Component&) {
    order += "after";
    EXPECT_EQ(chart.Canvas().Pen.Color, clBlack);
  };
  chart.Repaint();
  EXPECT_EQ(order, "before after");
  const auto& lines = headless::CanvasOf(chart).Lines();
  ASSERT_EQ(lines.size(), 1u + 55u);
  EXPECT_EQ(lines[0], (CanvasLine{100, chart.ChartRect().Top, 100, chart.ChartRect().Bottom, clBlue, 1}));
  EXPECT_EQ(lines[1].X1, series.CalcXPos(0));
  chart.Repaint();
  EXPECT_EQ(headless::CanvasOf(chart).Lines().size(), 56u);  // each draw starts afresh
}

TEST_F(ChartTest, MouseDownThenSeriesOrBackgroundClick) {
  std::string log;
  chart.OnMouseDown = [&](Component&, MouseButton, unsigned, int x, int) { log += "down@" + std::to_string(x) + " "; };
  chart.OnClickSeries = [&](Component&, LineSeries& s, int index, MouseButton, unsigned, int, int) {
    log += s.Name() + "[" + std::to_string(index) + "] ";
  };
  chart.OnClickBackground = [&](Component&, MouseButton, unsigned, int, int) { log += "background "; };
  chart.OnClick = [&](Component&) { log += "click"; };
  int x = series.CalcXPos(10), y = series.CalcYPos(10);
  chart.Click(x + 1, y - 2);
  EXPECT_EQ(log, "down@" + std::to_string(x + 1) + " series[10] click");
  log.clear();
  chart.Click(x, y - 40);
  EXPECT_EQ(log, "down@" + std::to_string(x) + " background click");
}
