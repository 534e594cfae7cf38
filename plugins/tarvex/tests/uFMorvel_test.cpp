// The gate-curve window as the host and the operator see it: its design,
// the timer's panels and curves, the generator menu with the emission
// question and the launch rate, the test view and the chart cursor.
#include <gtest/gtest.h>

#include <cmath>

#include "TarvexUiHost.h"
#include "ui/Chart.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"
#include "ui/Timer.h"

namespace {

ui::Form& W() { return *TarvexHost::Window(); }
ui::MenuItem& Item(const char* name) { return *W().Find<ui::MenuItem>(name); }
ui::StatusBar& Bar() { return *W().Find<ui::StatusBar>("StatusBar1"); }
ui::StringGrid& TestGrid() { return *W().Find<ui::StringGrid>("StringGrid1"); }
ui::Chart& GateChart(int i) { return *W().Find<ui::Chart>("GateChart" + std::to_string(i)); }
ui::Label& CursorLabel(int i) { return *GateChart(i).Find<ui::Label>("CursorLabel" + std::to_string(i)); }
std::string PanelText(size_t i) { return Bar().Panel(i).Text; }
void Tick() { ui::headless::AdvanceTimers(3000); }
// Whether the chart's next paint draws the line.
bool HasLine(ui::Chart& chart, const ui::headless::CanvasLine& line) {
  ui::headless::ProcessPending();
  const auto lines = ui::headless::CanvasOf(chart).Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class TarvexWindow : public ::testing::Test {
 protected:
  // Blocks of full cycles until one publishes (8 at 20 Hz, 4 at 10 Hz).
  void Publish(int blocks) {
    for (int i = 0; i < blocks; ++i) host.Feed(block);
  }
  TarvexHost host;
  GateBlock block;
};

TEST_F(TarvexWindow, AsDesigned) {
  host.Open();
  ASSERT_NE(TarvexHost::Window(), nullptr);
  ui::Form& w = W();
  EXPECT_EQ(w.Caption(), "Спектр");
  EXPECT_EQ(w.GetBorderStyle(), ui::BorderStyle::ToolWindow);
  EXPECT_FALSE(w.HasCloseBox());
  EXPECT_TRUE(w.StayOnTop());
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Font().Name(), "MS Sans Serif");
  EXPECT_EQ(w.Font().Height(), 11);
  EXPECT_EQ(w.Height(), 279 + 217);

  const std::vector<std::pair<int, std::string>> panels = {
      {64, "ГК = 10000"}, {80, ""}, {80, ""}, {40, "O = 32"}, {46, "KC = 32"}, {72, ""}, {80, "Hp = 10000"}};
  ASSERT_EQ(Bar().PanelCount(), panels.size());
  for (size_t i = 0; i < panels.size(); ++i) {
    EXPECT_EQ(Bar().Panel(i).Width, panels[i].first) << i;
    EXPECT_EQ(Bar().Panel(i).Text, panels[i].second) << i;
  }
  EXPECT_EQ(Bar().GetAlign(), ui::Align::Bottom);
  EXPECT_EQ(Bar().Height(), 19);
  EXPECT_EQ(ui::ToRgb(Bar().Color()), (ui::Rgb{166, 202, 240}));

  ui::StringGrid& g = TestGrid();
  EXPECT_FALSE(g.Visible());
  EXPECT_FALSE(g.Enabled());
  EXPECT_EQ(g.ColCount(), 8);
  EXPECT_EQ(g.RowCount(), 9);
  EXPECT_EQ(g.FixedCols(), 0);
  EXPECT_EQ(g.FixedRows(), 0);
  EXPECT_EQ(g.ColWidth(3), 56);
  EXPECT_EQ(g.RowHeight(8), 22);
  EXPECT_EQ(g.Font().Name(), "Fixedsys");
  EXPECT_EQ(g.ScrollBars(), ui::ScrollStyle::None);
  EXPECT_TRUE(g.Options() & ui::goRowSelect);

  ui::Timer* t = ui::Timers::Find("FormPim", "Timer1");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Interval(), 3000u);
  EXPECT_TRUE(t->Enabled());

