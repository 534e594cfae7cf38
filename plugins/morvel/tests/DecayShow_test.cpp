// The decay window as the host drives it: frames through SHOWPARAM, the
// window's timer moved by hand, its controls clicked, the tool commands read
// back from the Calvor stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CalvorRecorder.h"
#include "PluginHost.h"
#include "sys/FormatSettings.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Screen.h"
#include "ui/Timer.h"
#include "ui/headless/Driver.h"

namespace {

// Channel i of probe 1 carries base1 + i in every frame, channel i of probe
// 2 base2 + i, so a point shows whether it came from the right channel.
struct Frame {
  uint32_t base1 = 100;
  uint32_t base2 = 1000;
  bool badPacket2 = false;

  void Fill(uint32_t* words) const {
    for (int p = 0; p < 4; ++p) {
      uint32_t* pk = words + 35 * p;
      pk[0] = 0x11;
      for (int w = 1; w <= 32; ++w) {
        const uint32_t channel = static_cast<uint32_t>((p % 2) * 32 + w - 1);
        pk[w] = (p < 2 ? base1 : base2) + channel;
      }
      pk[33] = 7;
      uint32_t sum = 0;
      for (int w = 0; w < 34; ++w) sum += pk[w] & 0xFF;
      pk[34] = sum % 128;
      if (p == 1 && badPacket2) pk[34] ^= 1;
    }
  }
};

class DecayWindow : public PluginHostTest {
 protected:
  void SetUp() override {
    sys::Formats().DecimalSeparator = ',';
    lib = std::make_unique<PluginLibrary>(PLUGIN_PATH);
    Open();
  }
  void TearDown() override {
    lib->Call(spClose);
    EXPECT_TRUE(lib->Unload());
  }

  void Open() {
    lib->Call(spOpen);
    form = ui::Screen::FindForm("frmDecay");
    ASSERT_NE(form, nullptr);
  }
  void Reopen() {
    lib->Call(spClose);
    Open();
    started = false;
  }

  template <class T>
  T& Get(const std::string& name) {
    T* c = form->Find<T>(name);
    if (c == nullptr) throw std::runtime_error("no control " + name);
    return *c;
  }
  ui::Chart& Chart(int n) { return Get<ui::Chart>(n == 1 ? "chartSpectrum1" : "chartSpectrum2"); }
  ui::LineSeries& Series(int n) { return Chart(n).Series(0); }
  std::string Caption(const std::string& name) { return Get<ui::Control>(name).Caption(); }

  void Feed(int32_t depth, const Frame& f = {}) {
    f.Fill(static_cast<uint32_t*>(block.data()));
    block.words[255] = ++sequence;
    state.Depth = depth;
    lib->Call(spDataCycle, 0, &state, block.data());
  }
  // Closes an interval of `frames` frames (the frame that closed the one
  // before counting as its first); the next one starts 10 cm up.
  void CloseIntervalOf(int frames, const Frame& f = {}) {
    for (int i = started ? 1 : 0; i < frames; ++i) Feed(depth, f);
    depth -= 10;
    Feed(depth, f);
    started = true;
  }
  void Tick() { ASSERT_EQ(ui::headless::AdvanceTimers(3000), 1); }
  double LeftMax(int n) { return Chart(n).LeftAxis().Maximum(); }

