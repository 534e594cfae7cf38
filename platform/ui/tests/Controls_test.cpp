/*
 * Tests single controls through the headless driver. Clicks on buttons, check boxes and menu items
 * reach their handlers only when the control and its parents allow it. Timers fire by due time as
 * simulated time advances. Progress bars clamp their positions, and status bars, memos and line
 * splitting keep their texts. Each test makes its controls on a local Form with Make, so they live
 * as long as that form.
 */
#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Memo.h"
#include "ui/Menu.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "ui/headless/Driver.h"

using namespace ui;

TEST(Button, ClickReachesOnClickOnlyWhenItCanBeClicked) {
  Form f("f");
  f.Show();
  Panel& p = f.Make<Panel>("p");
  Button& b = p.Make<Button>("b", "Калибровка");
  SpeedButton& s = p.Make<SpeedButton>("s");
  s.SetHint("Увеличить по Y");
  int clicks = 0;
  // One handler serves both buttons, so a case that lets every click through counts 2.
  b.OnClick = s.OnClick = [&](Component&) { ++clicks; };
  struct Case {
    bool enabled, visible, parentEnabled;
    int want;
  };
  // Only the all-true case expects clicks. A disabled button, a hidden button, or a disabled
  // parent panel each bring the count to 0.
  for (Case c : {Case{true, true, true, 2}, Case{false, true, true, 0}, Case{true, false, true, 0},
                 Case{true, true, false, 0}}) {
    clicks = 0;
    b.SetEnabled(c.enabled);
    s.SetEnabled(c.enabled);
    b.SetVisible(c.visible);
    s.SetVisible(c.visible);
    // The panel is set after the buttons, so the fourth case checks that an enabled, visible child
    // of a disabled parent still refuses the click.
    p.SetEnabled(c.parentEnabled);
    b.Click();
    s.Click();
    EXPECT_EQ(clicks, c.want);
  }
}

TEST(CheckBox, ClickTogglesAndFiresOnClick) {
  Form f("f");
  f.Show();
  CheckBox& cb = f.Make<CheckBox>("cbChart1Log", "Логарифм 1");
  int events = 0;
  cb.OnClick = [&](Component&) { ++events; };
  // Click returns whether it was taken and toggles the box from unchecked to checked.
  EXPECT_TRUE(cb.Click());
  EXPECT_TRUE(cb.Checked());
  // OnClick fires only when the state actually changes, so this call adds nothing and a change
  // made in code fires like a click.
  cb.SetChecked(true);  // no change
  EXPECT_EQ(events, 1);
  cb.SetChecked(false);
  EXPECT_EQ(events, 2);
  cb.SetEnabled(false);
  // A disabled box refuses the click and keeps its unchecked state.
  EXPECT_FALSE(cb.Click());
  EXPECT_FALSE(cb.Checked());
}

TEST(Menu, DisabledItemsAndTheirChildrenIgnoreClicks) {
  Form f("f");
  MainMenu& m = f.Make<MainMenu>("MainMenu1");
  MenuItem& rate = m.Add("N2", "Частота запуска");
  MenuItem& n201 = rate.Make<MenuItem>("N201", "20 Гц");
  n201.SetChecked(true);
  int clicks = 0;
  n201.OnClick = [&](Component&) { ++clicks; };
  EXPECT_TRUE(n201.Click());
  // Only the parent is disabled; n201 itself stays enabled yet still refuses, and clicks stays 1.
  rate.SetEnabled(false);
  EXPECT_FALSE(n201.Click());
  EXPECT_EQ(clicks, 1);
  // Find reaches items nested inside the main menu by name from the form.
  EXPECT_EQ(f.Find<MenuItem>("N201"), &n201);
}

