#pragma once
// What the native tests on one control share: a form shown with one
// control of the test's making, everything painted.
#include <windows.h>

#include <functional>

#include "ThreadWindows.h"
#include "ui/Chart.h"
#include "ui/Form.h"
#include "ui/Series.h"

using testwin::CatchUp;
using testwin::RunPosted;

using MakeControl = std::function<ui::Control&(ui::Form&)>;

inline ui::Control& ShowWithControl(ui::Form& form, const MakeControl& make) {
  form.SetBounds(50, 50, 300, 120);
  ui::Control& control = make(form);
  control.SetBounds(10, 10, 200, 20);
  form.Show();
  CatchUp();
  return control;
}

// A form named "ChartForm" with a chart of one line series, its points
// given by `y`, shown and painted.
struct ShownChart {
  ShownChart(int width, int height, int points, const std::function<double(int)>& y) {
    form.SetBounds(50, 50, width, height);
    chart.SetBounds(0, 0, width - 20, height - 40);
    for (int i = 0; i < points; ++i) series.AddXY(i, y(i));
    form.Show();
    CatchUp();
  }
  ui::Form form{"ChartForm"};
  ui::Chart& chart = form.Make<ui::Chart>("Chart");
  ui::LineSeries& series = chart.Make<ui::LineSeries>("Series");
};