  const std::vector<std::pair<const char*, const char*>> items = {
      {"N1", "Режим работы"},         {"N4", "Работа без излучения"}, {"N5", "Работа с излучением"},
      {"N2", "Частота запуска"},      {"N101", "10 Гц"},               {"N201", "20 Гц"},
      {"N6", "Тест"}};
  for (const auto& [name, caption] : items) {
    EXPECT_EQ(Item(name).Caption(), caption);
    EXPECT_TRUE(Item(name).Enabled()) << name;
  }
  EXPECT_TRUE(Item("N201").Checked());
  EXPECT_FALSE(Item("N101").Checked());
  EXPECT_FALSE(Item("N4").Bitmap().empty());
  EXPECT_FALSE(Item("N5").Bitmap().empty());

  const char* titles[] = {"З(30)", "З(60)"};
  for (int i = 0; i < 2; ++i) {
    ui::Chart& c = GateChart(i);
    EXPECT_EQ(c.BoundsRect(), (ui::Rect{0, 217 * i, 455, 217 * i + 217}));
    EXPECT_EQ(c.Title().Text, titles[i]);
    EXPECT_TRUE(c.Title().Visible);
    EXPECT_FALSE(c.Title().AdjustFrame);
    EXPECT_FALSE(c.Legend().Visible);
    EXPECT_FALSE(c.View3D());
    EXPECT_FALSE(c.AllowZoom());
    EXPECT_EQ(c.Margins(), (ui::ChartMargins{2, 2, 2, 2}));
    EXPECT_TRUE(c.BackWallTransparent());
    EXPECT_EQ(c.Tag, i);
    ASSERT_EQ(c.SeriesCount(), 1);
    EXPECT_EQ(c.Series(0).SeriesColor(), ui::clBlue);
    EXPECT_EQ(c.Series(0).Count(), 56);
    // No cursor until the first click.
    c.Repaint();
    EXPECT_FALSE(CursorLabel(i).Visible());
    EXPECT_EQ(CursorLabel(i).Color(), ui::clInfoBk);
    EXPECT_EQ(CursorLabel(i).Top(), 30);
  }
  EXPECT_EQ(W().Find<ui::Chart>("GateChart2"), nullptr);
}

TEST_F(TarvexWindow, TicksBeforeThePublicationChangeNothing) {
  host.Open();
  Publish(7);  // 20 Hz: one short of a publication
  SentWords().clear();
  Tick();
  Tick();
  EXPECT_EQ(PanelText(0), "ГК = 10000");
  EXPECT_EQ(PanelText(3), "O = 32");
  EXPECT_EQ(PanelText(4), "KC = 32");
  EXPECT_EQ(PanelText(6), "Hp = 10000");
  EXPECT_TRUE(SentWords().empty());
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 56; ++i) EXPECT_EQ(GateChart(c).Series(0).YValue(i), 0.0);
}

TEST_F(TarvexWindow, TickAfterAPublicationShowsCountersCurvesAndSetsTheFirstMode) {
  block.Header(2, 0x2000 | 1000);  // hours: 1000 * 0.2275
  block.Header(5, 0x5000 | 0x37);  // "ГК" 55 per block
  host.Open();
  SentWords().clear();
  Publish(8);
  // The opening's word left with the first block.
  EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(true, 0x2000)}));
  Tick();
  EXPECT_EQ(PanelText(0), "ГК = 440");
  EXPECT_EQ(PanelText(3), "О = 0");
  EXPECT_EQ(PanelText(4), "КС = 8");
  EXPECT_EQ(PanelText(6), "Нр = 227,5 ч");
  for (int i = 0; i < 56; ++i) {
    EXPECT_DOUBLE_EQ(GateChart(1).Series(0).YValue(i), std::log(8.0 * (i + 1))) << i;
    EXPECT_DOUBLE_EQ(GateChart(0).Series(0).YValue(i), std::log(8.0 * (i + 100))) << i;
  }
  // Emission off, bits 8..11 cleared, sent at once and not again.
  EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(true, 0x2000), Word(false, 0x20A8)}));
  EXPECT_TRUE(Item("N201").Checked());
  host.Feed(block);
  Tick();
  EXPECT_EQ(SentWords().size(), 2u);
  // Counters restart at every tick after a publication.
  EXPECT_EQ(PanelText(4), "КС = 1");
}

