// What a backend is told, seen through a backend that only records: every
// component it shows comes before its first change and goes after what it
// owns, and every setter of what is shown says so.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Menu.h"
#include "ui/StringGrid.h"
#include "ui/Timer.h"
#include "ui/ValueListEditor.h"

using namespace ui;

namespace {

// Records each Attached, Changed, Detached and Invalidate call in the order it comes; the other
// overrides give fixed answers, drop posted work and claim the UI thread, so the only thing the
// tests can see is what the backend was told straight away.
class RecordingBackend : public Backend {
 public:
  // One entry per call; c serves only as an address to match against, so a detached component can
  // still be counted after it is gone.
  struct Event {
    char kind;  // 'A'ttached, 'C'hanged, 'D'etached, 'I'nvalidated
    const Component* c;
    std::string name;  // not readable any more at 'D'
  };
  std::vector<Event> events;

  void Attached(Component& c) override { events.push_back({'A', &c, c.Name()}); }
  void Changed(Component& c) override { events.push_back({'C', &c, c.Name()}); }
  // At 'D' only the address is kept, which is why the tests save component addresses before they
  // destroy the owner.
  void Detached(Component& c) override { events.push_back({'D', &c, {}}); }
  void Invalidate(Control& c) override { events.push_back({'I', &c, c.Name()}); }
  void RunModal(Form&) override {}
  int Message(const MessageRequest&) override { return mrCancel; }
  Rect Desktop() const override { return {0, 0, 800, 600}; }
  // A frame unlike the headless one, so that a form can only have it from
  // here.
  Size WindowSize(Size client, const FrameStyle& f) const override {
    // Worked example: a client of 454x235 with a sizeable border and a menu gives 454+10 = 464
    // wide and 235+10+30+19 = 294 high.
    const int border = f.Border == BorderStyle::None ? 0 : 5;
    return {client.Width + 2 * border, client.Height + 2 * border + (border ? 30 : 0) + (f.Menu ? 19 : 0)};
  }
  // Posted callbacks are dropped, so nothing queued for later ever reaches the events.
  void Post(std::function<void()>) override {}
  void PostWhenFree(std::function<void()>) override {}
  bool OnUiThread() const override { return true; }

  // Gives the kinds of one component's events in order as one string, e.g. "CCD" for two changes
  // and then a detach.
  std::string KindsOf(const Component* c) const {
    std::string s;
    for (const Event& e : events)
      if (e.c == c) s += e.kind;
    return s;
  }
  // Each match adds the bool as 0 or 1.
  int Count(char kind, const Component* c) const {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind && e.c == c;
    return n;
  }
  // Gives the position of the first matching event, so ordering checks compare first attaches and
  // first detaches.
  int IndexOf(char kind, const Component* c) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].kind == kind && events[i].c == c) return static_cast<int>(i);
    return -1;
  }
};

// A window built as the plug-ins build theirs: everything set up in the
// derived constructor, before the backend could show it.
class Window : public Form {
 public:
  // Members are made in the initializer list in declaration order; series is made by chart and
  // item by menu, so each owner exists before what it owns, and the body's setters run after
  // everything is made.
  Window()
      : Form("Window"),
        grid(Make<StringGrid>("grid")),
        ok(Make<Button>("ok", "OK")),
        chart(Make<Chart>("chart")),
        series(chart.Make<LineSeries>("series")),
        menu(Make<MainMenu>("menu")),
        item(menu.Add("item", "Тест")),
        timer(Make<Timer>("timer", 3000)) {
    SetCaption("Спектр");
    SetMenu(&menu);
    SetClientSize(454, 235);
    grid.SetFixedRows(0);
    chart.SetTitleText("З(30)");
    item.SetChecked(true);
  }
  StringGrid& grid;
  Button& ok;
  Chart& chart;
  LineSeries& series;
  MainMenu& menu;
  MenuItem& item;
  Timer& timer;
};

class BackendSeam : public ::testing::Test {
 protected:
  // Swaps the recorder in for each test and keeps the backend it replaced; TearDown puts that one
  // back so later tests are not left pointing at a destroyed recorder.
  void SetUp() override { previous_ = SetBackend(&backend); }
  void TearDown() override { SetBackend(previous_); }
  RecordingBackend backend;

