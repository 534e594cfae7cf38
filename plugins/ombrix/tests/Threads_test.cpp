// The decay window with the host calling from a thread of its own: the
// header dialog and the window on the user-interface thread only, packets
// and the recording where the host calls, the window showing the last
// packet however the two threads met.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "OmbrixHost.h"
#include "WorkerThread.h"
#include "ui/Busy.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"

namespace {

ui::Chart& Chart() { return *OmbrixHost::Window()->Find<ui::Chart>("Chart1"); }
ui::Label& Label(const char* name) { return *OmbrixHost::Window()->Find<ui::Label>(name); }
ui::SpeedButton& Button(const char* name) { return *OmbrixHost::Window()->Find<ui::SpeedButton>(name); }
int Bar() { return OmbrixHost::Window()->Find<ui::ProgressBar>("ProgressBar1")->Position(); }

// Packet n: receipt n, both curves flat at n and -n.
Packet Numbered(int n) {
  Packet p;
  p.Receipt(static_cast<uint32_t>(n)).Curves(static_cast<int16_t>(n), static_cast<int16_t>(-n)).RxStatus(0);
  return p;
}

std::string Hex(int n) {
  char s[16];
  std::snprintf(s, sizeof s, "%04X", n);
  return s;
}

TEST(OmbrixThreads, WindowWorkOfAWorkerWaitsForTheUiThread) {
  OmbrixHost host;
  std::vector<std::thread::id> dialogs;
  host.driver.Modal = [&](ui::Form& f) {
    dialogs.push_back(std::this_thread::get_id());
    ui::headless::AcceptModal(f);
  };
  OnWorker([&] { host.Open(); });
  EXPECT_EQ(OmbrixHost::Window(), nullptr);
  EXPECT_TRUE(dialogs.empty());
  ui::headless::ProcessPending();
  EXPECT_EQ(dialogs, std::vector<std::thread::id>{std::this_thread::get_id()});
  ASSERT_NE(OmbrixHost::Window(), nullptr);
  EXPECT_TRUE(OmbrixHost::Window()->Showing());

  // The recording's actions follow in the host's order; packets are taken
  // at once, where the host calls.
  OnWorker([&] { host.Call(spStartRecording); });
  EXPECT_TRUE(host.DataFiles().empty());
  ui::headless::ProcessPending();
  ASSERT_EQ(host.DataFiles(), std::vector<std::string>{"vp0.dat"});
  const size_t header = ReadFile(host.DataFile(0)).size();
  Packet p = Numbered(7);
  OnWorker([&] {
    host.Send(p, 1, 70);
    host.Accum(33);
    host.Call(spStopRecording);
    host.Call(spStartRecording);
  });
  EXPECT_EQ(ReadFile(host.DataFile(0)).size(), header + kRecordSize);
  EXPECT_EQ(Label("Label4").Caption(), "");
  ui::headless::ProcessPending();
  EXPECT_EQ(Label("Label4").Caption(), "Квитанция: 0007");
  EXPECT_EQ(Bar(), 33);
  EXPECT_EQ(host.DataFiles(), (std::vector<std::string>{"vp0.dat", "vp1.dat"}));

  OnWorker([&] { host.Call(spClose); });
  EXPECT_NE(OmbrixHost::Window(), nullptr);
  ui::headless::ProcessPending();
  EXPECT_EQ(OmbrixHost::Window(), nullptr);
}

// An opening whose window step still waited when the host closed the
// window: from a worker, or inside one of the plug-in's handlers with the
// close made once it returned. The close asks the operator for no header
// and leaves no window; the opening's Param still holds for the recording.
TEST(OmbrixThreads, AnOpeningItsCloseOvertookShowsNoDialogAndNoWindow) {
  struct Row {
    const char* name;
    bool fromWorker;
  };
  for (const Row row : {Row{"worker", true}, Row{"handler", false}}) {
    SCOPED_TRACE(row.name);
    OmbrixHost host;
    int dialogs = 0;
    host.driver.Modal = [&](ui::Form& f) {
      ++dialogs;
      ui::headless::AcceptModal(f);
    };
    if (row.fromWorker) {
      OnWorker([&] {
        host.Open(1);
        host.Call(spClose);
      });
    } else {
      {
        const ui::BusyScope handler;
        host.Open(1);
      }
      host.Call(spClose);
    }
    ui::headless::ProcessPending();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(ui::Screen::Forms().empty());
    host.Call(spStartRecording);
    ui::headless::ProcessPending();
    EXPECT_TRUE(host.DataFiles().empty()) << "the opening's Param 1 makes no files";

    host.Open(0);
    ui::headless::ProcessPending();
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(OmbrixHost::Window(), nullptr);
    EXPECT_TRUE(OmbrixHost::Window()->Showing());
  }
}

TEST(OmbrixThreads, PacketsFromAWorkerWhileTheOperatorZoomsAndPicks) {
  OmbrixHost host;
  host.Open();
  host.Call(spStartRecording);
  const size_t header = ReadFile(host.DataFile(0)).size();
  constexpr int kPackets = 300;
  int step = 0;
  WhileWorking(
      [&](const AwaitStep& awaitStep) {
        for (int n = 1; n <= kPackets; ++n) {
          Packet p = Numbered(n);
          host.Send(p, 1, n);
          host.Accum(n % 81);
          if (n % 10 == 0) awaitStep();
        }
      },
      [&] {
        switch (step++ % 4) {
          case 0: Button("SpeedButton7").Click(); break;
          case 1: Button("SpeedButton8").Click(); break;
          case 2: Button("SpeedButton9").Click(); break;
          case 3: Chart().Click(34 + step % 400, 100); break;
        }
      });
  const ui::LineSeries& pos = Chart().Series(0);
  const ui::LineSeries& neg = Chart().Series(1);
  for (int i : {0, 255, 511}) {
    EXPECT_EQ(pos.YValue(i), kPackets);
    EXPECT_EQ(neg.YValue(i), -kPackets);
  }
  EXPECT_EQ(Label("Label4").Caption(), "Квитанция: " + Hex(kPackets));
  EXPECT_EQ(Bar(), kPackets % 81);
  // Every packet stored, in order.
  host.Call(spStopRecording);
  const std::string file = ReadFile(host.DataFile(0));
  ASSERT_EQ(file.size(), header + kPackets * kRecordSize);
  for (int n : {1, kPackets / 2, kPackets})
    EXPECT_EQ(file.substr(header + (n - 1) * kRecordSize, kRecordSize), Record(n, Numbered(n))) << n;
}

TEST(OmbrixThreads, UnloadDropsWhatAWorkerLeftPending) {
  OmbrixHost host;
  host.Open();
  Packet p = Numbered(1);
  OnWorker([&] {
    host.Send(p);
    host.Call(spClose);
    host.Open();
  });
  EXPECT_TRUE(host.Unload());
  ui::headless::ProcessPending();
  EXPECT_TRUE(ui::Screen::Forms().empty());
}

}  // namespace
