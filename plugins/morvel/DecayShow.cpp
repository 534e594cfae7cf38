/*
 * Builds and drives the decay window: two charts, 60 points for probe 1 and 59 for probe 2, each
 * with zoom buttons and a log check box, plus five tool command buttons. Every 3 s the timer takes
 * the last closed interval, scales its channel sums to the normalisation frame count, optionally
 * as base-10 logarithms, and fits the axes on the first tick or when a log mode changes. The free
 * functions set up, zoom and fit a chart and relabel its log axis; OpenDecayWindow and
 * CloseDecayWindow create and free frmDecay.
 */
#include "DecayShow.h"

#include "Common.h"
#include "Processing.h"
#include "sys/FormatFloat.h"

namespace morvel {

OwnedWindow<TfrmDecay> frmDecay;

namespace {

// Cleared for every new window, so that its first tick fits both charts.
bool AutoScaled = false;

// One chart point per accumulated channel, matching the sizes of Probe1Acc and Probe2Acc; the
// timer writes exactly this many values by index, so InitDecayChart must have made as many points.
constexpr int kProbe1Points = 60;
constexpr int kProbe2Points = 59;

// Upper limit of the left axis: 5 in log mode (log10 of 100000), 100000 otherwise; zooming and
// fitting both clamp to it.
double LeftAxisCap(bool logMode) { return logMode ? SafeLog10(100000) : 100000.0; }

// Both charts start alike, with a left range of -1 to 681 and a bottom range of 0 to 1; FormCreate
// replaces the bottom range and the first timer tick the left one.
void SetUpChart(ui::Chart& chart, ui::LineSeries& series) {
  chart.SetAlign(ui::Align::Client);
  chart.SetTitleVisible(false);
  chart.SetLegendVisible(false);
  chart.SetView3D(false);
  chart.SetBackWallColor(ui::clWhite);
  chart.SetBackWallTransparent(true);
  chart.LeftAxis().SetMinMax(-1, 681);
  chart.LeftAxis().SetLabelsFormat("##0.##");
  chart.LeftAxis().SetLabelsSize(50);
  chart.BottomAxis().SetMinMax(0, 1);
  series.SetSeriesColor(ui::clRed);
  series.SetPointerVisible(false);
  series.SetMarksVisible(false);
  series.SetTitle("Положительный");
}

void SetUpScaleButtons(ui::SpeedButton& demote, ui::SpeedButton& promote, ui::SpeedButton& restore) {
  demote.SetGlyph("zoom_in_y");
  demote.SetHint("Увеличить по Y");
  promote.SetGlyph("zoom_out_y");
  promote.SetHint("Уменьшить по Y");
  restore.SetGlyph("zoom_fit_y");
  restore.SetHint("Отменить масштабирование");
  for (ui::SpeedButton* b : {&demote, &promote, &restore}) b->SetShowHint(true);
}

// Lays out one chart's controls inside the 88-pixel panelAmp: three 25-pixel buttons side by side
// at x 4, 31 and 58, and the log box 28 pixels below them.
void PlaceScaleControls(int top, ui::SpeedButton& demote, ui::SpeedButton& promote, ui::SpeedButton& restore,
                        ui::CheckBox& log) {
  demote.SetBounds(4, top, 25, 25);
  promote.SetBounds(31, top, 25, 25);
  restore.SetBounds(58, top, 25, 25);
  log.SetBounds(4, top + 28, 82, 17);
}

// One chart's points from the last closed interval's sums, scaled and, in
// log mode, as powers of ten.
void ShowSums(ui::LineSeries& series, const TIntervalRecord& interval, uint16_t (TIntervalRecord::*sum)(size_t) const,
              int count, long double factor, bool logMode) {
  for (int i = 0; i < count; ++i) {
    // The member pointer picks Probe1Sum or Probe2Sum; a zero sum in log mode becomes -1 through
    // SafeLog10, which is the left axis's lower bound.
    auto v = static_cast<double>(factor * (interval.*sum)(static_cast<size_t>(i)));
    if (logMode) v = SafeLog10(v);
    series.SetYValue(i, v);
  }
}

}  // namespace

// Components are made through the Make of the form, panel or chart that holds them, so the
// initialiser order follows the containment; handlers are bound after layout, and FormCreate runs
// last because it resizes the chart panels and fills both series.
TfrmDecay::TfrmDecay()
    : ui::Form("frmDecay"),
      panelControl(Make<ui::Panel>("panelControl")),
      panelShow(Make<ui::Panel>("panelShow")),
      panelAmp(panelShow.Make<ui::Panel>("panelAmp")),
      panelChart(panelShow.Make<ui::Panel>("panelChart")),
      panelChart1(panelChart.Make<ui::Panel>("panelChart1")),
      panelChart2(panelChart.Make<ui::Panel>("panelChart2")),
      chartSpectrum1(panelChart1.Make<ui::Chart>("chartSpectrum1")),
      chartSpectrum2(panelChart2.Make<ui::Chart>("chartSpectrum2")),
      Series1(chartSpectrum1.Make<ui::LineSeries>("Series1")),
      LineSeries1(chartSpectrum2.Make<ui::LineSeries>("LineSeries1")),
      sbDemoteScale1(panelAmp.Make<ui::SpeedButton>("sbDemoteScale1")),
      sbPromoteScale1(panelAmp.Make<ui::SpeedButton>("sbPromoteScale1")),
      sbRestoreScale1(panelAmp.Make<ui::SpeedButton>("sbRestoreScale1")),
      cbChart1Log(panelAmp.Make<ui::CheckBox>("cbChart1Log", "Логарифм 1")),
      sbDemoteScale2(panelAmp.Make<ui::SpeedButton>("sbDemoteScale2")),
      sbPromoteScale2(panelAmp.Make<ui::SpeedButton>("sbPromoteScale2")),
      sbRestoreScale2(panelAmp.Make<ui::SpeedButton>("sbRestoreScale2")),
      cbChart2Log(panelAmp.Make<ui::CheckBox>("cbChart2Log", "Логарифм 2")),
      btnCmdTestNoFlash(panelControl.Make<ui::Button>("btnCmdTestNoFlash", "Тест без вспышки")),
      btnCmdTestWithFlash(panelControl.Make<ui::Button>("btnCmdTestWithFlash", "Тест со вспышкой")),
      btnCmdWorkNoFlash(panelControl.Make<ui::Button>("btnCmdWorkNoFlash", "Работа без вспышки")),
      btnCmdWorkWithFlash(panelControl.Make<ui::Button>("btnCmdWorkWithFlash", "Работа со вспышкой")),
      btnCmdCalibration(panelControl.Make<ui::Button>("btnCmdCalibration", "Калибровка")),
      lblFlashes(panelControl.Make<ui::Label>("lblFlashes")),
      lblCRC(panelControl.Make<ui::Label>("lblCRC")),
      timerShow(Make<ui::Timer>("timerShow", 3000u)) {
  SetCaption("Спады по зондам");
  SetBorderStyle(ui::BorderStyle::Sizeable);
  SetBorderIcons(0);
  SetFormStyle(ui::FormStyle::StayOnTop);
  SetPosition(ui::Position::DesktopCenter);
  SetClientSize(533, 429);

  panelControl.SetHeight(65);
  panelControl.SetAlign(ui::Align::Bottom);
  panelShow.SetAlign(ui::Align::Client);
  panelAmp.SetWidth(88);
  panelAmp.SetAlign(ui::Align::Right);
  panelChart.SetAlign(ui::Align::Client);

  SetUpChart(chartSpectrum1, Series1);
  SetUpChart(chartSpectrum2, LineSeries1);

  SetUpScaleButtons(sbDemoteScale1, sbPromoteScale1, sbRestoreScale1);
  SetUpScaleButtons(sbDemoteScale2, sbPromoteScale2, sbRestoreScale2);
  cbChart1Log.Font().SetBold(true);
  PlaceScaleControls(4, sbDemoteScale1, sbPromoteScale1, sbRestoreScale1, cbChart1Log);
  // The second chart's controls stay at the panel's bottom.
  auto placeLower = [this](ui::Component&) {
    PlaceScaleControls(panelAmp.Height() - 52, sbDemoteScale2, sbPromoteScale2, sbRestoreScale2, cbChart2Log);
  };
  placeLower(panelAmp);
  panelAmp.OnResize = placeLower;

  // Each command as wide as its caption needs (the "Работа ..." ones take
  // 106 pixels in MS Sans Serif 8 pt) with some 5 pixels a side; the five
  // fill the 533-pixel client width, 4 pixels apart.
  const struct {
    ui::Button& button;
    int width;
  } commands[] = {{btnCmdTestNoFlash, 104},
                  {btnCmdTestWithFlash, 104},
                  {btnCmdWorkNoFlash, 116},
                  {btnCmdWorkWithFlash, 116},
                  {btnCmdCalibration, 69}};
  // Traced: the buttons span 4-108, 112-216, 220-336, 340-456 and 460-529, leaving 4 pixels at the
  // right edge; tab order follows the same left-to-right sequence.
  int order = 0, left = 4;
  for (const auto& c : commands) {
    c.button.SetBounds(left, 6, c.width, 25);
    c.button.SetTabOrder(order++);
    left += c.width + 4;
  }
  lblFlashes.SetBounds(8, 40, 200, 16);
  lblCRC.SetBounds(264, 40, 200, 16);

  panelChart.OnResize = [this](ui::Component& s) { panelChartResize(s); };
  OnCloseQuery = [this](ui::Component& s, bool& c) { FormCloseQuery(s, c); };
  sbDemoteScale1.OnClick = [this](ui::Component& s) { sbDemoteScale1Click(s); };
  sbPromoteScale1.OnClick = [this](ui::Component& s) { sbPromoteScale1Click(s); };
  sbDemoteScale2.OnClick = [this](ui::Component& s) { sbDemoteScale2Click(s); };
  sbPromoteScale2.OnClick = [this](ui::Component& s) { sbPromoteScale2Click(s); };
  chartSpectrum1.OnGetAxisLabel = [this](ui::Axis& a, ui::LineSeries* s, int i, std::string& t) {
    chartSpectrum1GetAxisLabel(a, s, i, t);
  };
  chartSpectrum2.OnGetAxisLabel = [this](ui::Axis& a, ui::LineSeries* s, int i, std::string& t) {
    chartSpectrum2GetAxisLabel(a, s, i, t);
  };
  sbRestoreScale1.OnClick = [this](ui::Component& s) { sbRestoreScale1Click(s); };
  sbRestoreScale2.OnClick = [this](ui::Component& s) { sbRestoreScale2Click(s); };
  btnCmdTestNoFlash.OnClick = [this](ui::Component& s) { btnCmdTestNoFlashClick(s); };
  btnCmdTestWithFlash.OnClick = [this](ui::Component& s) { btnCmdTestWithFlashClick(s); };
  btnCmdWorkNoFlash.OnClick = [this](ui::Component& s) { btnCmdWorkNoFlashClick(s); };
  btnCmdWorkWithFlash.OnClick = [this](ui::Component& s) { btnCmdWorkWithFlashClick(s); };
  btnCmdCalibration.OnClick = [this](ui::Component& s) { btnCmdCalibrationClick(s); };
  timerShow.OnTimer = [this](ui::Component& s) { timerShowTimer(s); };

  FormCreate(*this);
}

// The upper chart takes the lower half of an odd pixel's split away.
void TfrmDecay::panelChartResize(ui::Component&) {
  const int H = panelChart.Height();
  // For a height of 301 this gives 150 pixels to the upper chart and 151 to the lower.
  const int h = static_cast<int>(H / 2.0);
  const int W = panelChart.Width();
  panelChart1.SetBounds(0, 0, W, h);
  panelChart2.SetBounds(0, h, W, H - h);
}

// Prepares the zero-valued points the timer later overwrites by index, and clears AutoScaled so
// the next tick fits both charts.
void TfrmDecay::FormCreate(ui::Component& Sender) {
  panelChartResize(Sender);
  InitDecayChart(chartSpectrum1, kProbe1Points);
  InitDecayChart(chartSpectrum2, kProbe2Points);
  AutoScaled = false;
}

// Only the host closes this window, through spClose.
void TfrmDecay::FormCloseQuery(ui::Component&, bool& CanClose) { CanClose = false; }

// Direction 0 zooms in and 1 zooms out, each against the cap for the box's current state rather
// than LogScale1 or LogScale2.
void TfrmDecay::sbDemoteScale1Click(ui::Component&) { ScaleLeftAxis(chartSpectrum1, 0, cbChart1Log.Checked()); }
void TfrmDecay::sbPromoteScale1Click(ui::Component&) { ScaleLeftAxis(chartSpectrum1, 1, cbChart1Log.Checked()); }
void TfrmDecay::sbDemoteScale2Click(ui::Component&) { ScaleLeftAxis(chartSpectrum2, 0, cbChart2Log.Checked()); }
void TfrmDecay::sbPromoteScale2Click(ui::Component&) { ScaleLeftAxis(chartSpectrum2, 1, cbChart2Log.Checked()); }

// Uses LogScale1, which only the timer copies from the box, so a changed box alters the labels
// from the next tick on.
void TfrmDecay::chartSpectrum1GetAxisLabel(ui::Axis& Sender, ui::LineSeries*, int, std::string& LabelText) {
  LogAxisLabel(Sender, LabelText, LogScale1, chartSpectrum1);
}

void TfrmDecay::chartSpectrum2GetAxisLabel(ui::Axis& Sender, ui::LineSeries*, int, std::string& LabelText) {
  LogAxisLabel(Sender, LabelText, LogScale2, chartSpectrum2);
}

void TfrmDecay::sbRestoreScale1Click(ui::Component&) { AutoScaleChart(chartSpectrum1, kProbe1Points, LogScale1); }
void TfrmDecay::sbRestoreScale2Click(ui::Component&) { AutoScaleChart(chartSpectrum2, kProbe2Points, LogScale2); }

void TfrmDecay::btnCmdTestNoFlashClick(ui::Component&) { SendToolCommand(0); }
void TfrmDecay::btnCmdTestWithFlashClick(ui::Component&) { SendToolCommand(1); }
void TfrmDecay::btnCmdWorkNoFlashClick(ui::Component&) { SendToolCommand(2); }
void TfrmDecay::btnCmdWorkWithFlashClick(ui::Component&) { SendToolCommand(3); }
void TfrmDecay::btnCmdCalibrationClick(ui::Component&) { SendToolCommand(4); }

void TfrmDecay::timerShowTimer(ui::Component&) {
  // The previous modes are kept so that a switch between linear and log values, whose ranges
  // differ widely, refits that chart below.
  const bool oldLog1 = LogScale1, oldLog2 = LogScale2;
  LogScale1 = cbChart1Log.Checked();
  LogScale2 = cbChart2Log.Checked();

  // Normalised to NormFrameCount frames; before the first close all sums
  // are 0 and the factor stays 1.
  const ShownInterval shown = TakeShownInterval();
  const TIntervalRecord& interval = shown.Record;
  const uint16_t flashes = interval.FlashCount();
  const int frames = flashes / 4;
  // Example: 40 flashes make 10 frames, and with NormFrameCount 25 every sum is multiplied by 2.5;
  // fewer than 4 flashes give 0 frames, so the factor stays 1 instead of dividing by zero.
  const long double factor = frames != 0 ? static_cast<long double>(shown.NormFrameCount) / frames : 1.0L;
  ShowSums(Series1, interval, &TIntervalRecord::Probe1Sum, kProbe1Points, factor, LogScale1);
  ShowSums(LineSeries1, interval, &TIntervalRecord::Probe2Sum, kProbe2Points, factor, LogScale2);

  lblFlashes.SetCaption("Вспышек на 10 см = " + std::to_string(flashes));
  lblCRC.SetCaption("Ошибок CRC на 10 см = " + std::to_string(interval.ChecksumErrors()));

  if (LogScale1 != oldLog1) AutoScaleChart(chartSpectrum1, kProbe1Points, LogScale1);
  if (LogScale2 != oldLog2) AutoScaleChart(chartSpectrum2, kProbe2Points, LogScale2);
  // AutoScaleChart sets AutoScaled, so this runs only while no fit has happened since FormCreate,
  // whether by a tick, a mode switch or a restore button.
  if (!AutoScaled) {
    AutoScaleChart(chartSpectrum1, kProbe1Points, LogScale1);
    AutoScaleChart(chartSpectrum2, kProbe2Points, LogScale2);
  }
  chartSpectrum1.Repaint();
  chartSpectrum2.Repaint();
}

// Points sit at x 0 to n-1 with y 0, so for probe 1 the bottom axis ends at 59.
void InitDecayChart(ui::Chart& chart, int32_t n) {
  ui::LineSeries& series = chart.Series(0);
  series.Clear();
  for (int32_t i = 0; i < n; ++i) series.AddXY(i, 0, "", series.SeriesColor());
  chart.BottomAxis().SetMaximum(n - 1);
}

// The maximum is first raised to at least 1, so a zoom never starts from 0: 300 becomes 200 or
// 450, and in log mode 4 zoomed out becomes 6, clamped to 5. When the axis rejects the new
// maximum, m is set instead.
void ScaleLeftAxis(ui::Chart& chart, int direction, bool logMode) {
  ui::Axis& axis = chart.LeftAxis();
  double m = axis.Maximum();
  if (m < 1) m = 1;
  double a = direction == 0 ? m * 2 / 3 : m * 1.5;
  const double cap = LeftAxisCap(logMode);
  if (a >= cap) a = cap;
  if (!axis.SetMaximum(a)) axis.SetMaximum(m);
}

// Marks that a fit has happened, so the timer stops fitting on its own. The maximum is clamped
// between 1 and the cap, e.g. 250000 in linear mode shows as 100000 and all-zero data as 1; the
// lower bound -1 keeps zero values and SafeLog10's -1 on the chart.
void AutoScaleChart(ui::Chart& chart, int32_t n, bool logMode) {
  AutoScaled = true;
  double M = chart.Series(0).MaxYValue();
  const double cap = LeftAxisCap(logMode);
  if (M >= cap) M = cap;
  if (M <= 1) M = 1;
  chart.LeftAxis().SetMinMax(-1, M);
  chart.BottomAxis().SetMinMax(0, n - 1);
  chart.Repaint();
}

void LogAxisLabel(ui::Axis& axis, std::string& labelText, bool logMode, ui::Chart& chart) {
  // Only the left axis, and only in log mode, is relabelled: its value 2 shows as 100.0, and any
  // negative value as 0.0.
  if (&axis != &chart.LeftAxis() || !logMode) return;
  double x = 0;
  if (!sys::TryStrToFloat(labelText, x)) return;  // not one of the chart's numbers: keep it
  labelText = x >= 0 ? sys::FormatFloat("0.0", SafePower10(x)) : "0.0";
}

// Does nothing while a window exists, so this function makes at most one decay window at a time.
void OpenDecayWindow() {
  if (frmDecay != nullptr) return;
  TfrmDecay& window = frmDecay.Ensure();
  window.Show();
  window.Repaint();
}

void CloseDecayWindow() {
  if (frmDecay == nullptr) return;
  // The guard is taken before Close, so the window is freed when the function returns even though
  // FormCloseQuery refuses the close.
  const auto freeWindow = frmDecay.FreeAtScopeEnd();
  frmDecay->Close();
}

}  // namespace morvel