TEST(TarvexWindowCases, FirstModeSetsTheRateChecksFromTheWord) {
  struct Case {
    const char* what;
    std::string f20;
    bool ten;
    uint16_t sent;
    int blocks;
  };
  const Case cases[] = {
      {"20 Hz", "8192", false, 0x20A8, 8},
      {"10 Hz, bits 8..11 dropped", "$1F00", true, 0x10A8, 4},
      {"rate 3 counts as 10 Hz", "12288", true, 0x30A8, 4},
      {"bit 15 kept", "40960", false, 0xA0A8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost h;
    h.WriteIni("[work]\r\nF20=" + c.f20 + "\r\n");
    h.Open();
    GateBlock b;
    for (int i = 0; i < c.blocks; ++i) h.Feed(b);
    SentWords().clear();
    Tick();
    EXPECT_EQ(Item("N101").Checked(), c.ten);
    EXPECT_EQ(Item("N201").Checked(), !c.ten);
    EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(false, c.sent)}));
  }
}

TEST_F(TarvexWindow, SumsWithoutALogarithmChartAtZero) {
  host.Open();
  // Gate 0 of probe "З(60)" counts 128 in 256 blocks, 248 of which end no
  // cycle: 32768 at the publication.
  Publish(8);
  Tick();
  GateBlock open;
  open.Gate(0, 0, 0x80);
  open.Header(7, 6u << 12);
  for (int i = 0; i < 248; ++i) host.Feed(open);
  open.Header(7, 7u << 12);
  for (int i = 0; i < 8; ++i) host.Feed(open);
  Tick();
  EXPECT_EQ(GateChart(1).Series(0).YValue(0), 0.0);
  EXPECT_TRUE(std::isfinite(GateChart(0).Series(0).YValue(0)));
}

TEST_F(TarvexWindow, ZeroSumChartsAtZero) {
  host.Open();
  block.Gate(0, 0, 0);
  block.Gate(0, 1, 0x0100);  // "З(60)" 0, "З(30)" 1
  Publish(8);
  Tick();
  EXPECT_EQ(GateChart(1).Series(0).YValue(0), 0.0);
  EXPECT_EQ(GateChart(0).Series(0).YValue(0), 0.0);
  EXPECT_EQ(GateChart(1).Series(0).YValue(1), 0.0);
  EXPECT_DOUBLE_EQ(GateChart(0).Series(0).YValue(1), std::log(8.0));
}

TEST(TarvexWindowCases, EmissionQuestion) {
  struct Case {
    const char* what;
    int answer;
    bool emissionBefore;  // "Работа с излучением" confirmed first
    uint16_t word;
    ui::Rgb colour;
    bool itemsEnabled;
  };
  const ui::Rgb sky{166, 202, 240}, fuchsia{255, 0, 255};
  const Case cases[] = {
      {"yes", ui::mrYes, false, 0x2090, fuchsia, false},
      {"no", ui::mrNo, false, 0x20A8, sky, true},
      {"closed", ui::mrCancel, false, 0x20A8, sky, true},
      {"no after emission was on", ui::mrNo, true, 0x20A8, sky, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost h;
    h.Open();
    GateBlock b;
    h.Feed(b);
    if (c.emissionBefore) {
      h.driver.Answer = [](const ui::MessageRequest&) { return int{ui::mrYes}; };
      Item("N5").Click();
      h.driver.Answer = nullptr;
      Item("N4").Click();  // always available
      ASSERT_TRUE(Item("N5").Enabled());
    }
    h.driver.Messages.clear();
    bool onTopWhileAsked = true;
    h.driver.Answer = [&](const ui::MessageRequest&) {
      onTopWhileAsked = W().StayOnTop();
      return c.answer;
    };
    SentWords().clear();
    EXPECT_TRUE(Item("N5").Click());
    ASSERT_EQ(h.driver.Messages.size(), 1u);
    const ui::MessageRequest& m = h.driver.Messages[0];
    EXPECT_EQ(m.Text, "Вы уверены что хотите включить генератор нейтронов на ИЗЛУЧЕНИЕ ?");
    EXPECT_EQ(m.Type, ui::MsgType::Warning);
    EXPECT_EQ(m.Buttons, (std::vector<int>{ui::mrYes, ui::mrNo}));
    EXPECT_FALSE(onTopWhileAsked);
    EXPECT_TRUE(W().StayOnTop());
    EXPECT_EQ(ui::ToRgb(Bar().Color()), c.colour);
    EXPECT_EQ(Item("N5").Enabled(), c.itemsEnabled);
    EXPECT_EQ(Item("N2").Enabled(), c.itemsEnabled);
    EXPECT_EQ(Item("N101").Click(), c.itemsEnabled);
    // The menu sends nothing itself; the next block carries the word.
    EXPECT_TRUE(SentWords().empty());
    h.Feed(b);
    if (c.itemsEnabled) {
      EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(true, static_cast<uint16_t>((c.word & 0x0FFF) | 0x1000))}));
    } else {
      EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(true, c.word)}));
      // Emission off restores the menu and the colour.
      Item("N4").Click();
      EXPECT_TRUE(Item("N5").Enabled());
      EXPECT_TRUE(Item("N2").Enabled());
      EXPECT_EQ(ui::ToRgb(Bar().Color()), sky);
    }
  }
}

