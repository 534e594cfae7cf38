#include "ui/Chart.h"

#include <algorithm>

#include "ui/Backend.h"

namespace ui {

namespace {
constexpr int kTitleHeight = 18;
constexpr int kDefaultLabelsWidth = 30;
constexpr int kBottomLabelsHeight = 16;
constexpr int kLegendWidth = 90;
constexpr int kLegendHeight = 20;
}  // namespace

Chart::Chart(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 400, 250);
  SetColor(clBtnFace);
}

Rect Chart::ChartRect() const {
  Rect r{MarginLeft, MarginTop, Width() - MarginRight, Height() - MarginBottom};
  if (left_.Visible()) r.Left += left_.LabelsSize() > 0 ? left_.LabelsSize() : kDefaultLabelsWidth;
  if (bottom_.Visible()) r.Bottom -= kBottomLabelsHeight;
  if (Title.Visible && Title.AdjustFrame) r.Top += kTitleHeight;
  if (Legend.Visible) {
    switch (Legend.Alignment) {
      case LegendAlign::Left: r.Left += kLegendWidth; break;
      case LegendAlign::Right: r.Right -= kLegendWidth; break;
      case LegendAlign::Top: r.Top += kLegendHeight; break;
      case LegendAlign::Bottom: r.Bottom -= kLegendHeight; break;
    }
  }
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

Canvas& Chart::Canvas() { return CurrentBackend().CanvasFor(*this); }

void Chart::MouseDown(MouseButton b, unsigned shift, int x, int y) {
  if (!Showing() || !EnabledInTree()) return;
  if (OnMouseDown) OnMouseDown(*this, b, shift, x, y);
  // The series drawn last lies on top.
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    LineSeries& s = **it;
    if (!s.Visible()) continue;
    if (int index = s.Clicked(x, y); index >= 0) {
      if (OnClickSeries) OnClickSeries(*this, s, index, b, shift, x, y);
      return;
    }
  }
  if (OnClickBackground) OnClickBackground(*this, b, shift, x, y);
}

void Chart::MouseUp(MouseButton, unsigned, int, int) {
  if (!Showing() || !EnabledInTree()) return;
  if (OnClick) OnClick(*this);
}

void Chart::Click(int x, int y, MouseButton b) {
  MouseDown(b, 0, x, y);
  MouseUp(b, 0, x, y);
}

void Chart::PaintTo(ui::Canvas& canvas) {
  Rect r = ChartRect();
  left_.Draw();
  bottom_.Draw();
  for (const AxisLabel& l : left_.DrawnLabels()) canvas.TextOut(MarginLeft, left_.CalcPosValue(l.Value), l.Text);
  for (const AxisLabel& l : bottom_.DrawnLabels()) canvas.TextOut(bottom_.CalcPosValue(l.Value), r.Bottom + 2, l.Text);
  canvas.Pen = {};
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(*this);
  for (LineSeries* s : series_) {
    if (!s->Visible()) continue;
    canvas.Pen = {s->SeriesColor(), 1};
    for (int i = 1; i < s->Count(); ++i) canvas.DrawLine(s->CalcXPos(i - 1), s->CalcYPos(i - 1), s->CalcXPos(i), s->CalcYPos(i));
  }
  canvas.Pen = {};
  if (OnAfterDraw) OnAfterDraw(*this);
}

}  // namespace ui
