#pragma once
// The gate-curve window: the two probes' gate curves as logarithms of the
// published sums, a click cursor on each chart, the status bar, the
// generator menu (emission mode, launch rate, test view) and its 3 s timer.
// Everything here lives on the user-interface thread; the handlers take
// TarvexLock for the module state they share with the data path.
#include <array>
#include <cstdint>
#include <optional>

#include "ui/Chart.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/Series.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"
#include "ui/Timer.h"

#include "GeneratorState.h"

class TFormPim : public ui::Form {
 public:
  TFormPim();

  ui::StatusBar& StatusBar1;
  ui::StringGrid& StringGrid1;
  ui::Timer& Timer1;
  ui::MainMenu& MainMenu1;
  ui::MenuItem& N1;
  ui::MenuItem& N4;
  ui::MenuItem& N5;
  ui::MenuItem& N2;
  ui::MenuItem& N101;
  ui::MenuItem& N201;
  ui::MenuItem& N6;

  void Timer1Timer(ui::Component& Sender);
  void N101Click(ui::Component& Sender);
  void N201Click(ui::Component& Sender);
  void N6Click(ui::Component& Sender);
  void N4Click(ui::Component& Sender);
  void N5Click(ui::Component& Sender);
  void StringGrid1SelectCell(ui::Component& Sender, int ACol, int ARow, bool& CanSelect);

  // The host's opening this window came for. Once the host has closed it
  // (the window itself goes later), its menu and timer change nothing of
  // the module state: that belongs to the next opening. Under TarvexLock.
  std::optional<HostActions::Mark> Opening;
  bool HostKeepsIt() const { return Opening && !Opening->ClosedSince(); }

  // Chart 0 again instead of the test grid, "Тест" unchecked.
  void ShowCharts();
  // Column `index` of the test grid, each word in upper-case hexadecimal
  // with at least four digits.
  void ShowTestColumn(int index, const std::array<uint32_t, 9>& words);
};

// Room for four charts; the window builds two.
inline constexpr int kMaxCharts = 4;
inline constexpr int kGatePoints = 56;

struct TChartCursor {
  bool Visible;
  int32_t X;
  int32_t Y;
};

extern std::array<ui::Chart*, kMaxCharts> GateCharts;
extern std::array<ui::LineSeries*, kMaxCharts> GateSeries;
extern std::array<ui::Label*, kMaxCharts> CursorLabels;
// 255: no chart built; otherwise the index of the last chart built.
extern uint8_t ChartCount;
extern std::array<TChartCursor, kMaxCharts> ChartCursors;

void ChartClick(ui::Component& Sender, ui::MouseButton Button, unsigned Shift, int X, int Y);
void ChartSeriesClick(ui::Component& Sender, ui::LineSeries& Series, int ValueIndex, ui::MouseButton Button,
                      unsigned Shift, int X, int Y);
void ChartBeforeDrawSeries(ui::Component& Sender);