// The host closes the window (and opens it again) from inside the emission
// question, as its timer may: the emission goes off at once, and a "yes"
// given afterwards in the closed window switches nothing on, in this
// opening or the next.
TEST(TarvexWindowCases, AnAnswerAfterTheHostClosedTheWindowSwitchesNothingOn) {
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "closed and opened again" : "closed");
    TarvexHost h;
    h.Open();
    GateBlock b;
    h.Feed(b);  // sends the opening's word, 0x2000
    Item("N4").Click();
    SentWords().clear();
    h.driver.Answer = [&](const ui::MessageRequest&) {
      h.Close();
      EXPECT_EQ(SentWords(), std::vector<Sent>{Word(false, 0x20A8)});
      if (reopen) h.Open();
      return int{ui::mrYes};
    };
    EXPECT_TRUE(Item("N5").Click());
    h.driver.Answer = nullptr;
    ui::headless::ProcessPending();
    EXPECT_EQ(TarvexHost::Window() != nullptr, reopen);
    // The next opening's word is the one sent already: nothing leaves.
    SentWords().clear();
    h.Feed(b);
    EXPECT_EQ(SentWords(), std::vector<Sent>{});
  }
}

TEST(TarvexWindowCases, LaunchRateItemsSetBits12To15Only) {
  struct Case {
    const char* what;
    std::string f20;
    const char* item;
    uint16_t word;  // sent with the next block
  };
  const Case cases[] = {
      {"10 Hz clears bit 15", "$A300", "N101", 0x1300},
      {"20 Hz", "$1300", "N201", 0x2300},
      {"10 Hz after emission off", "8192", "N101", 0x10A8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost h;
    h.WriteIni("[work]\r\nF20=" + c.f20 + "\r\n");
    h.Open();
    GateBlock b;
    h.Feed(b);
    if ((c.word & 0xFF) == 0xA8) Item("N4").Click();
    SentWords().clear();
    ASSERT_TRUE(Item(c.item).Click());
    EXPECT_TRUE(Item(c.item).Checked());
    EXPECT_FALSE(Item(std::string(c.item) == "N101" ? "N201" : "N101").Checked());
    EXPECT_TRUE(SentWords().empty());
    h.Feed(b);
    EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(true, c.word)}));
  }
}

TEST_F(TarvexWindow, TestViewShowsTheLastRecordsAndKeepsThem) {
  host.Open();
  ui::StringGrid& g = TestGrid();
  ASSERT_TRUE(Item("N6").Click());
  EXPECT_TRUE(Item("N6").Checked());
  EXPECT_TRUE(g.Visible());
  EXPECT_FALSE(GateChart(0).Visible());
  EXPECT_TRUE(GateChart(1).Visible());
  host.Feed(block);
  EXPECT_EQ(g.Cell(0, 0), "0000");
  EXPECT_EQ(g.Cell(3, 0), "3000");
  EXPECT_EQ(g.Cell(0, 1), "ABCD6401");
  // No cell can be selected.
  EXPECT_FALSE(g.Select(2, 2));
  ASSERT_TRUE(Item("N6").Click());
  EXPECT_FALSE(Item("N6").Checked());
  EXPECT_FALSE(g.Visible());
  EXPECT_TRUE(GateChart(0).Visible());
  GateBlock other;
  other.Header(3, 0x3000 | 0x123);
  host.Feed(other);
  ASSERT_TRUE(Item("N6").Click());
  EXPECT_EQ(g.Cell(3, 0), "3000");
}