  std::unique_ptr<PluginLibrary> lib;
  ui::Form* form = nullptr;
  HostBlock block;
  THostState state{};
  uint32_t sequence = 0;
  int32_t depth = 5000;
  bool started = false;
};

TEST_F(DecayWindow, ChartsStartAsZeroPointsOverTheirChannels) {
  struct Case {
    int chart;
    int points;
  };
  for (Case c : {Case{1, 60}, Case{2, 59}}) {
    SCOPED_TRACE(c.chart);
    ASSERT_EQ(Series(c.chart).Count(), c.points);
    for (int i = 0; i < c.points; ++i) {
      EXPECT_EQ(Series(c.chart).XValue(i), i);
      EXPECT_EQ(Series(c.chart).YValue(i), 0);
    }
    EXPECT_EQ(Chart(c.chart).BottomAxis().Minimum(), 0);
    EXPECT_EQ(Chart(c.chart).BottomAxis().Maximum(), c.points - 1);
    EXPECT_EQ(Chart(c.chart).LeftAxis().Minimum(), -1);
    EXPECT_EQ(LeftMax(c.chart), 681);
    EXPECT_EQ(Series(c.chart).SeriesColor(), ui::clRed);
  }
  EXPECT_EQ(Caption("lblFlashes"), "");
  EXPECT_EQ(Caption("lblCRC"), "");
  EXPECT_FALSE(Get<ui::CheckBox>("cbChart1Log").Checked());
  EXPECT_TRUE(Get<ui::CheckBox>("cbChart1Log").Font().Bold());
  EXPECT_EQ(Get<ui::Timer>("timerShow").Interval(), 3000u);
}

TEST_F(DecayWindow, TheChartAreaIsSplitInTwoAtEveryResize) {
  // panelControl keeps 65 pixels of the client height.
  struct Case {
    int clientHeight;
    int upper, lower;
  };
  for (Case c : {Case{429, 182, 182}, Case{366, 150, 151}, Case{600, 267, 268}, Case{66, 0, 1}}) {
    form->SetClientHeight(c.clientHeight);
    auto& chart = Get<ui::Panel>("panelChart");
    auto& p1 = Get<ui::Panel>("panelChart1");
    auto& p2 = Get<ui::Panel>("panelChart2");
    EXPECT_EQ(p1.BoundsRect(), (ui::Rect{0, 0, chart.Width(), c.upper})) << c.clientHeight;
    EXPECT_EQ(p2.BoundsRect(), (ui::Rect{0, c.upper, chart.Width(), c.upper + c.lower})) << c.clientHeight;
    EXPECT_EQ(Chart(2).Height(), c.lower);
  }
  form->SetClientWidth(700);
  EXPECT_EQ(Get<ui::Panel>("panelChart1").Width(), 700 - 88);
}

TEST_F(DecayWindow, TheTimerShowsTheLastClosedIntervalNormalisedToSixteenFrames) {
  struct Case {
    int frames;
    uint32_t base1;
    const char* flashes;
  };
  double shown = 0;  // what the window showed of the interval before
  for (Case c : {Case{1, 100, "4"}, Case{3, 200, "12"}, Case{16, 300, "64"}, Case{32, 400, "128"}}) {
    SCOPED_TRACE(c.frames);
    Reopen();
    Tick();
    Frame f;
    f.base1 = c.base1;
    CloseIntervalOf(c.frames, f);
    ASSERT_EQ(ui::headless::AdvanceTimers(2999), 0);
    EXPECT_EQ(Series(1).YValue(5), shown) << "drawn before the tick";
    ASSERT_EQ(ui::headless::AdvanceTimers(1), 1);
    // Sum of n frames times 16 / n: sixteen frames' worth, whatever n is.
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(Series(1).YValue(i), 16.0 * (c.base1 + i), 1e-9) << i;
    shown = Series(1).YValue(5);
    for (int i = 0; i < 59; ++i) EXPECT_NEAR(Series(2).YValue(i), 16.0 * (1000 + i), 1e-9) << i;
    EXPECT_EQ(Caption("lblFlashes"), std::string("Вспышек на 10 см = ") + c.flashes);
  }
}

TEST_F(DecayWindow, RawSumsShowThroughTheFactor) {
  // One frame: the factor is 16, so a point is 16 times its own sum.
  Frame f;
  f.base1 = 3;
  CloseIntervalOf(1, f);
  Tick();
  EXPECT_EQ(Series(1).YValue(0), 48);
  EXPECT_EQ(Series(1).YValue(59), 16 * 62);
  // Sixteen frames: the factor is 1.
  CloseIntervalOf(16, f);
  Tick();
  EXPECT_EQ(Series(1).YValue(0), 48);
  EXPECT_EQ(Series(1).YValue(59), 16 * 62);
  EXPECT_EQ(Caption("lblFlashes"), "Вспышек на 10 см = 64");
}

TEST_F(DecayWindow, ChecksumFailuresAreShownAsCountedSoFar) {
  Frame bad;
  bad.badPacket2 = true;
  Tick();
  EXPECT_EQ(Caption("lblCRC"), "Ошибок CRC на 10 см = 0");
  EXPECT_EQ(Caption("lblFlashes"), "Вспышек на 10 см = 0");
  Feed(depth, bad);
  Feed(depth, bad);
  Tick();
  EXPECT_EQ(Caption("lblCRC"), "Ошибок CRC на 10 см = 2");
  // A close clears the count, the closing frame's own failure included.
  depth -= 10;
  Feed(depth, bad);
  Tick();
  EXPECT_EQ(Caption("lblCRC"), "Ошибок CRC на 10 см = 0");
  Feed(depth, bad);
  Tick();
  EXPECT_EQ(Caption("lblCRC"), "Ошибок CRC на 10 см = 1");
}

TEST_F(DecayWindow, LogModeFollowsTheCheckBoxAtTheNextTickAndRescales) {
  Frame big;
  big.base1 = 60000;  // one frame: 16 x 60000 = 960000, above both caps
  big.base2 = 0;
  CloseIntervalOf(1, big);
  Tick();
  EXPECT_EQ(LeftMax(1), 100000);
  EXPECT_NEAR(LeftMax(2), 16 * 58, 1e-9);

  Get<ui::CheckBox>("cbChart1Log").Click();
  EXPECT_EQ(Series(1).YValue(0), 960000) << "switched before the tick";
  Tick();
  EXPECT_NEAR(Series(1).YValue(0), std::log10(960000.0), 1e-12);
  EXPECT_NEAR(Series(1).YValue(10), std::log10(16.0 * 60010), 1e-12);
  EXPECT_EQ(LeftMax(1), 5);
  EXPECT_EQ(Chart(1).LeftAxis().Minimum(), -1);
  // A sum of 0 is drawn at -1; the other chart stays linear.
  EXPECT_EQ(Series(2).YValue(0), 0);
  EXPECT_NEAR(LeftMax(2), 16 * 58, 1e-9);

  Get<ui::CheckBox>("cbChart2Log").Click();
  Tick();
  EXPECT_EQ(Series(2).YValue(0), -1);
  EXPECT_NEAR(Series(2).YValue(1), std::log10(16.0), 1e-12);
  EXPECT_NEAR(LeftMax(2), std::log10(16.0 * 58), 1e-12);

  Get<ui::CheckBox>("cbChart1Log").Click();
  Tick();
  EXPECT_EQ(Series(1).YValue(0), 960000);
  EXPECT_EQ(LeftMax(1), 100000);
}

TEST_F(DecayWindow, LogModeLabelsTheLeftAxisWithPowersOfTen) {
  struct Case {
    double value;
    const char* log;     // in log mode
    const char* linear;  // the chart's own text
  };
  const Case cases[] = {
      {0, "1,0", "0"},
      {2, "100,0", "2"},
      {5, "1000000,0", "5"},
      {-1, "0.0", "-1"},  // written as it stands, whatever the separator
      {0.5, "3,2", "0,5"},
      {4.99, "97723,7", "4,99"},
  };
  for (const Case& c : cases) EXPECT_EQ(Chart(1).LeftAxis().LabelText(c.value), c.linear) << c.value;
  Get<ui::CheckBox>("cbChart1Log").Click();
  Tick();
  for (const Case& c : cases) {
    EXPECT_EQ(Chart(1).LeftAxis().LabelText(c.value), c.log) << c.value;
    EXPECT_EQ(Chart(2).LeftAxis().LabelText(c.value), c.linear) << "chart 2 is not in log mode";
  }
  EXPECT_EQ(Chart(1).BottomAxis().LabelText(2), "2") << "bottom labels keep their text";

  sys::Formats().DecimalSeparator = '.';
  EXPECT_EQ(Chart(1).LeftAxis().LabelText(0.5), "3.2");
}

TEST_F(DecayWindow, ScaleButtonsStepTheLeftMaximumUpToTheCap) {
  struct Case {
    const char* what;
    bool log;
    std::string clicks;  // D: "Увеличить по Y", P: "Уменьшить по Y"
    double want;
  };
  const std::string forty(40, 'P');
  const Case cases[] = {
      {"zoom in from 1", false, "D", 2.0 / 3},
      {"a maximum below 1 counts as 1", false, "DD", 2.0 / 3},
      {"zoom out from there", false, "DP", 1.5},
      {"zoom out twice", false, "PP", 2.25},
      {"linear cap", false, forty, 100000},
      {"log cap", true, forty, 5},
      {"zoom in from the log cap", true, forty + "D", 10.0 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    Tick();  // fits the zero sums: -1 to 1
    ASSERT_EQ(LeftMax(1), 1);
    auto& box = Get<ui::CheckBox>("cbChart1Log");
    if (box.Checked() != c.log) box.Click();  // read at the click, no tick needed
    for (char k : c.clicks) Get<ui::SpeedButton>(k == 'D' ? "sbDemoteScale1" : "sbPromoteScale1").Click();
    EXPECT_NEAR(LeftMax(1), c.want, 1e-9);
    EXPECT_EQ(Chart(1).LeftAxis().Minimum(), -1);
    EXPECT_EQ(LeftMax(2), 1) << "the other chart keeps its scale";
  }
}

TEST_F(DecayWindow, ScaledChartsKeepTheirScaleUntilRestoredOrANewWindow) {
  CloseIntervalOf(16);  // sixteen frames: the points are the raw sums
  Tick();
  EXPECT_EQ(LeftMax(1), 16 * 159);
  EXPECT_EQ(LeftMax(2), 16 * 1058);
  Get<ui::SpeedButton>("sbPromoteScale2").Click();
  EXPECT_EQ(LeftMax(2), 16 * 1058 * 1.5);
  Get<ui::SpeedButton>("sbDemoteScale1").Click();
  Tick();
  EXPECT_EQ(LeftMax(1), 16 * 159 * 2 / 3);
  EXPECT_EQ(LeftMax(2), 16 * 1058 * 1.5);

  Get<ui::SpeedButton>("sbRestoreScale2").Click();
  EXPECT_EQ(LeftMax(2), 16 * 1058);
  EXPECT_EQ(LeftMax(1), 16 * 159 * 2 / 3);
  Get<ui::SpeedButton>("sbRestoreScale1").Click();
  EXPECT_EQ(LeftMax(1), 16 * 159);

  // A new window fits both charts at its first tick, with the last interval
  // closed before it.
  Get<ui::SpeedButton>("sbPromoteScale1").Click();
  Reopen();
  EXPECT_EQ(LeftMax(1), 681);
  Tick();
  EXPECT_EQ(LeftMax(1), 16 * 159);
  EXPECT_EQ(Series(2).YValue(58), 16 * 1058);
}

TEST_F(DecayWindow, CommandButtonsSendTheirCodesThroughCalvor) {
  struct Case {
    const char* button;
    const char* caption;
    uint32_t code;
  };
  const Case cases[] = {
      {"btnCmdTestNoFlash", "Тест без вспышки", 0x7001},     {"btnCmdTestWithFlash", "Тест со вспышкой", 0x5401},
      {"btnCmdWorkNoFlash", "Работа без вспышки", 0x3801},   {"btnCmdWorkWithFlash", "Работа со вспышкой", 0x1C01},
      {"btnCmdCalibration", "Калибровка", 0xA801},
  };
  for (const Case& c : cases) {
    CalvorRecorder calvor;
    auto& b = Get<ui::Button>(c.button);
    EXPECT_EQ(b.Caption(), c.caption);
    ASSERT_TRUE(b.Click());
    ASSERT_EQ(calvor.calls.size(), 1u) << c.button;
    const auto& args = calvor.calls[0];
    EXPECT_EQ(args[0], c.code) << c.button;
    EXPECT_EQ(args[1], 0u);
    EXPECT_EQ(args[2], 0u);
  }
}

}  // namespace
