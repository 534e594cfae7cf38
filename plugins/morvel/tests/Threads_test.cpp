// The pulsed-neutron plug-in with the host calling from a thread of its own:
// the decay window and the header dialog on the user-interface thread only,
// frames, results and records where the host calls, and the window's tick
// showing the last closed interval however the two threads met.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CalvorRecorder.h"
#include "PluginHost.h"
#include "WorkerThread.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Chart.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

class MorvelThreads : public PluginHostTest {
 protected:
  static ui::Form* Window() { return ui::Screen::FindForm("frmDecay"); }
  template <class T>
  static T& Get(const char* name) {
    return *Window()->Find<T>(name);
  }

  // A frame whose every channel word of both probes is v, with good
  // checksums, at `depth`.
  void Feed(int32_t depth, uint32_t v) {
    auto* words = static_cast<uint32_t*>(block.data());
    for (uint32_t* pk = words; pk < words + 4 * 35; pk += 35) {
      std::fill(pk, pk + 34, v);
      uint32_t sum = 0;
      for (int w = 0; w < 34; ++w) sum += pk[w] & 0xFF;
      pk[34] = sum % 128;
    }
    block.words[255] = ++sequence;
    state.Depth = depth;
    lib.Call(spDataCycle, 0, &state, block.data());
  }
  // Intervals 1 to n of two frames each, interval k at 5000 - 10 k cm with
  // channel words k; the last one stays open. After each: `between`.
  void FeedIntervals(uint32_t n, const std::function<void()>& between = [] {}) {
    for (uint32_t k = 1; k <= n; ++k) {
      for (int f = 0; f < 2; ++f) Feed(5000 - 10 * static_cast<int32_t>(k), k);
      between();
    }
  }
  uint32_t Probe1Result() {
    HostBlock out;
    lib.Call(spCompute, 0, &state, out.data());
    return out.words[49993];
  }

  CalvorRecorder calvor;
  PluginLibrary lib{PLUGIN_PATH};
  HostBlock block;
  THostState state{};
  uint32_t sequence = 0;
};

TEST_F(MorvelThreads, WindowAndHeaderDialogOfAWorkerWaitForTheUiThread) {
  std::vector<std::thread::id> dialogs;
  driver.Modal = [&](ui::Form& f) {
    dialogs.push_back(std::this_thread::get_id());
    ui::headless::AcceptModal(f);
  };
  const std::string lab = host.Dir() + "/DATA/Morvel/Измерения1/Data1.lab";

  OnWorker([&] { lib.Call(spOpen); });
  EXPECT_EQ(Window(), nullptr);
  ui::headless::ProcessPending();
  ASSERT_NE(Window(), nullptr);

  OnWorker([&] { lib.Call(spStartRecording); });
  EXPECT_TRUE(dialogs.empty());
  ui::headless::ProcessPending();
  EXPECT_EQ(dialogs, std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(ReadFile(lab).size(), 256u);

  // Frames are taken where the host calls: two closed intervals are two
  // records before the user-interface thread has run.
  OnWorker([&] {
    FeedIntervals(3);
    lib.Call(spStopRecording);
    lib.Call(spClose);
  });
  EXPECT_EQ(ReadFile(lab).size(), 3 * 256u);
  EXPECT_NE(Window(), nullptr);
  ui::headless::ProcessPending();
  EXPECT_EQ(Window(), nullptr);
  const std::string b = ReadFile(lab);
  ASSERT_EQ(b.size(), 3 * 256u);
  EXPECT_EQ(b[115], 2);  // record count, written at the stop
}

TEST_F(MorvelThreads, FramesFromAWorkerWhileTheOperatorTicksAndClicks) {
  lib.Call(spOpen);
  constexpr uint32_t kIntervals = 150;
  const char* buttons[] = {"sbDemoteScale1", "sbPromoteScale1", "sbRestoreScale1", "sbDemoteScale2",
                           "sbPromoteScale2", "sbRestoreScale2"};
  int step = 0;
  WhileWorking(
      [&](const AwaitStep& awaitStep) {
        FeedIntervals(kIntervals, [&] {
          (void)Probe1Result();
          awaitStep();
        });
      },
      [&] {
        ui::headless::AdvanceTimers(3000);
        Get<ui::SpeedButton>(buttons[step % 6]).Click();
        if (step % 7 == 0) Get<ui::CheckBox>(step % 2 ? "cbChart1Log" : "cbChart2Log").Click();
        if (step % 11 == 0) Get<ui::Button>("btnCmdCalibration").Click();
        ++step;
      });
  Get<ui::CheckBox>("cbChart1Log").SetChecked(false);
  Get<ui::CheckBox>("cbChart2Log").SetChecked(false);
  ui::headless::AdvanceTimers(3000);

  // The last closed interval: two frames of channel words 149, shown
  // normalised to 16 frames.
  constexpr uint32_t last = kIntervals - 1;
  EXPECT_EQ(Get<ui::Label>("lblFlashes").Caption(), "Вспышек на 10 см = 8");
  EXPECT_EQ(Get<ui::Label>("lblCRC").Caption(), "Ошибок CRC на 10 см = 0");
  for (const char* chart : {"chartSpectrum1", "chartSpectrum2"})
    for (int i : {0, 30, 58}) EXPECT_EQ(Get<ui::Chart>(chart).Series(0).YValue(i), 16.0 * last) << chart << i;
  EXPECT_EQ(Probe1Result(), 16 * 60 * last);
  EXPECT_EQ(calvor.calls.size(), static_cast<size_t>((step + 10) / 11));
}

TEST_F(MorvelThreads, UnloadDropsWhatAWorkerLeftPending) {
  OnWorker([&] {
    lib.Call(spOpen);
    lib.Call(spStartRecording);
  });
  EXPECT_TRUE(lib.Unload());
  ui::headless::ProcessPending();
  EXPECT_TRUE(ui::Screen::Forms().empty());
}

}  // namespace