TEST(Timer, AdvanceFiresDueTimersInTimeOrder) {
  Form f("f");
  Timer& slow = f.Make<Timer>("slow", 3000);
  Timer& fast = f.Make<Timer>("fast", 1000);
  std::string order;
  slow.OnTimer = [&](Component&) { order += "S"; };
  fast.OnTimer = [&](Component&) { order += "f"; };
  // fast (1000 ms) is due at 1000 and 2000, and slow (3000 ms) not yet, so 2 fires, both "f".
  EXPECT_EQ(headless::AdvanceTimers(2999), 2);
  EXPECT_EQ(order, "ff");
  // At 3000 both are due. Only the count of four characters is checked, not which of the two fired
  // first.
  EXPECT_EQ(headless::AdvanceTimers(1), 2);  // both due at 3000
  EXPECT_EQ(order.size(), 4u);
  slow.SetEnabled(false);
  // From 3000 to 9000 only fast runs, at 4000 through 9000, which is 6 fires.
  EXPECT_EQ(headless::AdvanceTimers(6000), 6);
  EXPECT_EQ(order.find('S', 4), std::string::npos);
  // Timers::Find looks a timer up by its form's name and its own name.
  EXPECT_EQ(Timers::Find("f", "slow"), &slow);
  // A disabled timer refuses a direct Fire.
  EXPECT_FALSE(slow.Fire());
}

TEST(Timer, AHandlerMayFreeTheTimersForm) {
  auto* f = new Form("doomed");
  Timer& t = f->Make<Timer>("t", 100);
  int ticks = 0;
  t.OnTimer = [&](Component&) {
    ++ticks;
    // The handler frees the form that owns the running timer.
    delete f;
  };
  // 1000 ms would make a 100 ms timer due ten times, but the count is 1: the timer goes with its
  // form and fires no more in that pass.
  EXPECT_EQ(headless::AdvanceTimers(1000), 1);
  EXPECT_EQ(ticks, 1);
}

TEST(ProgressBar, PositionIsClampedToTheRange) {
  Form f("f");
  ProgressBar& p = f.Make<ProgressBar>("ProgressBar1");
  ASSERT_TRUE(p.SetRange(0, 80));
  struct Case {
    int set, want;
  };
  // With the range 0..80, 81 clamps to 80 and -5 clamps to 0.
  for (Case c : {Case{40, 40}, Case{81, 80}, Case{-5, 0}, Case{80, 80}}) {
    p.SetPosition(c.set);
    EXPECT_EQ(p.Position(), c.want) << c.set;
  }
  // SetRange refuses min > max and leaves the old range in place.
  EXPECT_FALSE(p.SetRange(10, 5));
  EXPECT_EQ(p.Max(), 80);
  // Narrowing the range re-clamps the stored position, 80 to 50.
  ASSERT_TRUE(p.SetRange(0, 50));
  EXPECT_EQ(p.Position(), 50);
}

TEST(StatusBar, PanelsKeepTheirTexts) {
  Form f("f");
  StatusBar& s = f.Make<StatusBar>("StatusBar1");
  s.SetColor(clSkyBlue);
  s.AddPanel(64, "ГК = 10000");
  s.AddPanel(80);
  EXPECT_TRUE(s.SetPanelText(1, "Vп = 45,0 В"));
  // Only indexes 0 and 1 exist, so index 2 is refused.
  EXPECT_FALSE(s.SetPanelText(2, "x"));
  EXPECT_EQ(s.Panel(0).Text, "ГК = 10000");
  EXPECT_EQ(s.Panel(1).Width, 80);
  // A status bar aligns to the bottom without being told to.
  EXPECT_EQ(s.GetAlign(), Align::Bottom);
}

TEST(Memo, TextIsEveryLineWithCrLf) {
  Form f("f");
  Memo& m = f.Make<Memo>("Memo1");
  // CR LF, LF and a lone CR all end a line.
  m.SetText("A=1\r\nB=2\nC=3\rD=4");
  EXPECT_EQ(m.Lines(), (std::vector<std::string>{"A=1", "B=2", "C=3", "D=4"}));
  // Text ends every line with CR LF, the last one included.
  EXPECT_EQ(m.Text(), "A=1\r\nB=2\r\nC=3\r\nD=4\r\n");
  m.SetText("");
  EXPECT_TRUE(m.Lines().empty());
  EXPECT_EQ(m.Text(), "");
  // Two CR LFs in a row keep the empty line between them.
  EXPECT_EQ(SplitLines("x\r\n\r\ny"), (std::vector<std::string>{"x", "", "y"}));
}