 private:
  Backend* previous_ = nullptr;
};

TEST_F(BackendSeam, EachComponentIsAttachedBeforeItsFirstChangeOwnersFirst) {
  auto w = std::make_unique<Window>();
  const std::vector<std::pair<const Component*, const Component*>> owned = {
      {w.get(), &w->grid}, {w.get(), &w->ok},      {w.get(), &w->chart}, {&w->chart, &w->series},
      {w.get(), &w->menu}, {&w->menu, &w->item}, {w.get(), &w->timer}};
  // Each pair is (owner, owned); the owner's first 'A' must come before the owned component's
  // first 'A'.
  for (const auto& [owner, c] : owned) {
    if (c == &w->series) continue;  // drawn by its chart: not a thing of its own
    SCOPED_TRACE(c->Name());
    const std::string kinds = backend.KindsOf(c);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds[0], 'A');
    // Exactly one attach per component, even though the constructor changes several of them
    // afterwards.
    EXPECT_EQ(backend.Count('A', c), 1);
    EXPECT_LT(backend.IndexOf('A', owner), backend.IndexOf('A', c));
  }
  EXPECT_EQ(backend.KindsOf(w.get())[0], 'A') << "the form comes before its constructor changes it";
  EXPECT_EQ(backend.KindsOf(&w->series), "") << "a series goes through its chart";
  // What the derived constructor set is told as changes of an attached
  // window.
  EXPECT_GT(backend.Count('C', w.get()), 0);
  EXPECT_GT(backend.Count('C', &w->item), 0);
}

TEST_F(BackendSeam, WhatGoesIsDetachedOnceAfterWhatItOwns) {
  auto w = std::make_unique<Window>();
  const Form* form = w.get();
  // Addresses are taken before the reset because the names are no longer recorded at 'D'.
  const std::vector<const Component*> shown = {&w->grid, &w->ok, &w->chart, &w->menu, &w->item, &w->timer};
  const Timer* timer = &w->timer;
  const MenuItem* item = &w->item;
  const MainMenu* menu = &w->menu;
  // Destroying the window here is what produces every 'D' checked below.
  w.reset();
  for (const Component* c : shown) {
    EXPECT_EQ(backend.Count('D', c), 1);
    EXPECT_LT(backend.IndexOf('D', c), backend.IndexOf('D', form));
    EXPECT_EQ(backend.KindsOf(c).back(), 'D') << "nothing after the going";
  }
  // item belongs to menu, so it has to go first.
  EXPECT_LT(backend.IndexOf('D', item), backend.IndexOf('D', menu));
  EXPECT_EQ(backend.Count('D', form), 1);
  EXPECT_EQ(backend.Count('D', timer), 1) << "an OS timer must not outlive its Timer";
}

TEST_F(BackendSeam, ATimerFreedAloneIsDetachedAndItsChangesTold) {
  Form f("f");
  Timer& t = f.Make<Timer>("t", 1000);
  // Drops the attach events so that only the setter calls below are counted.
  backend.events.clear();
  t.SetInterval(3000);
  t.SetEnabled(false);
  t.SetEnabled(false);  // no change, nothing told
  EXPECT_EQ(backend.KindsOf(&t), "CC");
  // The address is saved because t refers to a destroyed object once Destroy succeeds.
  const Component* gone = &t;
  ASSERT_TRUE(f.Destroy(t));
  EXPECT_EQ(backend.KindsOf(gone), "CCD");
}

