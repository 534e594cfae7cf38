/*
 * Runs the spectrum window: it builds the gate charts and the click cursor on each one, and
 * redraws them from the module state every three seconds. Each timer tick copies the counters, the
 * status texts and the logarithms of the gate sums while holding TarvexLock, resets the counters,
 * and then shows everything after the lock is released. The menu handlers change F20, but only
 * while the host still keeps this window open. The gate charts, their series, labels and cursors
 * are kept in parallel arrays indexed by the chart's Tag. BuildCharts fills these arrays and
 * FreeCharts empties them; the click and paint handlers look them up by Tag.
 */
#include "uFMorvel.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "HxFunc.h"
#include "sys/FormatFloat.h"
#include "sys/SafeCopy.h"
#include "ui/Dialogs.h"

std::array<ui::Chart*, kMaxCharts> GateCharts{};
std::array<ui::LineSeries*, kMaxCharts> GateSeries{};
std::array<ui::Label*, kMaxCharts> CursorLabels{};
uint8_t ChartCount = 255;
std::array<TChartCursor, kMaxCharts> ChartCursors{};

namespace {

constexpr int kChartHeight = 217;
constexpr int kChartWidth = 455;
constexpr int kLabelSwitchX = 300;
const char* const kChartTitles[kMaxCharts] = {"З(30)", "З(60)", "", ""};
const char* const kEmissionWarning = "Вы уверены что хотите включить генератор нейтронов на ИЗЛУЧЕНИЕ ?";

// Round to nearest, halves to the even neighbour.
double RoundEven(double v) { return std::nearbyint(v); }

// Formats a value with sys::FloatToStrFixed, passing 4 and 1. It is used for the hours panel.
std::string F(double v) { return sys::FloatToStrFixed(v, 4, 1); }

// ln of the low 15 bits; a sum whose low bits are all zero has no logarithm
// and is charted at the bottom like a count of 1.
double GateLog(int32_t s) {
  // Only the low 15 bits are used. For example, 0x8005 gives ln 5 ≈ 1.609, while 0x8000 gives 0.
  const int32_t low = s & 0x7FFF;
  return low == 0 ? 0.0 : std::log(static_cast<double>(low));
}

int32_t KeptWord(size_t index) {
  int32_t v = 0;
  // Reads the 32-bit word at byte offset 4 × index of KeptBlock. If KeptBlock is null, the result
  // is 0.
  if (KeptBlock != nullptr) sys::SafeCopy(&v, static_cast<const unsigned char*>(KeptBlock) + 4 * index, sizeof v);
  return v;
}

ui::Chart* SenderChart(ui::Component& Sender) {
  auto* chart = dynamic_cast<ui::Chart*>(&Sender);
  // Tag is the index into every per-chart array. A sender that is not a chart, or whose Tag is
  // outside 0..kMaxCharts-1, is ignored by every caller.
  if (chart == nullptr || chart->Tag < 0 || chart->Tag >= kMaxCharts) return nullptr;
  return chart;
}

// The label shows the channel under the cursor and its value, so it follows
// every click and every new curve; a cursor beside the points is switched
// off. Never done while the chart paints.
void ShowCursorLabel(size_t t) {
  ui::Label* label = CursorLabels[t];
  ui::LineSeries* series = GateSeries[t];
  if (label == nullptr || series == nullptr) return;
  TChartCursor& cursor = ChartCursors[t];
  if (cursor.Visible) {
    // Channels are numbered as the points' X values, 0 to 55.
    const double channel = RoundEven(series->XScreenToValue(cursor.X));
    // The channel comes from the pixel X rounded to the nearest whole number. A click left of the
    // first point or right of the last one fails this range check.
    if (channel >= 0 && channel < series->Count()) {
      const int p = static_cast<int>(channel);
      // The series holds logarithms, so exp turns the point back into the count it came from. The
      // count is then rounded before being formatted.
      label->SetCaption("Канал: " + std::to_string(p) + "\r\n" + "Значение: " +
                        sys::FormatFloat("0.00", RoundEven(std::exp(series->YValue(p)))));
      // The label is placed beside the cursor on the side that has more room. At X = 120 its left
      // edge is 125; at X = 350 it is 250.
      label->SetLeft(cursor.X < kLabelSwitchX ? cursor.X + 5 : cursor.X - 100);
    } else {
      cursor.Visible = false;
    }
  }
  label->SetVisible(cursor.Visible);
}

void PlaceCursor(ui::Component& Sender, int X, int Y) {
  ui::Chart* chart = SenderChart(Sender);
  if (chart == nullptr) return;
  const auto t = static_cast<size_t>(chart->Tag);
  // A new click replaces the previous cursor on the same chart. The repaint lets
  // ChartBeforeDrawSeries draw the line at the new X.
  ChartCursors[t] = {true, X, Y};
  ShowCursorLabel(t);
  chart->Repaint();
}

// What a tick changes and shows, taken from the module state under
// TarvexLock and shown after it.
struct Tick {
  bool firstMode = false;  // the emission mode was set now
  bool twenty = false;     // ... at 20 Hz
  CommandSend send;
  std::string gk, blocks, errors, hours;
  std::array<std::array<double, kGatePoints>, 2> logs{};  // by chart
};

// Returns nothing when no data is ready or the host has already closed this window, so a late tick
// after closing changes no state. The counters are read and reset under the same lock, so each
// tick shows only what arrived since the previous tick.
std::optional<Tick> TakeTick(const TFormPim& window) {
  const std::lock_guard<std::mutex> lock(TarvexLock);
  if (!DataReady || !window.HostKeepsIt()) return std::nullopt;
  Tick t;
  // When the low byte of F20 is zero, the emission mode has not been set yet. The tick then sets
  // the mode without emission and reads the launch rate from bits 12-14. For example, 0x2000 is
  // treated as 20 Hz and becomes 0x20A8; bits 8-11 are cleared.
  if ((F20 & 0xFF) == 0) {
    t.firstMode = true;
    t.twenty = ((F20 >> 12) & 7) == 2;
    F20 = static_cast<uint16_t>((F20 & 0xF000) | 0xA8);
    // The send is prepared here with the new F20, but it is only carried out in Timer1Timer after
    // the lock has been released.
    t.send = WindowPathSend();
    LastSentWord = F20;
  }
  t.gk = "ГК = " + std::to_string(KeptWord(49995));
  t.blocks = "КС = " + std::to_string(BlocksSinceTick);
  t.errors = "О = " + std::to_string(IndexErrors);
  t.hours = "Нр = " + F(HoursRaw * 0.2275) + " ч";
  IndexErrors = 0;
  BlocksSinceTick = 0;
  // Chart 1 shows the low-byte sums, chart 0 the high-byte sums.
  for (int chart : {1, 0})
    for (int i = 0; i < kGatePoints; ++i) {
      // Chart 1 reads the odd indices 1, 3, … 111, and chart 0 reads the even indices 2, 4, … 112.
      // For i = 0, these are entries 1 and 2.
      int32_t& s = DisplaySums[static_cast<size_t>(chart == 1 ? 1 + 2 * i : 2 + 2 * i)];
      // Sums below 1 are raised to 1 in DisplaySums itself. Such a sum is then charted at 0, the
      // same as a count of 1.
      if (s < 1) s = 1;
      t.logs[static_cast<size_t>(chart)][static_cast<size_t>(i)] = GateLog(s);
    }
  return t;
}

void ChangeF20(const TFormPim& window, uint16_t keep, uint16_t set) {
  const std::lock_guard<std::mutex> lock(TarvexLock);
  // F20 keeps the bits in `keep` and then has `set` ORed in. Once the host has closed the window,
  // the menu changes nothing.
  if (window.HostKeepsIt()) F20 = static_cast<uint16_t>((F20 & keep) | set);
}

}  // namespace

