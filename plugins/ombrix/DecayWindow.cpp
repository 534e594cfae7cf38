#include "DecayWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

OwnedWindow<TSpectr_frm> Spectr_frm;
int32_t ParamMode = 0;
int32_t CursorChannel = -1;
bool AutoscaleDone = false;
std::mutex OmbrixLock;
bool DataFileOpen = false;
sys::BinaryFile DataFile;
TDecayPacket PacketCopy;
std::array<unsigned char, 128> StateCopy{};
DecayView* Decay = nullptr;
UiQueue OmbrixUi;

namespace {

// The window as a data call sees it: what is shown goes to the
// user-interface thread, and finds no window when it was closed since.
// The curves and the bar each show their latest value only: a packet or
// time still waiting there gives way to the next.
enum ShownViews { kPacketView, kAccumTimeView };

class WindowView : public DecayView {
 public:
  void ShowPacket(const TDecayPacket& packet) override {
    OmbrixUi.Show(kPacketView, [packet] {
      if (Spectr_frm != nullptr) Spectr_frm->ShowPacket(packet);
    });
  }
  void ShowAccumTime(int32_t AccumTime) override {
    OmbrixUi.Show(kAccumTimeView, [AccumTime] {
      if (Spectr_frm != nullptr) Spectr_frm->SetAccumTime(AccumTime);
    });
  }
};

void BoldLabel(ui::Label& label, int left, int top, const std::string& caption = {}) {
  label.SetLeft(left);
  label.SetTop(top);
  label.SetCaption(caption);
  label.Font().SetBold(true);
}

void YButton(ui::SpeedButton& b, int left, int width, const char* hint, const char* glyph) {
  b.SetBounds(left, 9, width, 20);
  b.SetHint(hint);
  b.SetShowHint(true);
  b.SetGlyph(glyph);
  b.SetNumGlyphs(2);
}

void Line(ui::LineSeries& s, const char* title, ui::TColor color) {
  s.SetTitle(title);
  s.SetSeriesColor(color);
  s.SetMarksVisible(false);
  s.SetPointerVisible(false);
}

std::string HexUpper(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));
  return buf;
}

// The cursor's place on the chart, when there is a cursor and its channel
// lies within the plot (both edges in).
bool CursorX(const TSpectr_frm& f, int& x) {
  if (CursorChannel == -1) return false;
  x = f.Series1.CalcXPosValue(CursorChannel);
  const ui::Rect r = f.Chart1.ChartRect();
  return x >= r.Left && x <= r.Right;
}

// The readout goes with the cursor and the values under it: written when
// either changes, never while the chart paints. A fault leaves it as it was.
void WriteCursorReadout(TSpectr_frm& f) {
  try {
    int x = 0;
    if (!CursorX(f, x)) return;
    const auto y1 = static_cast<long long>(std::nearbyint(f.Series1.YValue(CursorChannel)));
    const auto y2 = static_cast<long long>(std::nearbyint(f.Series2.YValue(CursorChannel)));
    f.Label1.SetCaption("Канал " + std::to_string(CursorChannel) + " Значения (+)" + std::to_string(y1) + ", (-)" +
                        std::to_string(y2));
  } catch (...) {
  }
}

}  // namespace

DecayView& WindowDecayView() {
  static WindowView view;
  return view;
}

TSpectr_frm::TSpectr_frm()
    : ui::Form("Spectr_frm"),
      Panel1(Make<ui::Panel>("Panel1")),
      Chart1(Panel1.Make<ui::Chart>("Chart1")),
      Series1(Chart1.Make<ui::LineSeries>("Series1")),
      Series2(Chart1.Make<ui::LineSeries>("Series2")),
      Panel2(Make<ui::Panel>("Panel2")),
      Label1(Panel2.Make<ui::Label>("Label1")),
      SpeedButton7(Panel2.Make<ui::SpeedButton>("SpeedButton7")),
      SpeedButton8(Panel2.Make<ui::SpeedButton>("SpeedButton8")),
      SpeedButton9(Panel2.Make<ui::SpeedButton>("SpeedButton9")),
      Label2(Panel2.Make<ui::Label>("Label2")),
      ProgressBar1(Panel2.Make<ui::ProgressBar>("ProgressBar1")),
      Panel3(Make<ui::Panel>("Panel3")),
      Label5(Panel3.Make<ui::Label>("Label5")),
      Label4(Panel3.Make<ui::Label>("Label4")),
      Label3(Panel3.Make<ui::Label>("Label3")) {
  SetCaption("Спады ВП");
  // Only the host closes it: no border icons, so no close box.
  SetBorderStyle(ui::BorderStyle::ToolWindow);
  SetBorderIcons(0);
  SetFormStyle(ui::FormStyle::StayOnTop);
  SetLeft(429);
  SetTop(188);
  SetClientSize(494, 350);

  Panel1.SetBounds(0, 0, 493, 257);
  Chart1.SetBounds(0, 0, 493, 257);
  Chart1.SetAlign(ui::Align::Client);
  Chart1.SetView3D(false);
  Chart1.SetTitleVisible(false);
  Chart1.SetLegendVisible(true);
  Chart1.SetLegendAlignment(ui::LegendAlign::Bottom);
  Chart1.BottomAxis().SetMinMax(0, 511);
  Chart1.LeftAxis().SetMinMax(0, 217);
  Line(Series1, "Положительный", ui::clRed);
  Line(Series2, "Отрицательный", ui::clGreen);
  Chart1.OnMouseDown = [this](ui::Component& s, ui::MouseButton b, unsigned sh, int x, int y) {
    Chart1MouseDown(s, b, sh, x, y);
  };
  Chart1.OnAfterDraw = [this](ui::Component& s) { Chart1AfterDraw(s); };

  Panel2.SetBounds(0, 257, 493, 48);
  BoldLabel(Label1, 6, 6);
  YButton(SpeedButton7, 250, 20, "Увеличить по Y", "ZoomInY");
  YButton(SpeedButton8, 273, 21, "Уменьшить по Y", "ZoomOutY");
  YButton(SpeedButton9, 297, 20, "Отменить масштабирование", "ResetY");
  SpeedButton7.OnClick = [this](ui::Component& s) { SpeedButton7Click(s); };
  SpeedButton8.OnClick = [this](ui::Component& s) { SpeedButton8Click(s); };
  SpeedButton9.OnClick = [this](ui::Component& s) { SpeedButton9Click(s); };
  BoldLabel(Label2, 328, 1, "Время накопления");
  ProgressBar1.SetBounds(328, 19, 150, 16);
  ProgressBar1.SetRange(0, 80);

  Panel3.SetBounds(0, 305, 493, 46);
  BoldLabel(Label5, 8, 8);
  BoldLabel(Label4, 8, 24);
  BoldLabel(Label3, 341, 16);

  FormCreate(*this);
}

