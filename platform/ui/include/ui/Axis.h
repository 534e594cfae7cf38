#pragma once
// A chart axis: its range (fixed or from the series), its labels and the
// conversions between values and screen positions along it. A change
// repaints the chart.
#include <string>
#include <vector>

namespace ui {

class Chart;

class Axis {
 public:
  Axis(Chart& chart, bool horizontal) : chart_(chart), horizontal_(horizontal) {}

  Chart& ParentChart() const { return chart_; }
  bool Horizontal() const { return horizontal_; }

  // With Automatic the range follows the series' values; setting a bound
  // fixes that bound.
  bool Automatic() const { return autoMin_ && autoMax_; }
  void SetAutomatic(bool on);
  double Minimum() const;
  double Maximum() const;
  // A minimum above the maximum, or a maximum below the minimum, is refused:
  // false, and nothing changes.
  bool SetMinimum(double v);
  bool SetMaximum(double v);
  bool SetMinMax(double min, double max);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // FormatFloat pattern of the labels; "" shows up to three decimals.
  const std::string& LabelsFormat() const { return format_; }
  void SetLabelsFormat(const std::string& f);
  // Room for the labels beside the plot, in pixels (vertical axes: width).
  int LabelsSize() const { return labelsSize_; }
  void SetLabelsSize(int px);

  // Value to the screen position along the axis (rounded), and back.
  int CalcPosValue(double v) const;
  double CalcPosPoint(int pos) const;

  // The label values of the current range: multiples of the step, the
  // smallest of 1, 2 or 5 times a power of ten that gives at most 10 steps.
  std::vector<double> LabelValues() const;
  // A label's text: the format, then the chart's OnGetAxisLabel.
  std::string LabelText(double v);

 private:
  double AutoMin() const;
  double AutoMax() const;
  void Repaint();

  Chart& chart_;
  bool horizontal_;
  bool autoMin_ = true, autoMax_ = true;
  double min_ = 0, max_ = 0;
  bool visible_ = true;
  std::string format_;
  int labelsSize_ = 0;
};

}  // namespace ui