TFormPim::TFormPim()
    : ui::Form("FormPim"),
      StatusBar1(Make<ui::StatusBar>("StatusBar1")),
      StringGrid1(Make<ui::StringGrid>("StringGrid1")),
      Timer1(Make<ui::Timer>("Timer1", 3000)),
      MainMenu1(Make<ui::MainMenu>("MainMenu1")),
      N1(MainMenu1.Add("N1", "Режим работы")),
      N4(N1.Make<ui::MenuItem>("N4", "Работа без излучения")),
      N5(N1.Make<ui::MenuItem>("N5", "Работа с излучением")),
      N2(MainMenu1.Add("N2", "Частота запуска")),
      N101(N2.Make<ui::MenuItem>("N101", "10 Гц")),
      N201(N2.Make<ui::MenuItem>("N201", "20 Гц")),
      N6(MainMenu1.Add("N6", "Тест")) {
  SetCaption("Спектр");
  // Only the host closes it: no border icons, so no close box.
  SetBorderStyle(ui::BorderStyle::ToolWindow);
  // With no border icons there is no close box, so only the host closes this window.
  SetBorderIcons(0);
  SetFormStyle(ui::FormStyle::StayOnTop);
  SetMenu(&MainMenu1);
  SetClientSize(454, 235);
  Font().SetName("MS Sans Serif");
  Font().SetHeight(11);

  StatusBar1.SetAlign(ui::Align::Bottom);
  StatusBar1.SetHeight(19);
  StatusBar1.SetColor(ui::clSkyBlue);
  StatusBar1.AddPanel(64, "ГК = 10000");
  StatusBar1.AddPanel(80);
  StatusBar1.AddPanel(80);
  StatusBar1.AddPanel(40, "O = 32");
  StatusBar1.AddPanel(46, "KC = 32");
  StatusBar1.AddPanel(72);
  StatusBar1.AddPanel(80, "Hp = 10000");

  StringGrid1.SetAlign(ui::Align::Top);
  StringGrid1.SetBounds(0, 0, 454, 217);
  // The test grid has 8 columns and 9 rows, which matches the nine words that ShowTestColumn
  // writes into one column.
  StringGrid1.SetColCount(8);
  StringGrid1.SetRowCount(9);
  StringGrid1.SetFixedCols(0);
  StringGrid1.SetFixedRows(0);
  StringGrid1.SetDefaultColWidth(56);
  StringGrid1.SetDefaultRowHeight(22);
  StringGrid1.Font().SetName("Fixedsys");
  StringGrid1.Font().SetHeight(13);
  StringGrid1.SetOptions(ui::goFixedVertLine | ui::goFixedHorzLine | ui::goVertLine | ui::goHorzLine |
                         ui::goRowSelect);
  StringGrid1.SetScrollBars(ui::ScrollStyle::None);
  StringGrid1.SetVisible(false);
  StringGrid1.SetEnabled(false);
  StringGrid1.OnSelectCell = [this](ui::Component& s, int c, int r, bool& can) { StringGrid1SelectCell(s, c, r, can); };

  Timer1.OnTimer = [this](ui::Component& s) { Timer1Timer(s); };

  N4.SetBitmap("EmissionOff");
  N5.SetBitmap("EmissionOn");
  N201.SetChecked(true);
  N4.OnClick = [this](ui::Component& s) { N4Click(s); };
  N5.OnClick = [this](ui::Component& s) { N5Click(s); };
  N101.OnClick = [this](ui::Component& s) { N101Click(s); };
  N201.OnClick = [this](ui::Component& s) { N201Click(s); };
  N6.OnClick = [this](ui::Component& s) { N6Click(s); };
}

