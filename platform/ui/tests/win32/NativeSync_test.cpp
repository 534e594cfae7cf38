// A widget's change sends its native window only what changed: a status bar
// one panel text for the one panel that changed, a button its style only
// when Default changes, a tooltip only a new hint; a window is invalidated
// only when something it shows changed, and a chart given many points in
// one go asks the system for one paint. Counted by subclassing the windows.
// Needs a display.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "NativeBackend.h"
#include "ShownControl.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"

namespace {

using ui::win32::TheBackend;

std::map<UINT, int> g_sent;
std::map<HWND, WNDPROC> g_procs;

LRESULT CALLBACK Counting(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ++g_sent[msg];
  return CallWindowProcW(g_procs[h], h, msg, wp, lp);
}

// Counts the messages sent to `h` while it lives.
class Counted {
 public:
  explicit Counted(HWND h) : h_(h) {
    g_procs[h] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Counting)));
  }
  ~Counted() {
    SetWindowLongPtrW(h_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_procs[h_]));
    g_procs.erase(h_);
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

 private:
  HWND h_;
};

HWND WindowOf(const ui::Component& c) {
  ui::win32::Native* n = TheBackend().Find(&c);
  return n != nullptr ? n->hwnd : nullptr;
}

bool Invalid(HWND h) { return GetUpdateRect(h, nullptr, FALSE) != FALSE; }

// The form's tooltip window, once a control shows a hint.
HWND TipsOf(HWND form) {
  const ui::win32::Native* n = TheBackend().Find(form);
  return n != nullptr ? n->tips : nullptr;
}

struct Case {
  const char* name;
  MakeControl make;
  std::function<void(ui::Control&)> change;
  std::map<UINT, int> sent;  // to the control's window, or to the form's tooltip window
  bool invalidated;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

ui::StatusBar& ThreePanels(ui::Form& f) {
  auto& bar = f.Make<ui::StatusBar>("Status");
  for (const char* text : {"one", "two", "three"}) bar.AddPanel(60, text);
  return bar;
}

ui::Button& HintedButton(ui::Form& f) {
  auto& b = f.Make<ui::Button>("Button");
  b.SetHint("press");
  b.SetShowHint(true);
  return b;
}

const Case kCases[] = {
    {"StatusBarOnePanelText", ThreePanels,
     [](ui::Control& c) { static_cast<ui::StatusBar&>(c).SetPanelText(1, "2"); },
     {{SB_SETTEXTW, 1}, {SB_SETPARTS, 0}}, true},
    {"StatusBarNewPanel", ThreePanels, [](ui::Control& c) { static_cast<ui::StatusBar&>(c).AddPanel(60, "four"); },
     {{SB_SETPARTS, 1}, {SB_SETTEXTW, 4}}, true},
    {"StatusBarColour", ThreePanels, [](ui::Control& c) { c.SetColor(ui::clLime); },
     {{SB_SETTEXTW, 0}, {SB_SETPARTS, 0}}, true},
    {"StatusBarHint", ThreePanels, [](ui::Control& c) { c.SetHint("not shown"); },
     {{SB_SETTEXTW, 0}, {SB_SETPARTS, 0}}, false},
    {"ButtonCaption", HintedButton, [](ui::Control& c) { c.SetCaption("Go"); },
     {{BM_SETSTYLE, 0}, {TTM_DELTOOLW, 0}, {TTM_ADDTOOLW, 0}}, true},
    {"ButtonDefault", HintedButton, [](ui::Control& c) { static_cast<ui::Button&>(c).SetDefault(true); },
     {{BM_SETSTYLE, 1}}, true},
    {"ButtonHint", HintedButton, [](ui::Control& c) { c.SetHint("press again"); },
     {{BM_SETSTYLE, 0}, {TTM_DELTOOLW, 1}, {TTM_ADDTOOLW, 1}}, false},
    {"CheckBoxCaption", [](ui::Form& f) -> ui::Control& { return f.Make<ui::CheckBox>("Check"); },
     [](ui::Control& c) { c.SetCaption("On"); }, {{BM_SETCHECK, 0}}, true},
    {"CheckBoxChecked", [](ui::Form& f) -> ui::Control& { return f.Make<ui::CheckBox>("Check"); },
     [](ui::Control& c) { static_cast<ui::CheckBox&>(c).SetChecked(true); }, {{BM_SETCHECK, 1}}, true},
    {"ProgressBarHint", [](ui::Form& f) -> ui::Control& { return f.Make<ui::ProgressBar>("Bar"); },
     [](ui::Control& c) { c.SetHint("not shown"); }, {{PBM_SETPOS, 0}, {PBM_SETRANGE32, 0}}, false},
    {"PanelBevel",
     [](ui::Form& f) -> ui::Control& { return f.Make<ui::Panel>("Panel"); },
     [](ui::Control& c) { static_cast<ui::Panel&>(c).SetBevelOuter(ui::Bevel::Lowered); }, {}, true},
};

class NativeSync : public testing::TestWithParam<Case> {};

TEST_P(NativeSync, SendsOnlyWhatChanged) {
  ui::Form form("SyncForm");
  ui::Control& control = ShowWithControl(form, GetParam().make);
  HWND h = WindowOf(control);
  ASSERT_NE(h, nullptr);
  ASSERT_FALSE(Invalid(h));
  g_sent.clear();
  {
    const Counted counted(h);
    HWND tips = TipsOf(WindowOf(form));
    std::optional<Counted> countedTips;
    if (tips != nullptr) countedTips.emplace(tips);
    GetParam().change(control);
    EXPECT_TRUE(g_sent.empty()) << "the call itself reached the window";
    RunPosted();
  }
  for (const auto& [msg, count] : GetParam().sent) EXPECT_EQ(g_sent[msg], count) << "message 0x" << std::hex << msg;
  EXPECT_EQ(Invalid(h), GetParam().invalidated);
  EXPECT_FALSE(Invalid(WindowOf(form))) << "the form shows nothing that changed";
}

INSTANTIATE_TEST_SUITE_P(Controls, NativeSync, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(NativeSyncForm, InvalidatesOnlyForWhatItsClientAreaShows) {
  ui::Form form("SyncForm");
  form.SetBounds(50, 50, 300, 120);
  form.Show();
  CatchUp();
  HWND h = WindowOf(form);
  ASSERT_NE(h, nullptr);
  form.SetCaption("Another title");
  form.SetHint("not shown");
  EXPECT_FALSE(Invalid(h));
  form.SetColor(ui::clLime);
  EXPECT_TRUE(Invalid(h));
}

// The points after the first ask the system for nothing until the chart
// has painted: validated behind the backend's back, it stays valid.
TEST(NativeSyncChart, ManyPointsInOneGoAskForOnePaint) {
  ShownChart shown(300, 200, 1024, [](int) { return 0.0; });
  ui::LineSeries& series = shown.series;
  HWND h = WindowOf(shown.chart);
  ASSERT_NE(h, nullptr);
  ASSERT_FALSE(Invalid(h));

  series.SetYValue(0, 1);
  EXPECT_FALSE(Invalid(h)) << "the call itself asked the system";
  RunPosted();
  EXPECT_TRUE(Invalid(h));
  ValidateRect(h, nullptr);
  for (int i = 1; i < 1024; ++i) series.SetYValue(i, i % 7);
  RunPosted();
  EXPECT_FALSE(Invalid(h)) << "a point asked for a paint again";

  InvalidateRect(h, nullptr, FALSE);
  CatchUp();
  series.SetYValue(0, 2);
  RunPosted();
  EXPECT_TRUE(Invalid(h)) << "after its paint, a change asks again";
}

}  // namespace
