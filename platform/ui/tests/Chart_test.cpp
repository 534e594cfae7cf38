/*
 * Tests a line chart painted through the headless driver. The fixture shows a form holding a
 * 455x217 chart with one blue series of 56 points at y = 0, the axes fixed to 0..55 and 0..10, and
 * the title and legend hidden. Repaint only schedules a paint; ProcessPending runs it, and the
 * recording canvas then lists fills, lines, texts and polylines in the order they were drawn.
 * Tests find ops by kind and predicate and compare their positions, so drawing order, plot
 * geometry, axis labels, repaint triggers and click dispatch are all checked from what was
 * painted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <variant>

#include "sys/FormatSettings.h"
#include "ui/Chart.h"
#include "ui/Form.h"
#include "ui/headless/Driver.h"

using namespace ui;
using headless::CanvasFill;
using headless::CanvasLine;
using headless::CanvasOp;
using headless::CanvasText;

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    // x runs 0..55 over exactly the 56 points, so the first and last points sit on the plot's left
    // and right edges.
    chart.SetBounds(0, 0, 455, 217);
    chart.SetLegendVisible(false);
    chart.SetTitleVisible(false);
    series.SetSeriesColor(clBlue);
    for (int i = 0; i < 56; ++i) series.AddXY(i, 0);
    chart.BottomAxis().SetMinMax(0, 55);
    chart.LeftAxis().SetMinMax(0, 10);
  }
  const headless::RecordingCanvas& Painted() {
    // Pumps first, so any paint asked for since the last read has run before the recording is
    // read.
    headless::ProcessPending();
    return headless::CanvasOf(chart);
  }
  // Where the first op of a kind that matches lies in the paint; -1: none.
  template <class T, class Pred>
  int First(Pred pred) {
    // Indexes into the full op list, not into one kind, so positions found for different op types
    // can be compared with each other.
    const auto& ops = Painted().Ops();
    for (size_t i = 0; i < ops.size(); ++i)
      if (const T* p = std::get_if<T>(&ops[i]); p != nullptr && pred(*p)) return static_cast<int>(i);
    return -1;
  }
  std::vector<CanvasLine> SeriesLines() {
    std::vector<CanvasLine> v;
    for (const CanvasLine& l : Painted().Lines())
      if (l.Color == clBlue && l.Clip) v.push_back(l);
    return v;
  }
  Form form{"f"};
  // Relies on declaration order: form is built before chart, and chart before series.
  Chart& chart = form.Make<Chart>("chart");
  LineSeries& series = chart.Make<LineSeries>("series");
};

TEST_F(ChartTest, PlotRectangleFollowsTheFixedGeometry) {
  EXPECT_EQ(chart.ChartRect(), (Rect{34, 4, 451, 197}));
  chart.SetTitleVisible(true);
  chart.LeftAxis().SetLabelsSize(50);
  chart.SetLegendVisible(true);
  chart.SetLegendAlignment(LegendAlign::Bottom);
  chart.SetMargins({2, 2, 2, 2});
  // Title, wider labels, a bottom legend and margins of 2 shrink the plot from all four sides;
  // with the title frame off, the top falls back to the 2-pixel margin.
  EXPECT_EQ(chart.ChartRect(), (Rect{52, 20, 453, 179}));
  chart.SetTitleAdjustFrame(false);
  EXPECT_EQ(chart.ChartRect().Top, 2);
}

TEST_F(ChartTest, ValuesAndScreenPositionsConvertBothWays) {
  Rect r = chart.ChartRect();
  EXPECT_EQ(series.CalcXPosValue(0), r.Left);
  EXPECT_EQ(series.CalcXPosValue(55), r.Right);
  EXPECT_EQ(series.CalcYPosValue(0), r.Bottom);
  EXPECT_EQ(series.CalcYPosValue(10), r.Top);
  EXPECT_DOUBLE_EQ(series.XScreenToValue(r.Left), 0);
  // Tolerances are about half a pixel: 55 units over 417 pixels is about 0.13 per pixel, so 0.07;
  // 10 units over 193 pixels is about 0.052, so 0.03.
  for (int i : {0, 7, 30, 55}) EXPECT_NEAR(series.XScreenToValue(series.CalcXPos(i)), i, 0.07) << i;
  EXPECT_NEAR(series.YScreenToValue(series.CalcYPosValue(2.5)), 2.5, 0.03);
}

TEST_F(ChartTest, AMaximumBelowTheMinimumIsRefused) {
  Axis& a = chart.LeftAxis();
  ASSERT_TRUE(a.SetMinMax(-1, 681));
  // A refused setter leaves both bounds as they were; equal bounds pass, and after explicit
  // settings the axis is not automatic.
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
  // The automatic range is exactly the data's extremes, -20 and 250, with no rounding outward.
  EXPECT_EQ(chart.LeftAxis().Minimum(), -20);
  EXPECT_EQ(chart.LeftAxis().Maximum(), 250);
  EXPECT_TRUE(chart.LeftAxis().SetMaximum(300));
  EXPECT_EQ(chart.LeftAxis().Minimum(), -20);  // frozen where it stood
}

TEST_F(ChartTest, LabelsUseTheFormatTheLocaleAndTheEvent) {
  // Process-wide setting; it is put back to '.' at the end of the test.
  sys::Formats().DecimalSeparator = ',';
  Axis& a = chart.LeftAxis();
  a.SetMinMax(-1, 5);
  a.SetLabelsFormat("##0.##");
  // -1..5 gets a label at every whole number, while the bottom axis's 0..55 gets steps of 10.
  EXPECT_EQ(a.LabelValues(), (std::vector<double>{-1, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(a.LabelText(2.5), "2,5");
  Axis* asked = nullptr;
  chart.OnGetAxisLabel = [&](Axis& sender, LineSeries*, int, std::string& text) {
    asked = &sender;
    if (&sender == &chart.LeftAxis()) text = "<" + text + ">";
  };
  chart.Repaint();
  EXPECT_EQ(asked, nullptr) << "labels are taken when the chart paints";
  const Rect plot = chart.ChartRect();
  const CanvasFont font = CanvasFont::Of(chart.Font());
  const auto texts = Painted().Texts();
  // Beside their ticks: left labels end left of the axis, bottom labels
  // hang below it.
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      CanvasText{plot.Left - 6, a.CalcPosValue(-1), "<-1>", HAlign::Right, VAlign::Center, font, {}}),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      CanvasText{plot.Left, plot.Bottom + 6, "0", HAlign::Center, VAlign::Top, font, {}}),
            texts.end());
  EXPECT_NE(asked, nullptr);
  sys::Formats().DecimalSeparator = '.';
  EXPECT_EQ(chart.BottomAxis().LabelValues(), (std::vector<double>{0, 10, 20, 30, 40, 50}));
}

TEST_F(ChartTest, DrawRunsTheEventsAroundTheSeriesLines) {
  std::string order;
  const Rect plot = chart.ChartRect();
  chart.OnBeforeDrawSeries = [&](Component&) {
    order += "before ";
    // Inside the event the pen is back to its default and there is no clip, so the red line is
    // drawn unclipped and before any series line.
    EXPECT_EQ(chart.Canvas().Pen, Pen{});
    EXPECT_FALSE(chart.Canvas().ClipRect());
    chart.Canvas().Pen.Color = clRed;
    chart.Canvas().MoveTo(100, plot.Top);
    chart.Canvas().LineTo(100, plot.Bottom);
  };
  chart.OnAfterDraw = [&](Component&) {
    order += "after";
    EXPECT_EQ(chart.Canvas().Pen, Pen{});
    EXPECT_FALSE(chart.Canvas().ClipRect());
  };
  chart.Repaint();
  EXPECT_EQ(order, "") << "nothing paints before the pump";
  const auto lines = SeriesLines();
  EXPECT_EQ(order, "before after");
  // 56 points join into 55 segments.
  ASSERT_EQ(lines.size(), 55u);
  // Clipped to the plot, its right and bottom edges in.
  EXPECT_EQ(lines[0], (CanvasLine{series.CalcXPos(0), series.CalcYPos(0), series.CalcXPos(1), series.CalcYPos(1), clBlue,
                                  1, Rect{plot.Left, plot.Top, plot.Right + 1, plot.Bottom + 1}}));
  const int before = First<CanvasLine>([](const CanvasLine& l) { return l.Color == clRed; });
  const int firstSeries = First<CanvasLine>([](const CanvasLine& l) { return l.Color == clBlue; });
  ASSERT_GE(before, 0);
  EXPECT_LT(before, firstSeries);

  const size_t ops = Painted().Ops().size();
  chart.Repaint();
  // A second paint replaces the recording instead of adding to it.
  EXPECT_EQ(Painted().Ops().size(), ops);  // each paint starts afresh
}

// A series goes to the canvas as one polyline through all its points (one
// call into the system), a hidden one or one of a single point not at all.
TEST_F(ChartTest, EachShownSeriesIsOnePolyline) {
  LineSeries& second = chart.Make<LineSeries>("second");
  second.AddXY(0, 5);
  second.AddXY(55, 6);
  LineSeries& hidden = chart.Make<LineSeries>("hidden");
  hidden.AddXY(0, 1);
  hidden.AddXY(1, 2);
  hidden.SetVisible(false);
  LineSeries& lone = chart.Make<LineSeries>("lone");
  lone.AddXY(3, 3);
  const auto& polylines = Painted().Polylines();
  // Only series and second are drawn: hidden is switched off and lone has a single point.
  ASSERT_EQ(polylines.size(), 2u);
  ASSERT_EQ(polylines[0].size(), 56u);
  for (int i = 0; i < 56; ++i)
    EXPECT_EQ(polylines[0][static_cast<size_t>(i)], (Point{series.CalcXPos(i), series.CalcYPos(i)}));
  EXPECT_EQ(polylines[1], (std::vector<Point>{{second.CalcXPos(0), second.CalcYPos(0)}, {second.CalcXPos(1), second.CalcYPos(1)}}));
}

TEST_F(ChartTest, PaintsAllOfItselfInOrder) {
  chart.SetTitleVisible(true);
  chart.SetTitleText("З(30)");
  chart.SetLegendVisible(true);
  chart.SetLegendAlignment(LegendAlign::Bottom);
  series.SetTitle("Положительный");
  const Rect plot = chart.ChartRect();
  const Rect whole{0, 0, chart.Width(), chart.Height()};

  const auto& ops = Painted().Ops();
  ASSERT_FALSE(ops.empty());
  // The whole client area is filled with the chart colour before anything else.
  EXPECT_EQ(ops[0], CanvasOp(CanvasFill{whole, clBtnFace, {}})) << "the chart's own colour first";
  const int wall = First<CanvasFill>([&](const CanvasFill& f) { return f.Area == plot; });
  const int axis = First<CanvasLine>([&](const CanvasLine& l) {
    return l.X1 == plot.Left && l.X2 == plot.Left && l.Y1 == plot.Top && l.Y2 == plot.Bottom;
  });
  // A left tick runs from 4 pixels left of the axis up to the axis.
  const int tick = First<CanvasLine>([&](const CanvasLine& l) { return l.X2 == plot.Left && l.X1 == plot.Left - 4; });
  const int label = First<CanvasText>([](const CanvasText& t) { return t.Text == "0"; });
  const int title = First<CanvasText>([&](const CanvasText& t) {
    return t.Text == "З(30)" && t.X == chart.Width() / 2 && t.Y == 4 && t.H == HAlign::Center;
  });
  const int legend = First<CanvasText>([](const CanvasText& t) { return t.Text == "Положительный"; });
  const int sample = First<CanvasLine>([](const CanvasLine& l) { return l.Color == clBlue && !l.Clip; });
  const int curve = First<CanvasLine>([](const CanvasLine& l) { return l.Color == clBlue && l.Clip; });
  // Every element must be found before its position is compared.
  for (int at : {wall, axis, tick, label, title, legend, sample, curve}) EXPECT_GE(at, 0);
  EXPECT_LT(0, wall);
  EXPECT_LT(wall, axis);
  EXPECT_LT(axis, tick);
  EXPECT_LT(tick, label);
  EXPECT_LT(label, title);
  EXPECT_LT(title, sample);
  EXPECT_LT(sample, legend);
  // Expected order: wall, axis, tick, label, title, legend sample, legend text, and the curve
  // last.
  EXPECT_LT(legend, curve);
  // The legend lies in its room below the bottom labels.
  const auto& text = std::get<CanvasText>(ops[static_cast<size_t>(legend)]);
  // plot.Bottom + 16 clears the bottom labels, and Height - 4 keeps the legend text inside the
  // chart.
  EXPECT_GT(text.Y, plot.Bottom + 16);
  EXPECT_LT(text.Y, chart.Height() - 4);
}

TEST_F(ChartTest, WhatIsSwitchedOffIsNotPainted) {
  chart.SetBackWallTransparent(true);
  chart.LeftAxis().SetVisible(false);
  const Rect plot = chart.ChartRect();
  // A transparent wall gives no fill of the plot.
  EXPECT_EQ(First<CanvasFill>([&](const CanvasFill& f) { return f.Area == plot; }), -1);
  // With the left axis hidden, only centred bottom labels are left.
  for (const CanvasText& t : Painted().Texts()) EXPECT_EQ(t.H, HAlign::Center) << "no left-axis label: " << t.Text;
  // No horizontal line ends on the plot's left edge, so no left ticks were drawn.
  EXPECT_EQ(First<CanvasLine>([&](const CanvasLine& l) { return l.X2 == plot.Left && l.Y1 == l.Y2; }), -1);
}

TEST_F(ChartTest, EverySetterOfThePictureRepaints) {
  int paints = 0;
  chart.OnAfterDraw = [&](Component&) { ++paints; };
  const std::vector<std::pair<const char*, std::function<void()>>> setters = {
      {"title", [&] { chart.SetTitleText("З(60)"); }},
      {"title shown", [&] { chart.SetTitleVisible(true); }},
      {"title frame", [&] { chart.SetTitleAdjustFrame(false); }},
      {"legend", [&] { chart.SetLegendVisible(true); }},
      {"legend place", [&] { chart.SetLegendAlignment(LegendAlign::Top); }},
      {"back wall", [&] { chart.SetBackWallColor(clRed); }},
      {"clear back wall", [&] { chart.SetBackWallTransparent(true); }},
      {"margins", [&] { chart.SetMargins({2, 2, 2, 2}); }},
      {"axis range", [&] { chart.LeftAxis().SetMaximum(20); }},
      {"axis labels", [&] { chart.LeftAxis().SetLabelsFormat("0.0"); }},
      {"point", [&] { series.SetYValue(3, 7); }},
      {"series colour", [&] { series.SetSeriesColor(clGreen); }},
  };
  for (const auto& [what, set] : setters) {
    // Flushes any paint left over from the previous setter so it is not counted for this one.
    headless::ProcessPending();
    paints = 0;
    set();
    headless::ProcessPending();
    // Exactly one paint per setter, not none and not one per internal change.
    EXPECT_EQ(paints, 1) << what;
  }
}

// Outside a paint there is no canvas, and asking for one throws.
TEST_F(ChartTest, TheCanvasExistsOnlyWhileThePaintRuns) { EXPECT_THROW(chart.Canvas(), std::logic_error); }

TEST_F(ChartTest, MouseDownThenSeriesOrBackgroundClick) {
  std::string log;
  chart.OnMouseDown = [&](Component&, MouseButton, unsigned, int x, int) { log += "down@" + std::to_string(x) + " "; };
  chart.OnClickSeries = [&](Component&, LineSeries& s, int index, MouseButton, unsigned, int, int) {
    log += s.Name() + "[" + std::to_string(index) + "] ";
  };
  chart.OnClickBackground = [&](Component&, MouseButton, unsigned, int, int) { log += "background "; };
  chart.OnClick = [&](Component&) { log += "click"; };
  int x = series.CalcXPos(10), y = series.CalcYPos(10);
  // Order of events: OnMouseDown, then either the series hit (point 10, clicked a pixel right of
  // and two above it) or the background, then OnClick.
  chart.Click(x + 1, y - 2);
  EXPECT_EQ(log, "down@" + std::to_string(x + 1) + " series[10] click");
  log.clear();
  // 40 pixels above the point is reported as a background click.
  chart.Click(x, y - 40);
  EXPECT_EQ(log, "down@" + std::to_string(x) + " background click");
}
