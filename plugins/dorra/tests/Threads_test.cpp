// The current monitor with the host calling from a thread of its own: the
// window is made, fed and freed on the user-interface thread only.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "PluginHost.h"
#include "WorkerThread.h"
#include "ui/Color.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// Types 0 and 3 read word 0 less word 29 or 32, divided by word 61 halved:
// v = 0.7 - d / 100.
struct ValueBlock {
  std::array<std::int32_t, 64> words{};
  explicit ValueBlock(int d) { Set(d); }
  void Set(int d) {
    words[0] = 1000 + d;
    words[29] = words[32] = 1000;
    words[61] = 200;
  }
  void* data() { return words.data(); }
};

class DorraThreads : public PluginHostTest {
 protected:
  static ui::Form* Window() { return ui::Screen::FindForm("FormDorra"); }
  static ui::Label& Value() { return *Window()->Find<ui::Label>("Label2"); }
  PluginLibrary lib{PLUGIN_PATH};
};

TEST_F(DorraThreads, WindowWorkOfAWorkerWaitsForTheUiThread) {
  OnWorker([&] { lib.Call(spOpen, 3); });
  EXPECT_EQ(Window(), nullptr);
  ui::headless::ProcessPending();
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->Caption(), "R8C-518");

  ValueBlock block(30);
  OnWorker([&] { lib.Call(spCompute, 0, nullptr, block.data()); });
  EXPECT_EQ(Value().Caption(), "");
  ui::headless::ProcessPending();
  EXPECT_EQ(Value().Caption(), "0,40");
  EXPECT_EQ(Value().Font().Color(), ui::clBlue);

  OnWorker([&] { lib.Call(spClose); });
  EXPECT_NE(Window(), nullptr);
  ui::headless::ProcessPending();
  EXPECT_EQ(Window(), nullptr);
}

// The host's order holds across its threads: a call on the user-interface
// thread comes after what a worker handed over before it.
TEST_F(DorraThreads, UiThreadCallsComeAfterWhatIsPending) {
  lib.Call(spOpen, 0);
  ValueBlock block(30);
  OnWorker([&] {
    lib.Call(spCompute, 0, nullptr, block.data());
    lib.Call(spOpen, 0);  // empties the value
  });
  block.Set(45);
  lib.Call(spCompute, 0, nullptr, block.data());
  EXPECT_EQ(Value().Caption(), "0,25");
  EXPECT_EQ(Value().Font().Color(), ui::clRed);
}

TEST_F(DorraThreads, ValuesFromAWorkerWhileTheUiThreadPumps) {
  lib.Call(spOpen, 0);
  WhileWorking(
      [&](const AwaitStep& awaitStep) {
        ValueBlock block(0);
        for (int i = 0; i <= 3000; ++i) {
          block.Set(i % 60);
          lib.Call(spCompute, 0, nullptr, block.data());
          if (i % 100 == 0) awaitStep();
        }
      },
      [] { (void)Value().Caption(); });
  // 3000 % 60 = 0: v = 0.7.
  EXPECT_EQ(Value().Caption(), "0,70");
  EXPECT_EQ(Value().Font().Color(), ui::clRed);
}

TEST_F(DorraThreads, UnloadDropsWhatAWorkerLeftPending) {
  lib.Call(spOpen, 0);
  ValueBlock block(30);
  OnWorker([&] {
    lib.Call(spCompute, 0, nullptr, block.data());
    lib.Call(spClose);
    lib.Call(spOpen, 1);
  });
  EXPECT_TRUE(lib.Unload());
  ui::headless::ProcessPending();
  EXPECT_TRUE(ui::Screen::Forms().empty());
}

}  // namespace