void TSpectr_frm::FormCreate(ui::Component&) {
  for (int i = 0; i < TDecayPacket::Points; ++i) {
    Series1.AddXY(i, 0);
    Series2.AddXY(i, 0);
  }
}

void TSpectr_frm::ShowPacket(const TDecayPacket& packet) {
  for (int i = 0; i < TDecayPacket::Points; ++i) {
    Series1.SetYValue(i, packet.Positive(i));
    Series2.SetYValue(i, packet.Negative(i));
  }
  if (!AutoscaleDone) {
    SpeedButton9Click(SpeedButton9);
    AutoscaleDone = true;
  }
  Label4.SetCaption("Квитанция: " + HexUpper(packet.Receipt()));
  Label5.SetCaption("Ток: " + std::to_string(packet.Current()) + " Напряжение1: " + std::to_string(packet.Voltage1()) +
                    " Напряжение2: " + std::to_string(packet.Voltage2()));
  switch (packet.RxStatus()) {
    case 0: Label3.SetCaption(""); break;
    case 1: Label3.SetCaption("Нет ответа!"); break;
    case 2: Label3.SetCaption("Ответ не полный!"); break;
    case 3: Label3.SetCaption("Ошибка приема!"); break;
    default: break;  // unknown status: the last one stays on view
  }
  WriteCursorReadout(*this);
  Chart1.Repaint();
}

void TSpectr_frm::SetAccumTime(int32_t AccumTime) { ProgressBar1.SetPosition(AccumTime); }

void TSpectr_frm::Chart1MouseDown(ui::Component&, ui::MouseButton Button, unsigned, int X, int Y) {
  if (Button != ui::MouseButton::Left) return;
  const ui::Rect r = Chart1.ChartRect();
  if (X < r.Left || X >= r.Right || Y < r.Top || Y >= r.Bottom) return;
  const double v = Series1.XScreenToValue(X);
  if (!(v > -1.0 && v < TDecayPacket::Points)) return;
  CursorChannel = static_cast<int32_t>(v);  // toward zero
  WriteCursorReadout(*this);
  Chart1.Repaint();
}

void TSpectr_frm::Chart1AfterDraw(ui::Component&) {
  try {
    int x = 0;
    if (!CursorX(*this, x)) return;
    const ui::Rect r = Chart1.ChartRect();
    ui::Canvas& canvas = Chart1.Canvas();
    canvas.MoveTo(x, r.Top);
    canvas.LineTo(x, r.Bottom);
  } catch (...) {
    // A cursor that cannot be drawn is left out of this paint.
  }
}

void TSpectr_frm::SpeedButton7Click(ui::Component&) {
  ui::Axis& axis = Chart1.LeftAxis();
  const double min = axis.Minimum(), max = axis.Maximum();
  const double a = max - 20, b = min + 20;
  if (a >= b) {
    // Shrink by 20 at each end, but never move a bound across 0.
    if (b <= 0) axis.SetMinimum(b);
    if (a >= 0) axis.SetMaximum(a);
  } else {
    const double d = static_cast<float>((max - min) / 4);
    axis.SetMinimum(min + d);
    axis.SetMaximum(max - d);
  }
  Chart1.Repaint();
}

void TSpectr_frm::SpeedButton8Click(ui::Component&) {
  ui::Axis& axis = Chart1.LeftAxis();
  const double min = axis.Minimum(), max = axis.Maximum();
  axis.SetMinimum(min - 20);
  axis.SetMaximum(max + 20);
  Chart1.Repaint();
}

void TSpectr_frm::SpeedButton9Click(ui::Component&) {
  const double lowest = std::min(Series1.MinYValue(), Series2.MinYValue());
  const double b = std::max({std::fabs(lowest), Series1.MaxYValue(), Series2.MaxYValue()});
  // Both bounds at once: the old range may lie wholly outside the new one.
  Chart1.LeftAxis().SetMinMax(-b, b);
  Chart1.Repaint();
}
