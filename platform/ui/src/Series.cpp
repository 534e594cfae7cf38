/*
 * Line series of a chart: each series registers with the Chart that owns it, takes a default
 * colour from the palette by its place in that list, and repaints the chart on every change to its
 * points. Values map to pixels through the chart's bottom and left axes, and Clicked hit-tests the
 * drawn polyline in pixels.
 */
#include "ui/Series.h"

#include <algorithm>
#include <cmath>

#include "ui/Chart.h"

namespace ui {

namespace {

// Cycled by series count, so the seventh series gets the first colour again.
constexpr TColor kPalette[] = {clRed, clGreen, RgbColor(255, 255, 0), clBlue, clWhite, clFuchsia};

// The owner must be a Chart; otherwise the dynamic_cast to a reference throws std::bad_cast.
Chart& OwnerChart(Component* owner) { return dynamic_cast<Chart&>(*owner); }

double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  double len2 = dx * dx + dy * dy;
  // t is the point's projection onto the segment, clamped to its ends, and a zero-length segment
  // measures to its first point. Example: the point 5,3 against 0,0 to 10,0 gives t 0.5 and a
  // distance of 3.
  double t = len2 == 0 ? 0 : std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

}  // namespace

LineSeries::LineSeries(Component* owner, std::string name)
    : Component(owner, std::move(name)),
      chart_(OwnerChart(owner)),
      color_(kPalette[chart_.series_.size() % std::size(kPalette)]) {
  // color_ read series_.size() before this push, so the first series takes palette entry 0.
  chart_.series_.push_back(this);
  Repaint();
}

LineSeries::~LineSeries() {
  auto& list = chart_.series_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  Repaint();
}

int LineSeries::AddXY(double x, double y, const std::string& label, TColor color) {
  points_.push_back({x, y, label, color});
  Repaint();
  return Count() - 1;
}

void LineSeries::Clear() {
  points_.clear();
  Repaint();
}

bool LineSeries::Delete(int index) {
  if (index < 0 || index >= Count()) return false;
  points_.erase(points_.begin() + index);
  Repaint();
  return true;
}

double LineSeries::XValue(int i) const { return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].X : 0; }
double LineSeries::YValue(int i) const { return i >= 0 && i < Count() ? points_[static_cast<size_t>(i)].Y : 0; }

void LineSeries::SetYValue(int i, double y) {
  if (i >= 0 && i < Count()) Set(points_[static_cast<size_t>(i)].Y, y);
}

void LineSeries::SetXValue(int i, double x) {
  if (i >= 0 && i < Count()) Set(points_[static_cast<size_t>(i)].X, x);
}

double LineSeries::MinXValue() const {
  // An empty series reports 0 for every minimum and maximum.
  double m = 0;
  for (size_t i = 0; i < points_.size(); ++i) m = i == 0 ? points_[i].X : std::min(m, points_[i].X);
  return m;
}

double LineSeries::MaxXValue() const {
  double m = 0;
  for (size_t i = 0; i < points_.size(); ++i) m = i == 0 ? points_[i].X : std::max(m, points_[i].X);
  return m;
}

double LineSeries::MinYValue() const {
  double m = 0;
  for (size_t i = 0; i < points_.size(); ++i) m = i == 0 ? points_[i].Y : std::min(m, points_[i].Y);
  return m;
}

double LineSeries::MaxYValue() const {
  double m = 0;
  for (size_t i = 0; i < points_.size(); ++i) m = i == 0 ? points_[i].Y : std::max(m, points_[i].Y);
  return m;
}

int LineSeries::CalcXPos(int i) const { return CalcXPosValue(XValue(i)); }
int LineSeries::CalcYPos(int i) const { return CalcYPosValue(YValue(i)); }
int LineSeries::CalcXPosValue(double x) const { return chart_.BottomAxis().CalcPosValue(x); }
int LineSeries::CalcYPosValue(double y) const { return chart_.LeftAxis().CalcPosValue(y); }
double LineSeries::XScreenToValue(int x) const { return chart_.BottomAxis().CalcPosPoint(x); }
double LineSeries::YScreenToValue(int y) const { return chart_.LeftAxis().CalcPosPoint(y); }

// Point 0 is tested on its own; after that, the first segment within 3 pixels wins, and its nearer
// end is returned, or -1 if nothing is hit. Example: with points at pixels 0,0 and 10,0, a click
// at 7,1 is 1 pixel from the segment and nearer 10,0, so the result is 1.
int LineSeries::Clicked(int x, int y) const {
  constexpr double kTolerance = 3;
  for (int i = 0; i < Count(); ++i) {
    double xi = CalcXPos(i), yi = CalcYPos(i);
    if (i == 0) {
      if (std::hypot(x - xi, y - yi) <= kTolerance) return 0;
      continue;
    }
    double xp = CalcXPos(i - 1), yp = CalcYPos(i - 1);
    if (SegmentDistance(x, y, xp, yp, xi, yi) <= kTolerance)
      return std::hypot(x - xp, y - yp) <= std::hypot(x - xi, y - yi) ? i - 1 : i;
  }
  return -1;
}

void LineSeries::Repaint() { chart_.Invalidate(); }

}  // namespace ui
