// The headless backend's pump: posted work and paints happen only when the
// program pumps, paints once per control however often it was asked, and
// only for what shows.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ui/Chart.h"
#include "ui/Form.h"
#include "ui/Timer.h"
#include "ui/headless/Driver.h"

using namespace ui;

namespace {

class Pump : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    // The hook is set after the chart is made, in SetUp, because fields initialise in declared
    // order: form, then chart on it.
    chart.OnAfterDraw = [this](Component&) { ++paints; };
    // The pump flushes the chart's first paint from Show. Zeroing paints afterwards starts each
    // test with nothing due.
    headless::ProcessPending();
    paints = 0;
  }
  Form form{"f"};
  Chart& chart = form.Make<Chart>("chart");
  int paints = 0;
};

TEST_F(Pump, SeveralInvalidationsPaintOnceAtThePump) {
  chart.Invalidate();
  chart.Repaint();
  // A title change also asks for a paint; all three requests collapse into one paint at the pump.
  chart.SetTitleText("З(30)");
  EXPECT_EQ(paints, 0);
  headless::ProcessPending();
  EXPECT_EQ(paints, 1);
  headless::ProcessPending();
  EXPECT_EQ(paints, 1) << "nothing due any more";
}

TEST_F(Pump, WhatDoesNotShowPaintsWhenItShows) {
  form.Hide();
  chart.Invalidate();
  headless::ProcessPending();
  // A hidden form's chart stays due without painting and paints once its form shows and the
  // program pumps.
  EXPECT_EQ(paints, 0);
  form.Show();
  headless::ProcessPending();
  EXPECT_EQ(paints, 1);
}

TEST_F(Pump, AnInvalidationDuringThePaintIsDueAtTheNextPump) {
  chart.OnAfterDraw = [this](Component&) {
    ++paints;
    // A request made during the paint waits for the next pump, so one pump never loops on itself.
    chart.Invalidate();
  };
  chart.Invalidate();
  headless::ProcessPending();
  EXPECT_EQ(paints, 1);
  headless::ProcessPending();
  EXPECT_EQ(paints, 2);
}

TEST_F(Pump, AControlFreedWhileDueIsNotPainted) {
  Chart& other = form.Make<Chart>("other");
  // Flushing this paint now means otherPaints can count only the paint asked for below.
  headless::ProcessPending();  // its first paint
  int otherPaints = 0;
  other.OnAfterDraw = [&](Component&) { ++otherPaints; };
  // The first paint frees the second chart, due after it.
  chart.OnAfterDraw = [&](Component&) { form.Destroy(other); };
  chart.Invalidate();
  other.Invalidate();
  headless::ProcessPending();
  EXPECT_EQ(otherPaints, 0);
  EXPECT_EQ(form.Find<Chart>("other"), nullptr);
}

TEST_F(Pump, PostedWorkRunsInOrderAtThePumpBeforeThePaints) {
  std::string log;
  chart.OnAfterDraw = [&](Component&) { log += "paint "; };
  CurrentBackend().Post([&] {
    log += "first ";
    chart.Invalidate();
    CurrentBackend().Post([&] { log += "posted-by-first "; });
  });
  std::thread worker([&] { CurrentBackend().Post([&] { log += "from-worker "; }); });
  worker.join();
  // Post only queues, even on the user-interface thread.
  EXPECT_EQ(log, "") << "never inside Post";
  headless::ProcessPending();
  // Posted work runs in posting order, the worker's included. Work posted during the pump runs in
  // that same pump after the earlier work. Paints come last.
  EXPECT_EQ(log, "first from-worker posted-by-first paint ");
}

TEST_F(Pump, TicksComeAfterPostedWorkAndPaintsAndRestartWithAChange) {
  std::string log;
  chart.OnAfterDraw = [&](Component&) { log += "paint "; };
  Timer& t = form.Make<Timer>("t", 1000);
  t.OnTimer = [&](Component&) { log += "tick "; };
  CurrentBackend().Post([&] { log += "posted "; });
  chart.Invalidate();
  EXPECT_EQ(headless::AdvanceTimers(999), 0);
  // Changing the interval restarts the count, so the tick is due at 999 + 500.
  t.SetInterval(500);  // counts from now: due in 500
  EXPECT_EQ(headless::AdvanceTimers(499), 0);
  EXPECT_EQ(headless::AdvanceTimers(1), 1);
  // AdvanceTimers runs posted work and paints before the tick.
  EXPECT_EQ(log, "posted paint tick ");
}

TEST(UiThread, IsTheThreadTheProgramStartedOn) {
  EXPECT_TRUE(CurrentBackend().OnUiThread());
  bool onUi = true;
  // OnUiThread is true only on the thread the program started on; a worker sees false.
  std::thread worker([&] { onUi = CurrentBackend().OnUiThread(); });
  worker.join();
  EXPECT_FALSE(onUi);
}

TEST(HeadlessFrame, KeepsTheClassicGeometry) {
  struct Case {
    BorderStyle style;
    bool menu;
    Size frame;
  };
  for (Case c : {Case{BorderStyle::None, false, {0, 0}}, Case{BorderStyle::Sizeable, false, {8, 31}},
                 Case{BorderStyle::SizeToolWin, false, {8, 25}}, Case{BorderStyle::Single, false, {6, 29}},
                 Case{BorderStyle::Dialog, true, {6, 49}}, Case{BorderStyle::ToolWindow, true, {6, 43}}}) {
    // WindowSize adds the frame for a style and menu. Dialog with a menu adds 49, against the 29
    // without one in the Form tests: 20 more for the menu.
    const Size outer = CurrentBackend().WindowSize({454, 235}, {c.style, c.menu});
    EXPECT_EQ(outer, (Size{454 + c.frame.Width, 235 + c.frame.Height})) << static_cast<int>(c.style);
  }
}

}  // namespace
