// A widget's change reaches its native window as an invalidation: the
// window is painted once the message loop runs, also where the system's
// control paints itself at once when given a position or a panel text; and
// work that waits for a free thread comes after the paints that are due.
// A host's thread fed with data many times a second thus paints what is
// due when it is free, not at every change. Needs a display.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "NativeBackend.h"
#include "ShownControl.h"
#include "ui/Backend.h"
#include "ui/Form.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"
#include "ThreadWindows.h"
#include "ui/win32/WindowQuery.h"
#include "ui/win32/WorkWaiting.h"

namespace {

using testwin::ChildWindow;
using testwin::FormWindow;

int g_paints = 0;
std::vector<std::string>* g_events = nullptr;  // "painted" goes there too
WNDPROC g_controlProc = nullptr;

// A paint counts when it left the window valid: one the control asks for
// itself while its state is set is left undone.
LRESULT CALLBACK CountPaints(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT r = CallWindowProcW(g_controlProc, h, msg, wp, lp);
  if (msg == WM_PAINT && GetUpdateRect(h, nullptr, FALSE) == FALSE) {
    ++g_paints;
    if (g_events != nullptr) g_events->push_back("painted");
  }
  return r;
}

// What the window shows: its pixels as the screen has them.
std::vector<uint32_t> Pixels(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(h);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> pixels(p, p + static_cast<size_t>(r.right) * static_cast<size_t>(r.bottom));
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(h, screen);
  return pixels;
}

struct Case {
  const char* name;
  MakeControl make;
  std::function<void(ui::Control&, int)> change;  // the n-th change
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NativePaint : public testing::TestWithParam<Case> {};

TEST_P(NativePaint, AChangePaintsOnceWhenTheLoopRuns) {
  ui::Form form("PaintForm");
  ui::Control& control = ShowWithControl(form, GetParam().make);
  HWND h = ChildWindow(FormWindow("PaintForm"), control.Name());
  ASSERT_NE(h, nullptr);
  g_controlProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountPaints)));
  const std::vector<uint32_t> before = Pixels(h);
  for (int n = 1; n <= 5; ++n) GetParam().change(control, n);
  EXPECT_TRUE(Pixels(h) == before) << "painted while it was changed";
  g_paints = 0;
  CatchUp();
  EXPECT_EQ(g_paints, 1);
  EXPECT_FALSE(Pixels(h) == before) << "the loop painted nothing new";
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_controlProc));
}

const Case kCases[] = {
    {"ProgressBarPosition",
     [](ui::Form& f) -> ui::Control& { return f.Make<ui::ProgressBar>("Bar"); },
     [](ui::Control& c, int n) { static_cast<ui::ProgressBar&>(c).SetPosition(10 * n); }},
    {"StatusBarPanelText",
     [](ui::Form& f) -> ui::Control& {
       auto& bar = f.Make<ui::StatusBar>("Status");
       bar.AddPanel(80);
       bar.AddPanel(80);
       return bar;
     },
     [](ui::Control& c, int n) { static_cast<ui::StatusBar&>(c).SetPanelText(1, "value " + std::to_string(n)); }},
};

INSTANTIATE_TEST_SUITE_P(Controls, NativePaint, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A shown form with a progress bar whose paint can be made due.
class NativeWhenFree : public testing::Test {
 protected:
  NativeWhenFree() {
    form.SetBounds(50, 50, 300, 120);
    bar.SetBounds(10, 10, 200, 20);
    form.Show();
    CatchUp();
  }
  ui::Form form{"FreeForm"};
  ui::ProgressBar& bar = form.Make<ui::ProgressBar>("Bar");
};

// Work posted to wait for a free thread: with a paint due, after it (and
// after what was posted behind it); with nothing due, in turn.
TEST_F(NativeWhenFree, WorkWaitingForAFreeThreadComesAfterThePaintsDue) {
  HWND h = ChildWindow(FormWindow("FreeForm"), "Bar");
  ASSERT_NE(h, nullptr);
  g_controlProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountPaints)));
  std::vector<std::string> events;
  g_events = &events;
  ui::Backend& backend = ui::CurrentBackend();
  const auto runUntilFree = [&] {
    const DWORD start = GetTickCount();
    while (std::find(events.begin(), events.end(), "free") == events.end() && GetTickCount() - start < 5000) {
      CatchUp();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  };

  bar.Invalidate();
  backend.PostWhenFree([&] { events.push_back("free"); });
  backend.Post([&] { events.push_back("posted"); });
  runUntilFree();
  EXPECT_EQ(events, (std::vector<std::string>{"posted", "painted", "free"}));

  events.clear();
  backend.PostWhenFree([&] { events.push_back("free"); });
  backend.Post([&] { events.push_back("posted"); });
  runUntilFree();
  EXPECT_EQ(events, (std::vector<std::string>{"free", "posted"}));
  g_events = nullptr;
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_controlProc));
}

// Work that a paint due sent to the free thread's timer leaves the queue
// empty: a host that reads the windows once its loop has caught up is told
// that it waits, until it has run.
TEST_F(NativeWhenFree, TheThreadTellsThatWorkWaitsForItUntilItRan) {
  EXPECT_FALSE(ui::win32::WorkWaitingOnThisThread());

  bool ran = false;
  bar.Invalidate();
  ui::CurrentBackend().PostWhenFree([&] { ran = true; });
  // The posted pass alone: its check finds the paint due.
  MSG m;
  while (PeekMessageW(&m, nullptr, ui::win32::kRunPostedMessage, ui::win32::kRunPostedMessage, PM_REMOVE))
    DispatchMessageW(&m);
  ASSERT_FALSE(ran);
  EXPECT_TRUE(ui::win32::WorkWaitingOnThisThread());

  const DWORD start = GetTickCount();
  while (ui::win32::WorkWaitingOnThisThread() && GetTickCount() - start < 5000) {
    CatchUp();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ui::win32::WorkWaitingOnThisThread());
}

}  // namespace
