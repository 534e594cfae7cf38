#pragma once
// Line series of a chart: points with X, Y, a label and a colour, drawn as
// lines in the series' colour. A change repaints the chart.
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Component.h"

namespace ui {

class Chart;

struct SeriesPoint {
  double X, Y;
  std::string Label;
  TColor Color;
};

class LineSeries : public Component {
 public:
  // Owned by its chart and shown in it.
  LineSeries(Component* owner, std::string name);
  ~LineSeries() override;

  Chart& ParentChart() const { return chart_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { Set(title_, t); }
  TColor SeriesColor() const { return color_; }
  void SetSeriesColor(TColor c) { Set(color_, c); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Set(visible_, v); }
  bool PointerVisible() const { return pointerVisible_; }
  void SetPointerVisible(bool v) { Set(pointerVisible_, v); }
  bool MarksVisible() const { return marksVisible_; }
  void SetMarksVisible(bool v) { Set(marksVisible_, v); }

  int AddXY(double x, double y, const std::string& label = {}, TColor color = clDefault);
  void Clear();
  bool Delete(int index);
  int Count() const { return static_cast<int>(points_.size()); }
  // Index outside the points: 0 read, write ignored.
  double XValue(int i) const;
  double YValue(int i) const;
  void SetYValue(int i, double y);
  void SetXValue(int i, double x);
  const SeriesPoint& Point(int i) const { return points_.at(static_cast<size_t>(i)); }
  double MinXValue() const;
  double MaxXValue() const;
  double MinYValue() const;  // 0 without points
  double MaxYValue() const;

  // Screen conversions through the chart's bottom and left axes.
  int CalcXPos(int i) const;
  int CalcYPos(int i) const;
  int CalcXPosValue(double x) const;
  int CalcYPosValue(double y) const;
  double XScreenToValue(int x) const;
  double YScreenToValue(int y) const;
  // The point whose line passes within 3 pixels of (x, y), the nearer end
  // of the segment hit; -1 when none.
  int Clicked(int x, int y) const;

  void Repaint();

 private:
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Repaint();
  }

  Chart& chart_;
  std::string title_;
  TColor color_;
  bool visible_ = true, pointerVisible_ = false, marksVisible_ = false;
  std::vector<SeriesPoint> points_;
};

}  // namespace ui
