// An unload from a thread other than the user-interface thread: the windows
// are cut off from the backend's code on their own thread, once no code of
// the backend is on its stack; until then it works as always. Each test
// tears the backend down for good: one test a process (as ctest runs them).
// Needs a display.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <thread>
#include <utility>

#include "NativeBackend.h"
#include "ThreadWindows.h"
#include "sys/FpuWords.h"
#include "ui/Busy.h"
#include "ui/Button.h"
#include "ui/Form.h"

namespace {

using testwin::CatchUp;
using testwin::FormWindow;
using ui::win32::TheBackend;

// The backend a test of this process tore down stays so.
bool g_tornDown = false;

struct Shown {
  Shown() {
    form->SetBounds(40, 40, 200, 100);
    form->Show();
    CatchUp();
    window = FormWindow("TeardownForm");
  }
  std::unique_ptr<ui::Form> form = std::make_unique<ui::Form>("TeardownForm");
  ui::Button& button = form->Make<ui::Button>("Button", "OK");
  HWND window = nullptr;
};

// Until another thread's request to cut the windows off reaches this one.
void AwaitTheRequest() {
  while ((HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0) Sleep(1);
}

// A window cut off has lost its name with its procedure.
bool CutOff(HWND h) { return GetPropW(h, ui::win32::kNameProperty) == nullptr; }

// Widgets freed by this thread while the unloading thread waits for it go
// as always: no record is left whose control pointer dangles.
TEST(Teardown, WidgetsFreedWhileTheUnloadWaitsLeaveNoRecord) {
  if (std::exchange(g_tornDown, true)) GTEST_SKIP() << "torn down by an earlier test of this process";
  Shown shown;
  ASSERT_NE(shown.window, nullptr);
  std::thread unloading([] { TheBackend().Unloading(false); });
  AwaitTheRequest();
  const ui::Component* button = &shown.button;
  shown.form->Destroy(shown.button);
  EXPECT_EQ(TheBackend().Find(button), nullptr);
  while (!CutOff(shown.window)) CatchUp();
  unloading.join();
}

// The request met inside code of the backend (a handler, a modal run) is
// answered "ask again": that code returns first, and the windows are cut
// off at the next message of the loop it returns to.
TEST(Teardown, WaitsForTheBackendsCodeToReturn) {
  if (std::exchange(g_tornDown, true)) GTEST_SKIP() << "torn down by an earlier test of this process";
  Shown shown;
  ASSERT_NE(shown.window, nullptr);
  std::thread unloading([] { TheBackend().Unloading(false); });
  {
    const ui::BusyScope handler;
    AwaitTheRequest();
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    EXPECT_FALSE(CutOff(shown.window));
  }
  while (!CutOff(shown.window)) CatchUp();
  unloading.join();
}

// A control of the system's that the backend subclasses runs the backend's
// code in front of its own: while it runs, an unload's request is answered
// "ask again", and the control's own procedure runs under the backend's
// floating-point guard, as behind every other procedure of the backend.
struct Subclassing {
  const char* name;
  void (*subclass)(HWND);
};

void PrintTo(const Subclassing& s, std::ostream* os) { *os << s.name; }

class SubclassedControls : public testing::TestWithParam<Subclassing> {};

struct SeenInside {
  LRESULT answer = 0;
  sys::FpuWords fpu;
};
SeenInside g_inside;

LRESULT CALLBACK ControlsOwn(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) {
    g_inside = {TheBackend().AnswerTearDown(), sys::ReadFpuWords()};
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

TEST_P(SubclassedControls, RunAsTheBackendsCode) {
  if (std::exchange(g_tornDown, true)) GTEST_SKIP() << "torn down by an earlier test of this process";
  Shown shown;
  WNDCLASSW wc{};
  wc.lpfnWndProc = ControlsOwn;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TeardownControl";
  RegisterClassW(&wc);
  HWND control = CreateWindowExW(0, L"TeardownControl", L"", WS_CHILD, 0, 0, 10, 10, shown.window, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(control, nullptr);
  GetParam().subclass(control);
  const sys::FpuWords before = sys::ReadFpuWords();
  sys::UnmaskFpuExceptions();
  SendMessageW(control, WM_APP, 0, 0);
  const sys::FpuWords after = sys::ReadFpuWords();
  sys::LoadFpuWords(before);
  EXPECT_EQ(g_inside.answer, ui::win32::kAskAgain);
  EXPECT_NE(g_inside.fpu, sys::kHostFpuWords) << "the control's own procedure ran with the host's words";
  EXPECT_EQ(after, sys::kHostFpuWords) << "the host's words are given back";
  EXPECT_FALSE(CutOff(shown.window));
}

const Subclassing kSubclassings[] = {
    {"ProgressBar", ui::win32::DeferOwnPaints},
    {"StatusBar", ui::win32::PaintStatusBarOurselves},
};
INSTANTIATE_TEST_SUITE_P(Controls, SubclassedControls, testing::ValuesIn(kSubclassings),
                         [](const testing::TestParamInfo<Subclassing>& info) { return info.param.name; });

}  // namespace
