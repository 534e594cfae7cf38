// The decay window as the host and the operator reach it: packets and state
// through SHOWPARAM, clicks and buttons through the widget layer.
#include <gtest/gtest.h>

#include <climits>

#include "OmbrixHost.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"

namespace {

// Binds the form's controls by their design names at construction, so a Window is built only after
// host.Open() has made the form, and each Find must succeed; its references dangle once spClose
// destroys the form.
struct Window {
  ui::Form* form = OmbrixHost::Window();
  ui::Chart& chart = *form->Find<ui::Chart>("Chart1");
  ui::LineSeries& pos = *form->Find<ui::LineSeries>("Series1");
  ui::LineSeries& neg = *form->Find<ui::LineSeries>("Series2");
  ui::Label& cursor = *form->Find<ui::Label>("Label1");
  ui::Label& status = *form->Find<ui::Label>("Label3");
  ui::Label& receipt = *form->Find<ui::Label>("Label4");
  ui::Label& values = *form->Find<ui::Label>("Label5");
  ui::ProgressBar& bar = *form->Find<ui::ProgressBar>("ProgressBar1");
  ui::SpeedButton& zoomIn = *form->Find<ui::SpeedButton>("SpeedButton7");
  ui::SpeedButton& zoomOut = *form->Find<ui::SpeedButton>("SpeedButton8");
  ui::SpeedButton& reset = *form->Find<ui::SpeedButton>("SpeedButton9");