TEST(TarvexWindowCases, CursorLabelDescribesThePointUnderTheLine) {
  struct Case {
    const char* what;
    int chart;
    int x;
    bool shown;
    std::string text;
    int left;
  };
  // Plot from x 32 to 453 for X 0 to 55.
  const Case cases[] = {
      {"left of the switch", 1, 299, true, "Канал: 35\r\nЗначение: 288,00", 304},
      {"at the switch", 1, 300, true, "Канал: 35\r\nЗначение: 288,00", 200},
      {"first point", 0, 33, true, "Канал: 0\r\nЗначение: 800,00", 38},
      {"last point", 0, 453, true, "Канал: 55\r\nЗначение: 1240,00", 353},
      {"left of the points", 0, 10, false, "", 0},
      {"right of the points", 1, 460, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost h;
    h.Open();
    GateBlock b;
    for (int i = 0; i < 8; ++i) h.Feed(b);
    Tick();
    ui::Chart& chart = GateChart(c.chart);
    ui::Label& label = CursorLabel(c.chart);
    chart.Click(c.x, 100);
    // The label follows the click at once; the line comes with the paint,
    // and a click beside the points switches the cursor off.
    EXPECT_EQ(label.Visible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(label.Caption(), c.text);
      EXPECT_EQ(label.Left(), c.left);
      // The other chart carries no cursor.
      EXPECT_FALSE(CursorLabel(1 - c.chart).Visible());
    }
    const ui::headless::CanvasLine cursor{c.x, 2, c.x, 199, ui::clBlue, 1, {}};
    EXPECT_EQ(HasLine(chart, cursor), c.shown);
    // A later draw keeps the cursor on or off as it was left.
    chart.Repaint();
    EXPECT_EQ(HasLine(chart, cursor), c.shown);
    EXPECT_EQ(label.Visible(), c.shown);
  }
}

TEST_F(TarvexWindow, CursorLabelFollowsANewCurveAtTheTick) {
  host.Open();
  Publish(8);
  Tick();
  GateChart(0).Click(33, 100);
  ASSERT_EQ(CursorLabel(0).Caption(), "Канал: 0\r\nЗначение: 800,00");
  // The tick switched emission off; with it on again the gates count.
  host.driver.Answer = [](const ui::MessageRequest&) { return ui::mrYes; };
  ASSERT_TRUE(Item("N5").Click());
  block.Gate(0, 0, 0xABCD0000u | 150u << 8 | 1u);  // gate 0 of "З(30)": 150 a block
  Publish(8);
  EXPECT_EQ(CursorLabel(0).Caption(), "Канал: 0\r\nЗначение: 800,00") << "curves change at the tick";
  Tick();
  EXPECT_EQ(CursorLabel(0).Caption(), "Канал: 0\r\nЗначение: 1200,00");
}

TEST_F(TarvexWindow, ReopenedWindowStartsFromTheDesign) {
  host.Open();
  Publish(8);
  Tick();
  Item("N101").Click();
  GateChart(0).Click(200, 100);
  ASSERT_TRUE(CursorLabel(0).Visible());
  host.Close();
  EXPECT_EQ(TarvexHost::Window(), nullptr);
  host.Open();
  EXPECT_TRUE(Item("N201").Checked());
  EXPECT_FALSE(Item("N101").Checked());
  GateChart(0).Repaint();
  EXPECT_FALSE(CursorLabel(0).Visible());
  EXPECT_EQ(PanelText(0), "ГК = 10000");
  // No publication since this opening: ticks leave the panels alone.
  Tick();
  EXPECT_EQ(PanelText(0), "ГК = 10000");
}

}  // namespace
