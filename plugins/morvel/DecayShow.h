#pragma once
// The decay window of the two probes: the last closed interval's channel
// sums, normalised to the frame count, redrawn every 3 s; Y scaling, log
// display and the five tool command buttons.
#include <cstdint>
#include <string>

#include "OwnedWindow.h"
#include "ui/Axis.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Series.h"
#include "ui/Timer.h"

namespace morvel {

class TfrmDecay : public ui::Form {
 public:
  TfrmDecay();

  ui::Panel& panelControl;
  ui::Panel& panelShow;
  ui::Panel& panelAmp;
  ui::Panel& panelChart;
  ui::Panel& panelChart1;
  ui::Panel& panelChart2;
  ui::Chart& chartSpectrum1;
  ui::Chart& chartSpectrum2;
  ui::LineSeries& Series1;
  ui::LineSeries& LineSeries1;
  ui::SpeedButton& sbDemoteScale1;
  ui::SpeedButton& sbPromoteScale1;
  ui::SpeedButton& sbRestoreScale1;
  ui::CheckBox& cbChart1Log;
  ui::SpeedButton& sbDemoteScale2;
  ui::SpeedButton& sbPromoteScale2;
  ui::SpeedButton& sbRestoreScale2;
  ui::CheckBox& cbChart2Log;
  ui::Button& btnCmdTestNoFlash;
  ui::Button& btnCmdTestWithFlash;
  ui::Button& btnCmdWorkNoFlash;
  ui::Button& btnCmdWorkWithFlash;
  ui::Button& btnCmdCalibration;
  ui::Label& lblFlashes;
  ui::Label& lblCRC;
  ui::Timer& timerShow;

 private:
  void panelChartResize(ui::Component& Sender);
  void FormCreate(ui::Component& Sender);
  void FormCloseQuery(ui::Component& Sender, bool& CanClose);
  void sbDemoteScale1Click(ui::Component& Sender);
  void sbPromoteScale1Click(ui::Component& Sender);
  void sbDemoteScale2Click(ui::Component& Sender);
  void sbPromoteScale2Click(ui::Component& Sender);
  void chartSpectrum1GetAxisLabel(ui::Axis& Sender, ui::LineSeries* Series, int ValueIndex, std::string& LabelText);
  void chartSpectrum2GetAxisLabel(ui::Axis& Sender, ui::LineSeries* Series, int ValueIndex, std::string& LabelText);
  void sbRestoreScale1Click(ui::Component& Sender);
  void sbRestoreScale2Click(ui::Component& Sender);
  void btnCmdTestNoFlashClick(ui::Component& Sender);
  void btnCmdTestWithFlashClick(ui::Component& Sender);
  void btnCmdWorkNoFlashClick(ui::Component& Sender);
  void btnCmdWorkWithFlashClick(ui::Component& Sender);
  void btnCmdCalibrationClick(ui::Component& Sender);
  void timerShowTimer(ui::Component& Sender);
};

extern OwnedWindow<TfrmDecay> frmDecay;

// Creates and shows the window unless it exists.
void OpenDecayWindow();
// Asks the window to close (it refuses) and frees it.
void CloseDecayWindow();

// The chart's first series as n zero points, the bottom axis over them.
void InitDecayChart(ui::Chart& chart, int32_t n);
// direction 0 zooms in (maximum x 2/3), 1 zooms out (x 1.5), up to the cap
// of the display mode.
void ScaleLeftAxis(ui::Chart& chart, int direction, bool logMode);
// Left axis from -1 to the largest value (1 to the cap), bottom axis over
// the n points; redraws.
void AutoScaleChart(ui::Chart& chart, int32_t n, bool logMode);
// In log mode the chart's left-axis labels show the power of ten.
void LogAxisLabel(ui::Axis& axis, std::string& labelText, bool logMode, ui::Chart& chart);

}  // namespace morvel