  double Min() const { return chart.LeftAxis().Minimum(); }
  double Max() const { return chart.LeftAxis().Maximum(); }
  // What the chart's next paint draws after its series (which are clipped
  // to the plot): the cursor.
  std::vector<ui::headless::CanvasLine> CursorLines() {
    // Runs pending work first so the chart's repaint, and with it the canvas, reflects the latest
    // clicks and packets.
    ui::headless::ProcessPending();
    std::vector<ui::headless::CanvasLine> v;
    for (const auto& l : ui::headless::CanvasOf(chart).Lines()) {
      // Each clipped line is series drawing, so clearing on it leaves only the unclipped lines
      // drawn after the last series; an empty result means no cursor.
      if (l.Clip) v.clear();
      else v.push_back(l);
    }
    return v;
  }
};

TEST(OmbrixWindow, AsDesigned) {
  OmbrixHost host;
  host.Open();
  // ASSERT stops the test here, before Window's constructor dereferences Find results on a form
  // that was never made.
  ASSERT_NE(OmbrixHost::Window(), nullptr);
  Window w;
  ui::Form& f = *w.form;
  EXPECT_TRUE(f.Showing());
  EXPECT_FALSE(f.Modal());
  EXPECT_EQ(f.Caption(), "Спады ВП");
  EXPECT_EQ(f.GetBorderStyle(), ui::BorderStyle::ToolWindow);
  EXPECT_EQ(f.BorderIcons(), 0u);
  EXPECT_FALSE(f.HasCloseBox());
  EXPECT_TRUE(f.StayOnTop());
  EXPECT_EQ(f.Left(), 429);
  EXPECT_EQ(f.Top(), 188);
  EXPECT_EQ(f.ClientWidth(), 494);
  EXPECT_EQ(f.ClientHeight(), 350);

  struct Place {
    const char* name;
    ui::Rect bounds;
  };
  const Place places[] = {
      {"Chart1", {0, 0, 493, 257}},          {"SpeedButton7", {250, 9, 270, 29}},
      {"SpeedButton8", {273, 9, 294, 29}},   {"SpeedButton9", {297, 9, 317, 29}},
      {"ProgressBar1", {328, 19, 478, 35}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    // ASSERT_NE returns from the whole test on a missing control, so BoundsRect is never read
    // through null; the trace names the control in any failure.
    auto* c = f.Find<ui::Control>(p.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->BoundsRect(), p.bounds);
  }
  struct LabelRow {
    const char* name;
    int left, top;
    const char* caption;
  };
  const LabelRow labels[] = {{"Label1", 6, 6, ""},   {"Label2", 328, 1, "Время накопления"},
                             {"Label5", 8, 8, ""},   {"Label4", 8, 24, ""},
                             {"Label3", 341, 16, ""}};
  for (const LabelRow& l : labels) {
    SCOPED_TRACE(l.name);
    auto* label = f.Find<ui::Label>(l.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Left(), l.left);
    EXPECT_EQ(label->Top(), l.top);
    EXPECT_EQ(label->Caption(), l.caption);
    EXPECT_TRUE(label->Font().Bold());
  }
  // Left and Top are relative to the parent, so these two checks pin which container each label
  // pair shares.
  EXPECT_EQ(f.Find<ui::Label>("Label1")->Parent(), f.Find<ui::Label>("Label2")->Parent());
  EXPECT_EQ(f.Find<ui::Label>("Label3")->Parent(), f.Find<ui::Label>("Label5")->Parent());
  const std::pair<ui::SpeedButton*, const char*> hints[] = {
      {&w.zoomIn, "Увеличить по Y"}, {&w.zoomOut, "Уменьшить по Y"}, {&w.reset, "Отменить масштабирование"}};
  for (const auto& [b, hint] : hints) {
    EXPECT_EQ(b->Hint(), hint);
    EXPECT_TRUE(b->ShowHint());
    EXPECT_EQ(b->NumGlyphs(), 2);
  }
  EXPECT_EQ(w.bar.Min(), 0);
  EXPECT_EQ(w.bar.Max(), 80);

  EXPECT_FALSE(w.chart.View3D());
  EXPECT_FALSE(w.chart.Title().Visible);
  EXPECT_TRUE(w.chart.Legend().Visible);
  EXPECT_EQ(w.chart.Legend().Alignment, ui::LegendAlign::Bottom);
  // A fixed left axis: its 0..217 start holds until a first packet or a button changes it, as the
  // later tests check.
  EXPECT_FALSE(w.chart.LeftAxis().Automatic());
  EXPECT_EQ(w.chart.BottomAxis().Minimum(), 0);
  EXPECT_EQ(w.chart.BottomAxis().Maximum(), 511);
  EXPECT_EQ(w.Min(), 0);
  EXPECT_EQ(w.Max(), 217);
  EXPECT_EQ(w.pos.Title(), "Положительный");
  EXPECT_EQ(w.neg.Title(), "Отрицательный");
  EXPECT_EQ(w.pos.SeriesColor(), ui::clRed);
  EXPECT_EQ(w.neg.SeriesColor(), ui::clGreen);
  for (ui::LineSeries* s : {&w.pos, &w.neg}) {
    EXPECT_FALSE(s->MarksVisible());
    EXPECT_FALSE(s->PointerVisible());
    // Each series starts with 512 zero points whose X is the channel index, matching the 0..511
    // bottom axis; a cursor picked before any packet reads these zeros.
    ASSERT_EQ(s->Count(), 512);
    for (int i = 0; i < 512; ++i) {
      EXPECT_EQ(s->XValue(i), i);
      EXPECT_EQ(s->YValue(i), 0);
    }
  }

  // spClose destroys the form; with no window left, a second spClose does nothing and returns -1.
  host.Call(spClose);
  EXPECT_EQ(OmbrixHost::Window(), nullptr);
  EXPECT_EQ(host.Call(spClose), -1);
}

TEST(OmbrixWindow, PacketShowsCurvesAndLabels) {
  OmbrixHost host;
  host.Open();
  Window w;
  Packet p;
  for (int i = 0; i < 512; ++i) {
    // Only the low 16 bits of each curve word reach the chart, read as signed; the high half is
    // never shown. For i = 0 the positive slot holds 0xDEAD0000 | 45536, shown as -20000.
    p.Positive(i, 0xDEAD0000u | static_cast<uint16_t>(i * 97 - 20000));
    p.Negative(i, 0x0000BEEFu << 16 | static_cast<uint16_t>(15000 - i * 61));
  }
  // Current and both voltages are also read as the signed low half: 0xFFFF gives -1, 0x7FFF gives
  // 32767, 0x8000 gives -32768; RxStatus 0 leaves the status empty.
  p.Receipt(427).Current(0xABCDFFFFu).Voltage1(0x00017FFFu).Voltage2(0x12348000u).RxStatus(0);
  host.Send(p, 0);
  for (int i = 0; i < 512; ++i) {
    ASSERT_EQ(w.pos.YValue(i), static_cast<int16_t>(i * 97 - 20000)) << i;
    ASSERT_EQ(w.neg.YValue(i), static_cast<int16_t>(15000 - i * 61)) << i;
  }
  // The receipt is shown in upper-case hex padded to at least four digits: 427 is 0x1AB, shown as
  // 01AB.
  EXPECT_EQ(w.receipt.Caption(), "Квитанция: 01AB");
  EXPECT_EQ(w.values.Caption(), "Ток: -1 Напряжение1: 32767 Напряжение2: -32768");
  EXPECT_EQ(w.status.Caption(), "");

  struct Row {
    uint32_t receipt, status;
    const char* receiptText;
    const char* statusText;
  };
  // Rows run in order on one window, so each expected status may rest on the row before: status 4
  // leaves the text from status 2, and 0 clears it; receipts above 0xFFFF print all their digits,
  // as 12345 and FFFFFFFF show.
  const Row rows[] = {
      {0, 1, "Квитанция: 0000", "Нет ответа!"},
      {0x12345, 2, "Квитанция: 12345", "Ответ не полный!"},
      {0xFFFFFFFFu, 4, "Квитанция: FFFFFFFF", "Ответ не полный!"},  // unknown status keeps the last
      {0xabc, 3, "Квитанция: 0ABC", "Ошибка приема!"},
      {1, 0x100000000ull - 1, "Квитанция: 0001", "Ошибка приема!"},
      {2, 0, "Квитанция: 0002", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.receiptText);
    p.Receipt(r.receipt).RxStatus(r.status);
    host.Send(p, 0);
    EXPECT_EQ(w.receipt.Caption(), r.receiptText);
    EXPECT_EQ(w.status.Caption(), r.statusText);
  }
}

// B is the largest magnitude in either curve of the first packet after spOpen: in the last case
// the curves hold -50 and -20 but channel 300 holds 70, so B is 70.
TEST(OmbrixWindow, FirstPacketAfterEachOpenSetsASymmetricRange) {
  struct Case {
    const char* what;
    int16_t pos, neg, peakNeg;  // peakNeg: value of the negative curve at channel 300
    double b;
  };
  const Case cases[] = {
      {"all zero gives 0 to 0", 0, 0, 0, 0},
      {"the lowest value decides", 300, -500, -500, 500},
      {"the positive curve's peak decides", 700, -500, -500, 700},
      {"the negative curve's peak decides", -50, -20, 70, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OmbrixHost host;
    host.Open();
    Window w;
    Packet p;
    p.Curves(c.pos, c.neg).Negative(300, static_cast<uint16_t>(c.peakNeg));
    host.Send(p, 0);
    EXPECT_EQ(w.Min(), -c.b);
    EXPECT_EQ(w.Max(), c.b);
    // Later packets keep the range; the next spOpen re-arms it.
    Packet big;
    big.Curves(2000, -3000);
    host.Send(big, 0);
    EXPECT_EQ(w.Max(), c.b);
    host.Open();
    host.Send(big, 0);
    EXPECT_EQ(w.Min(), -3000);
    EXPECT_EQ(w.Max(), 3000);
  }
}

TEST(OmbrixWindow, YButtons) {
  enum Button { In, Out, Reset };
  struct Case {
    const char* what;
    Button button;
    double min, max;
    double newMin, newMax;
  };
  // The expected quarter is 0.025 rounded to float and widened back, so exact equality pins a zoom
  // that computes the quarter in single precision.
  const double d = static_cast<float>(0.1 / 4);  // a quarter kept in single precision
  // Traces: -100..100 is 200 wide, so 20 comes off each end; 10..45 is 35 wide, under 40, so a
  // quarter, 8.75, comes off each end; 0..217 loses 20 only from the top.
  const Case cases[] = {
      {"in: 20 off each end", In, -100, 100, -80, 80},
      {"in: below 40 halves around the centre", In, -15, 15, -7.5, 7.5},
      {"in: the minimum stays at or below 0", In, 0, 217, 0, 197},
      {"in: the maximum stays at or above 0", In, -217, -0.5, -197, -0.5},
      {"in: a narrow range off 0 halves", In, 10, 45, 18.75, 36.25},
      {"in: the quarter in single precision", In, 0, 0.1, d, 0.1 - d},
      {"out: 20 more at each end", Out, -7.5, 7.5, -27.5, 27.5},
      {"reset: from any range to -B..B", Reset, -200, -150, -10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OmbrixHost host;
    host.Open();
    Window w;
    Packet p;
    // This packet fixes B at 10, the range the reset case expects; SetMinMax then places the axis
    // at the case's start.
    p.Curves(10, -4);
    host.Send(p, 0);
    ASSERT_TRUE(w.chart.LeftAxis().SetMinMax(c.min, c.max));
    ui::SpeedButton& b = c.button == In ? w.zoomIn : c.button == Out ? w.zoomOut : w.reset;
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(w.Min(), c.newMin);
    EXPECT_EQ(w.Max(), c.newMax);
  }
}

TEST(OmbrixWindow, CursorPickedWithTheLeftButtonInsideThePlot) {
  struct Case {
    const char* what;
    ui::MouseButton button;
    int x, y;
    int channel;  // -1: no cursor
  };
  // The plot of the 493 by 257 chart: left 34, top 4, right 489, bottom 217.
  const Case cases[] = {
      {"left edge is channel 0", ui::MouseButton::Left, 34, 100, 0},
      {"top edge counts", ui::MouseButton::Left, 100, 4, 74},
      {"last pixel inside", ui::MouseButton::Left, 488, 216, 509},
      {"right edge is outside", ui::MouseButton::Left, 489, 100, -1},
      {"bottom edge is outside", ui::MouseButton::Left, 100, 217, -1},
      {"left of the plot", ui::MouseButton::Left, 33, 100, -1},
      {"right button", ui::MouseButton::Right, 100, 100, -1},
      {"middle button", ui::MouseButton::Middle, 100, 100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OmbrixHost host;
    host.Open();
    Window w;
    // The pixel cases hold only for this plot rectangle, so a layout change fails here first.
    ASSERT_EQ(w.chart.ChartRect(), (ui::Rect{34, 4, 489, 217}));
    Packet p;
    // Positive values are channel + 1000 and negative values -channel, so the caption's numbers
    // tell which channel was read.
    for (int i = 0; i < 512; ++i) p.Positive(i, static_cast<uint16_t>(i + 1000)).Negative(i, static_cast<uint16_t>(-i));
    host.Send(p, 0);
    w.chart.Click(c.x, c.y, c.button);
    auto lines = w.CursorLines();
    if (c.channel < 0) {
      EXPECT_EQ(w.cursor.Caption(), "");
      EXPECT_TRUE(lines.empty());
      continue;
    }
    EXPECT_EQ(w.cursor.Caption(), "Канал " + std::to_string(c.channel) + " Значения (+)" +
                                      std::to_string(c.channel + 1000) + ", (-)" + std::to_string(-c.channel));
    const int x = w.pos.CalcXPosValue(c.channel);
    ASSERT_EQ(lines.size(), 1u);
    // The cursor is one black 1-pixel vertical line at the channel's X, spanning the plot from its
    // top 4 to its bottom 217.
    EXPECT_EQ(lines[0], (ui::headless::CanvasLine{x, 4, x, 217, ui::clBlack, 1, {}}));
  }
}

TEST(OmbrixWindow, CursorFollowsNewPacketsUntilTheNextOpen) {
  OmbrixHost host;
  host.Open();
  Window w;
  // A click before any packet reads the preloaded zeros of channel 0.
  w.chart.Click(34, 50);
  EXPECT_EQ(w.cursor.Caption(), "Канал 0 Значения (+)0, (-)0");
  Packet p;
  p.Curves(-12, 34);
  host.Send(p, 0);
  EXPECT_EQ(w.cursor.Caption(), "Канал 0 Значения (+)-12, (-)34");
  EXPECT_EQ(w.CursorLines().size(), 1u);
  // spOpen clears the cursor: no line at the next redraw, the text stays.
  host.Open();
  host.Send(p.Curves(1, 2), 0);
  EXPECT_TRUE(w.CursorLines().empty());
  EXPECT_EQ(w.cursor.Caption(), "Канал 0 Значения (+)-12, (-)34");
}

TEST(OmbrixWindow, AccumulationTimeBar) {
  // Each pair is the sent AccumTime and the expected bar position: values clamp to 0..80 with no
  // wraparound at INT_MAX or INT_MIN.
  const std::pair<int32_t, int> rows[] = {{40, 40}, {0, 0}, {80, 80}, {81, 80}, {-5, 0}, {INT_MAX, 80}, {INT_MIN, 0}};
  OmbrixHost host;
  host.Open();
  Window w;
  for (const auto& [t, shown] : rows) {
    SCOPED_TRACE(t);
    // spDataCycle returns -1 even when it moves the bar.
    EXPECT_EQ(host.Accum(t), -1);
    EXPECT_EQ(w.bar.Position(), shown);
  }
}

}  // namespace
