// Labels and speed buttons on a form or panel have no window: the window
// they sit on draws them, clicks them and answers for them; a change of one
// asks for a paint of its rectangle only. Charts paint through a back
// buffer they keep: repaints make no GDI objects. Needs a display.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "text/utf16.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Series.h"
#include "ShownControl.h"
#include "ThreadWindows.h"
#include "ui/win32/WindowQuery.h"

namespace {

using testwin::CatchUp;
using testwin::ChildWindow;
using testwin::FormWindow;
using testwin::NameOf;
using testwin::RunPosted;
using ui::win32::DrawnControl;

BOOL CALLBACK Collect(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

// The names of the windows under the form, and of what each draws.
std::vector<std::string> ChildWindows(HWND form) {
  std::vector<HWND> all;
  EnumChildWindows(form, Collect, reinterpret_cast<LPARAM>(&all));
  std::vector<std::string> names;
  for (HWND h : all)
    if (!NameOf(h).empty()) names.push_back(NameOf(h));
  return names;
}

std::vector<std::string> Drawn(HWND h) {
  std::vector<std::string> names;
  const auto count = static_cast<WPARAM>(SendMessageW(h, ui::win32::kDrawnCount, 0, 0));
  for (WPARAM i = 0; i < count; ++i) {
    DrawnControl c{};
    if (SendMessageW(h, ui::win32::kDrawnGet, i, reinterpret_cast<LPARAM>(&c)) != 0)
      names.push_back(plat::WideToUtf8(c.Name));
  }
  return names;
}

// A form with a panel; on the panel a label, a speed button, a button and
// a check box; a label on the form itself.
struct Window {
  ui::Form form{"WindowlessForm"};
  ui::Panel& panel = form.Make<ui::Panel>("Panel");
  ui::Label& label = panel.Make<ui::Label>("PanelLabel");
  ui::SpeedButton& speed = panel.Make<ui::SpeedButton>("Speed");
  ui::Button& button = panel.Make<ui::Button>("Button", "OK");
  ui::CheckBox& check = panel.Make<ui::CheckBox>("Check");
  ui::Label& formLabel = form.Make<ui::Label>("FormLabel");
  int clicks = 0;
  HWND formWindow = nullptr, panelWindow = nullptr;

  Window() {
    form.SetBounds(60, 60, 320, 200);
    panel.SetBounds(0, 40, 300, 100);
    label.SetBounds(8, 8, 10, 10);
    label.SetCaption("Value");
    speed.SetBounds(100, 8, 25, 25);
    speed.OnClick = [this](ui::Component&) { ++clicks; };
    button.SetBounds(8, 50, 75, 25);
    check.SetBounds(100, 50, 90, 17);
    formLabel.SetBounds(8, 8, 10, 10);
    formLabel.SetCaption("Title");
    form.Show();
    CatchUp();
    formWindow = FormWindow("WindowlessForm");
    panelWindow = ChildWindow(formWindow, "Panel");
  }
};

TEST(NativeWindowless, LabelsAndSpeedButtonsHaveNoWindowTheirParentAnswersForThem) {
  Window w;
  ASSERT_NE(w.panelWindow, nullptr);
  EXPECT_EQ(ChildWindows(w.formWindow), (std::vector<std::string>{"Panel", "Button", "Check"}));
  EXPECT_EQ(Drawn(w.panelWindow), (std::vector<std::string>{"PanelLabel", "Speed"}));
  EXPECT_EQ(Drawn(w.formWindow), (std::vector<std::string>{"FormLabel"}));

  wchar_t text[8];
  DrawnControl c{};
  c.Text = text;
  c.TextSize = 4;
  ASSERT_NE(SendMessageW(w.panelWindow, ui::win32::kDrawnGet, 0, reinterpret_cast<LPARAM>(&c)), 0);
  EXPECT_STREQ(text, L"Val") << "cut to fit";
  EXPECT_EQ(c.Kind, ui::win32::DrawnKind::Label);
  EXPECT_EQ(c.Bounds[0], 8);
  EXPECT_GT(c.Bounds[2], 8 + 10) << "a label takes its text's size";
  EXPECT_EQ(SendMessageW(w.panelWindow, ui::win32::kDrawnGet, 2, reinterpret_cast<LPARAM>(&c)), 0) << "past the end";
}

struct ClickCase {
  const char* name;
  std::function<void(Window&)> prepare;
  POINT down, up;  // in the panel, the speed button at 100,8 25x25
  int clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class WindowlessClick : public testing::TestWithParam<ClickCase> {};

// A click is the left button going down and coming up on the button, on the
// window it sits on, as the system sends the mouse to that window.
TEST_P(WindowlessClick, TheParentHitTestsTheSpeedButton) {
  Window w;
  GetParam().prepare(w);
  CatchUp();
  const ClickCase& c = GetParam();
  SendMessageW(w.panelWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.down.x, c.down.y));
  SendMessageW(w.panelWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.up.x, c.up.y));
  SendMessageW(w.panelWindow, WM_LBUTTONUP, 0, MAKELPARAM(c.up.x, c.up.y));
  EXPECT_EQ(w.clicks, c.clicks);
  EXPECT_EQ(GetCapture(), nullptr) << "the mouse is let go";
}

const ClickCase kClicks[] = {
    {"DownAndUpOnIt", [](Window&) {}, {112, 20}, {112, 20}, 1},
    {"OnItsEdges", [](Window&) {}, {100, 8}, {124, 32}, 1},
    {"UpAwayFromIt", [](Window&) {}, {112, 20}, {200, 20}, 0},
    {"DownBesideIt", [](Window&) {}, {125, 20}, {112, 20}, 0},
    {"Disabled", [](Window& w) { w.speed.SetEnabled(false); }, {112, 20}, {112, 20}, 0},
    {"Hidden", [](Window& w) { w.speed.SetVisible(false); }, {112, 20}, {112, 20}, 0},
    {"Moved", [](Window& w) { w.speed.SetLeft(200); }, {212, 20}, {212, 20}, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowlessClick, testing::ValuesIn(kClicks),
                         [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

// The window the button sits on took the mouse for the press; a button freed
// while held gives it back, or that window keeps all mouse input.
TEST(NativeWindowless, ASpeedButtonFreedWhileHeldLetsTheMouseGo) {
  Window w;
  SendMessageW(w.panelWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(112, 20));
  ASSERT_EQ(GetCapture(), w.panelWindow);
  w.panel.Destroy(w.speed);
  EXPECT_EQ(GetCapture(), nullptr);
  SendMessageW(w.panelWindow, WM_LBUTTONUP, 0, MAKELPARAM(112, 20));
  EXPECT_EQ(w.clicks, 0);
}

// Only the label's old and new rectangles are to be painted anew; no other
// window is.
TEST(NativeWindowless, ALabelsChangeInvalidatesOnlyItsRectangle) {
  Window w;
  RECT r;
  ASSERT_FALSE(GetUpdateRect(w.panelWindow, &r, FALSE)) << "all painted";
  w.label.SetCaption("A much longer value");
  RunPosted();
  ASSERT_TRUE(GetUpdateRect(w.panelWindow, &r, FALSE));
  DrawnControl c{};
  SendMessageW(w.panelWindow, ui::win32::kDrawnGet, 0, reinterpret_cast<LPARAM>(&c));
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, c.Bounds[2]);
  EXPECT_EQ(r.bottom, c.Bounds[3]);
  EXPECT_FALSE(GetUpdateRect(w.formWindow, &r, FALSE));
  EXPECT_FALSE(GetUpdateRect(ChildWindow(w.formWindow, "Button"), &r, FALSE));

  CatchUp();
  w.label.SetCaption("A much longer value");
  RunPosted();
  EXPECT_FALSE(GetUpdateRect(w.panelWindow, &r, FALSE)) << "the same text asks for nothing";
}

// The hint of a windowless control is a rectangle of its parent window.
TEST(NativeWindowless, AHintIsARectangleToolOnTheParent) {
  Window w;
  w.speed.SetHint("Zoom in");
  w.speed.SetShowHint(true);
  RunPosted();
  std::vector<HWND> all;
  EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&all));
  HWND tips = nullptr;
  for (HWND h : all)
    if (GetWindow(h, GW_OWNER) == w.formWindow) tips = h;
  ASSERT_NE(tips, nullptr);
  ASSERT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t text[80] = {};
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.lpszText = text;
  ASSERT_TRUE(SendMessageW(tips, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(ti.hwnd, w.panelWindow);
  EXPECT_EQ(ti.rect.left, 100);
  EXPECT_EQ(ti.rect.bottom, 33);
  EXPECT_STREQ(text, L"Zoom in");
  w.speed.SetVisible(false);
  RunPosted();
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 0) << "a hidden one shows no hint";
}

// The process's GDI objects. Where the system does not count them (wine
// answers 0), every handle value's low word is asked for a live object
// (wine takes a handle without its high word for the object in that slot).
DWORD GdiObjects() {
  if (const DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); n != 0) return n;
  DWORD n = 0;
  for (UINT_PTR v = 4; v < 0x10000; v += 4)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(v)) != 0) ++n;
  return n;
}

TEST(NativeChart, RepaintsMakeNoGdiObjects) {
  const ShownChart shown(400, 300, 500, [](int i) { return i % 37; });
  HWND h = ChildWindow(FormWindow("ChartForm"), "Chart");
  ASSERT_NE(h, nullptr);
  const auto repaint = [h] {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
  };
  repaint();
  const DWORD before = GdiObjects();
  for (int i = 0; i < 300; ++i) repaint();
  EXPECT_EQ(GdiObjects(), before);
}

}  // namespace