TEST_F(BackendSeam, EverySetterOfWhatIsShownTellsTheBackendOnce) {
  Form f("f");
  StringGrid& grid = f.Make<StringGrid>("grid");
  ValueListEditor& vle = f.Make<ValueListEditor>("vle");
  Button& button = f.Make<Button>("button");
  Chart& chart = f.Make<Chart>("chart");
  struct Case {
    const char* what;
    Component& c;
    std::function<void()> set;
  };
  // Every value differs from what the component had just been made with, so the first call is a
  // change and the second call repeats it.
  const Case cases[] = {
      {"grid fixed rows", grid, [&] { grid.SetFixedRows(0); }},
      {"grid fixed columns", grid, [&] { grid.SetFixedCols(0); }},
      {"grid options", grid, [&] { grid.SetOptions(goRowSelect); }},
      {"grid scroll bars", grid, [&] { grid.SetScrollBars(ScrollStyle::None); }},
      {"key options", vle, [&] { vle.SetKeyOptions(keyEdit | keyAdd); }},
      {"default button", button, [&] { button.SetDefault(true); }},
      {"modal result", button, [&] { button.SetModalResult(mrOk); }},
      {"form position", f, [&] { f.SetPosition(Position::DesktopCenter); }},
      {"default monitor", f, [&] { f.SetDefaultMonitor(DefaultMonitor::Primary); }},
      {"focus order", button, [&] { button.SetTabOrder(3); }},
      {"chart title", chart, [&] { chart.SetTitleText("З(60)"); }},
      {"chart title shown", chart, [&] { chart.SetTitleVisible(false); }},
      {"chart title frame", chart, [&] { chart.SetTitleAdjustFrame(false); }},
      {"chart legend", chart, [&] { chart.SetLegendVisible(false); }},
      {"chart legend place", chart, [&] { chart.SetLegendAlignment(LegendAlign::Bottom); }},
      {"chart back wall", chart, [&] { chart.SetBackWallColor(clRed); }},
      {"chart clear back wall", chart, [&] { chart.SetBackWallTransparent(true); }},
      {"chart margins", chart, [&] { chart.SetMargins({2, 2, 2, 2}); }},
      {"chart 3D", chart, [&] { chart.SetView3D(false); }},
      {"chart zoom", chart, [&] { chart.SetAllowZoom(false); }},
  };
  for (const Case& c : cases) {
    backend.events.clear();
    // Each setter runs twice: one 'C' after the first call, and the second call must add nothing.
    c.set();
    EXPECT_EQ(backend.KindsOf(&c.c), "C") << c.what;
    c.set();
    EXPECT_EQ(backend.KindsOf(&c.c), "C") << c.what << ": the same value again changes nothing";
  }
}

TEST_F(BackendSeam, InvalidatingOnlyAsksTheBackend) {
  Form f("f");
  // Shown before the chart is made, so invalidation has a visible form to apply to.
  f.Show();
  Chart& chart = f.Make<Chart>("chart");
  LineSeries& s = chart.Make<LineSeries>("s");
  int paints = 0;
  chart.OnAfterDraw = [&](Component&) { ++paints; };
  backend.events.clear();
  chart.Invalidate();
  chart.Repaint();
  // Adding a point and changing an axis range invalidate the chart itself, giving four 'I' events
  // in all from the four calls.
  s.AddXY(1, 2);
  chart.LeftAxis().SetMinMax(0, 5);
  EXPECT_EQ(backend.KindsOf(&chart), "IIII");
  EXPECT_EQ(paints, 0) << "painting is the backend's, later";
}

TEST_F(BackendSeam, TheFrameComesFromTheBackend) {
  struct Case {
    BorderStyle style;
    bool menu;
    int dw, dh;
  };
  // From WindowSize: None adds nothing; ToolWindow adds 2*5 = 10 wide and 10+30 = 40 high;
  // Sizeable with a menu adds 10 wide and 10+30+19 = 59 high. The client size reads back unchanged
  // in every case.
  for (Case c : {Case{BorderStyle::None, false, 0, 0}, Case{BorderStyle::ToolWindow, false, 10, 40},
                 Case{BorderStyle::Sizeable, true, 10, 59}}) {
    Form f("f");
    f.SetBorderStyle(c.style);
    if (c.menu) f.SetMenu(&f.Make<MainMenu>("menu"));
    f.SetClientSize(454, 235);
    EXPECT_EQ(f.Width(), 454 + c.dw);
    EXPECT_EQ(f.Height(), 235 + c.dh);
    EXPECT_EQ(f.ClientWidth(), 454);
    EXPECT_EQ(f.ClientHeight(), 235);
  }
}

}  // namespace
