/*
 * Works out a chart axis's range, the mapping between values and pixels, and its labels, all from
 * its chart. When a bound is automatic it is computed again on each call from the visible series
 * that have points. A bound set by hand stores both bounds and turns off automatic for both. Each
 * change invalidates the chart rather than drawing.
 */
#include "ui/Axis.h"

#include <cmath>

#include "sys/FormatFloat.h"
#include "ui/Chart.h"

namespace ui {

// Takes the lowest minimum of the visible series that have points. It uses X for a horizontal axis
// and Y otherwise, and gives 0 when there is no such series.
double Axis::AutoMin() const {
  bool any = false;
  double m = 0;
  for (const LineSeries* s : chart_.SeriesList()) {
    if (!s->Visible() || s->Count() == 0) continue;
    double v = horizontal_ ? s->MinXValue() : s->MinYValue();
    m = any ? std::min(m, v) : v;
    any = true;
  }
  return m;
}

double Axis::AutoMax() const {
  bool any = false;
  double m = 0;
  for (const LineSeries* s : chart_.SeriesList()) {
    if (!s->Visible() || s->Count() == 0) continue;
    double v = horizontal_ ? s->MaxXValue() : s->MaxYValue();
    m = any ? std::max(m, v) : v;
    any = true;
  }
  return m;
}

double Axis::Minimum() const { return autoMin_ ? AutoMin() : min_; }
double Axis::Maximum() const { return autoMax_ ? AutoMax() : max_; }

void Axis::Repaint() { chart_.Invalidate(); }

// Turning automatic off first stores the current computed bounds, so the axis keeps showing the
// same range.
void Axis::SetAutomatic(bool on) {
  if (!on) {
    min_ = Minimum();
    max_ = Maximum();
  }
  autoMin_ = autoMax_ = on;
  Repaint();
}

// Refused when above the current maximum. An automatic maximum is stored as it stands first, so
// setting one end fixes both.
bool Axis::SetMinimum(double v) {
  if (v > Maximum()) return false;
  if (autoMax_) max_ = Maximum();
  autoMax_ = false;
  min_ = v;
  autoMin_ = false;
  Repaint();
  return true;
}

bool Axis::SetMaximum(double v) {
  if (v < Minimum()) return false;
  if (autoMin_) min_ = Minimum();
  autoMin_ = false;
  max_ = v;
  autoMax_ = false;
  Repaint();
  return true;
}

bool Axis::SetMinMax(double min, double max) {
  if (max < min) return false;
  min_ = min;
  max_ = max;
  autoMin_ = autoMax_ = false;
  Repaint();
  return true;
}

void Axis::SetVisible(bool v) {
  visible_ = v;
  Repaint();
}

void Axis::SetLabelsFormat(const std::string& f) {
  format_ = f;
  Repaint();
}

void Axis::SetLabelsSize(int px) {
  labelsSize_ = px;
  Repaint();
}

// Linear map onto the plot rectangle, with Y growing upward. With min 0, max 100 and a plot from
// Left 30 that is 200 wide, the value 25 maps to 30 + 25 * 200 / 100 = 80. An empty range maps
// everything to the left or bottom edge.
int Axis::CalcPosValue(double v) const {
  Rect r = chart_.ChartRect();
  double min = Minimum(), range = Maximum() - min;
  if (range == 0) return horizontal_ ? r.Left : r.Bottom;
  if (horizontal_) return r.Left + static_cast<int>(std::lround((v - min) * r.Width() / range));
  return r.Bottom - static_cast<int>(std::lround((v - min) * r.Height() / range));
}

double Axis::CalcPosPoint(int pos) const {
  Rect r = chart_.ChartRect();
  double min = Minimum(), range = Maximum() - min;
  int size = horizontal_ ? r.Width() : r.Height();
  if (size == 0) return min;
  return horizontal_ ? min + (pos - r.Left) * range / size : min + (r.Bottom - pos) * range / size;
}

std::vector<double> Axis::LabelValues() const {
  double min = Minimum(), max = Maximum(), range = max - min;
  // A zero (or not-a-number) range gets a single label at the minimum.
  if (!(range > 0)) return {min};
  // The step is the smallest of 1, 2 or 5 times a power of ten that covers a tenth of the range,
  // else ten times it. For 0..73, raw is 7.3, so 1, 2 and 5 fall short and the step is 10, giving
  // labels 0, 10, ..., 70.
  double raw = range / 10;
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * p;
  for (double m : {1.0, 2.0, 5.0})
    if (m * p >= raw * (1 - 1e-9)) {
      step = m * p;
      break;
    }
  std::vector<double> values;
  long long first = static_cast<long long>(std::ceil(min / step - 1e-9));
  for (long long k = first;; ++k) {
    double v = static_cast<double>(k) * step;
    if (v > max + step * 1e-9) break;
    values.push_back(v == 0 ? 0.0 : v);
  }
  return values;
}

// Uses "0.###" when no format is set. OnGetAxisLabel may then rewrite the text; it is passed no
// series and index -1.
std::string Axis::LabelText(double v) {
  std::string text = sys::FormatFloat(format_.empty() ? "0.###" : format_, v);
  if (chart_.OnGetAxisLabel) chart_.OnGetAxisLabel(*this, nullptr, -1, text);
  return text;
}

}  // namespace ui