void TFormPim::Timer1Timer(ui::Component&) {
  const std::optional<Tick> t = TakeTick(*this);
  if (!t) return;
  if (t->firstMode) {
    // The rate menu checks follow the mode the tick found, but only on the tick that set the
    // emission mode.
    N201.SetChecked(t->twenty);
    N101.SetChecked(!t->twenty);
  }
  // This runs outside TarvexLock and uses the values that TakeTick captured.
  t->send.Send();
  StatusBar1.SetPanelText(0, t->gk);
  StatusBar1.SetPanelText(4, t->blocks);
  StatusBar1.SetPanelText(3, t->errors);
  StatusBar1.SetPanelText(6, t->hours);
  for (size_t chart : {1, 0})
    if (ui::LineSeries* series = GateSeries[chart])
      for (int i = 0; i < kGatePoints; ++i) series->SetYValue(i, t->logs[chart][static_cast<size_t>(i)]);
  // The curves have just changed, so each visible label is recomputed. This also hides a label
  // whose cursor is now beside the points.
  for (size_t chart = 0; chart < kMaxCharts; ++chart) ShowCursorLabel(chart);
  for (size_t chart : {0, 1})
    if (GateSeries[chart] != nullptr) GateSeries[chart]->Repaint();
}

void TFormPim::N4Click(ui::Component&) {
  N5.SetEnabled(true);
  // Keeps the high byte of F20 and sets the low byte to 0xA8, the value TakeTick also uses when no
  // mode has been set. The rate menu is enabled again.
  ChangeF20(*this, 0xFF00, 0xA8);
  StatusBar1.SetColor(ui::clSkyBlue);
  N2.SetEnabled(true);
}

void TFormPim::N5Click(ui::Component& Sender) {
  // Off the top for the moment, so that the question comes before the window.
  SetFormStyle(ui::FormStyle::Normal);
  if (ui::MessageDlg(kEmissionWarning, ui::MsgType::Warning, {ui::mrYes, ui::mrNo}) == ui::mrYes) {
    N5.SetEnabled(false);
    // With emission on, the low byte becomes 0x90 and the launch-rate menu is locked. Answering No
    // takes the same path as choosing "Работа без излучения".
    ChangeF20(*this, 0xFF00, 0x90);
    StatusBar1.SetColor(ui::clFuchsia);
    N2.SetEnabled(false);
  } else {
    N4Click(Sender);
  }
  SetFormStyle(ui::FormStyle::StayOnTop);
}

void TFormPim::N101Click(ui::Component&) {
  N101.SetChecked(true);
  N201.SetChecked(false);
  // Only the top four bits change. A value of 1 there means 10 Hz and 2 means 20 Hz, the value
  // TakeTick checks for.
  ChangeF20(*this, 0x0FFF, 0x1000);
}

void TFormPim::N201Click(ui::Component&) {
  N201.SetChecked(true);
  N101.SetChecked(false);
  ChangeF20(*this, 0x0FFF, 0x2000);
}

void TFormPim::ShowCharts() {
  if (GateCharts[0] != nullptr) GateCharts[0]->Show();
  N6.SetChecked(false);
  StringGrid1.Hide();
}

void TFormPim::ShowTestColumn(int index, const std::array<uint32_t, 9>& words) {
  for (size_t row = 0; row < words.size(); ++row) {
    char text[16];
    // Each word is printed in hexadecimal with at least four digits, for example 0x1A becomes
    // "001A". The buffer has room for all eight digits of a 32-bit word.
    std::snprintf(text, sizeof text, "%04X", words[row]);
    StringGrid1.SetCell(index, static_cast<int>(row), text);
  }
}

void TFormPim::N6Click(ui::Component&) {
  const bool on = !N6.Checked();
  {
    const std::lock_guard<std::mutex> lock(TarvexLock);
    // The menu check and the view still toggle after the host has closed the window; only
    // TestViewOn is left unchanged.
    if (HostKeepsIt()) TestViewOn = on;
  }
  if (!on) {
    ShowCharts();
  } else {
    if (GateCharts[0] != nullptr) GateCharts[0]->Hide();
    StringGrid1.Show();
    N6.SetChecked(true);
  }
}

// Every cell selection is refused, so the test grid only displays values.
void TFormPim::StringGrid1SelectCell(ui::Component&, int, int, bool& CanSelect) { CanSelect = false; }

void BuildCharts(uint8_t n) {
  if (FormPim == nullptr || n < 1 || n > kMaxCharts) return;
  // When charts already exist they are freed first, so a rebuild never leaves old charts in the
  // arrays.
  if (ChartCount != 255) FreeCharts();
  FormPim->SetHeight(279);
  for (auto& c : ChartCursors) c.Visible = false;
  int top = 0;
  for (int i = 0; i < n; ++i) {
    // The first chart fits in the starting height of 279, and each further chart adds 217. Two
    // charts give a height of 496, with their tops at 0 and 217.
    if (i > 0) FormPim->SetHeight(FormPim->Height() + kChartHeight);
    auto& chart = FormPim->Make<ui::Chart>("GateChart" + std::to_string(i));
    chart.SetBounds(0, top, kChartWidth, kChartHeight);
    top += kChartHeight;
    GateCharts[static_cast<size_t>(i)] = &chart;
    chart.SetBackWallColor(ui::clWhite);
    chart.SetBackWallTransparent(true);
    chart.SetMargins({2, 2, 2, 2});
    chart.SetTitleVisible(true);
    chart.SetTitleAdjustFrame(false);
    chart.SetTitleText(kChartTitles[i]);
    chart.SetLegendVisible(false);
    chart.SetView3D(false);
    chart.SetAllowZoom(false);
    chart.SetTabOrder(i + 1);
    chart.Tag = i;
    chart.OnClickBackground = ChartClick;
    chart.OnClickSeries = ChartSeriesClick;
    chart.OnBeforeDrawSeries = ChartBeforeDrawSeries;

    auto& series = chart.Make<ui::LineSeries>("GateSeries" + std::to_string(i));
    series.SetSeriesColor(ui::clBlue);
    series.SetMarksVisible(false);
    series.SetPointerVisible(false);
    GateSeries[static_cast<size_t>(i)] = &series;

    auto& label = chart.Make<ui::Label>("CursorLabel" + std::to_string(i));
    label.SetColor(ui::clInfoBk);
    label.SetTransparent(false);
    label.SetTop(30);
    CursorLabels[static_cast<size_t>(i)] = &label;
    // All cursors were hidden above, so this call starts the new label hidden.
    ShowCursorLabel(static_cast<size_t>(i));
    // ChartCount starts at 255 and wraps to 0 on the first chart, so after two charts it holds 1,
    // the index of the last chart built.
    ++ChartCount;
  }
}

void FreeCharts() {
  if (ChartCount == 255) return;
  for (int i = 0; i <= ChartCount && i < kMaxCharts; ++i) {
    const auto k = static_cast<size_t>(i);
    ui::Chart* chart = GateCharts[k];
    if (chart != nullptr) {
      // The label and the series are destroyed through their chart before the chart itself. The
      // array entries are cleared even when a chart is missing.
      if (CursorLabels[k] != nullptr) chart->Destroy(*CursorLabels[k]);
      if (GateSeries[k] != nullptr) chart->Destroy(*GateSeries[k]);
      if (FormPim != nullptr) FormPim->Destroy(*chart);
    }
    CursorLabels[k] = nullptr;
    GateSeries[k] = nullptr;
    GateCharts[k] = nullptr;
  }
  if (FormPim != nullptr) FormPim->SetWidth(245);
  ChartCount = 255;
}

void ChartClick(ui::Component& Sender, ui::MouseButton, unsigned, int X, int Y) { PlaceCursor(Sender, X, Y); }

void ChartSeriesClick(ui::Component& Sender, ui::LineSeries&, int, ui::MouseButton, unsigned, int X, int Y) {
  PlaceCursor(Sender, X, Y);
}

void ChartBeforeDrawSeries(ui::Component& Sender) {
  ui::Chart* chart = SenderChart(Sender);
  if (chart == nullptr) return;
  const TChartCursor& cursor = ChartCursors[static_cast<size_t>(chart->Tag)];
  if (!cursor.Visible) return;
  const ui::Rect plot = chart->ChartRect();
  ui::Canvas& canvas = chart->Canvas();
  canvas.Pen.Color = ui::clBlue;
  // The cursor line is drawn before the series, so the curve is painted over it. It runs from the
  // top to the bottom of the plot area at the clicked X.
  canvas.MoveTo(cursor.X, plot.Top);
  canvas.LineTo(cursor.X, plot.Bottom);
}
