// The neutron-generator plug-in with the host calling from a thread of its
// own: the window, its menu and timer, the header dialog on the
// user-interface thread only; blocks, sends and records where the host
// calls; no lock held while the host's functions run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "TarvexUiHost.h"
#include "WorkerThread.h"
#include "sys/AnsiText.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"

// A send as a failure shows it.
void PrintTo(const Sent& s, std::ostream* os) {
  *os << (s.thread ? "thread" : "window");
  for (uint8_t b : s.bytes) *os << ' ' << std::hex << int(b);
}

namespace {

// Host functions that two threads may call at once. A send through the
// thread function can be made to wait, as a host that hands it to its
// user-interface thread does, until that thread has ticked the window.
struct SafeHost {
  std::mutex m;
  std::vector<Sent> sent;
  std::atomic<bool> threadSendWaitsForATick{false};
  std::atomic<long> ticks{0};
  std::atomic<bool> waitedInVain{false};

  void Keep(bool thread, ModuleBData* d) {
    std::vector<uint8_t> bytes;
    ReadModuleBData(d, bytes);
    const std::lock_guard<std::mutex> lock(m);
    sent.push_back({thread, bytes});
  }
  std::vector<Sent> All() {
    const std::lock_guard<std::mutex> lock(m);
    return sent;
  }
};
SafeHost& Safe() {
  static SafeHost h;
  return h;
}

int32_t QZ_HOSTCALL SafeSend(ModuleBData* d) {
  Safe().Keep(false, d);
  return 0;
}
int32_t QZ_HOSTCALL SafeSendThread(ModuleBData* d) {
  Safe().Keep(true, d);
  if (Safe().threadSendWaitsForATick) {
    const long seen = Safe().ticks;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Safe().ticks == seen)
      if (std::chrono::steady_clock::now() > limit) {
        Safe().waitedInVain = true;
        break;
      }
  }
  return 0;
}
void* QZ_HOSTCALL SafeResolve(const char* name) {
  const std::string n = name;
  if (n == "Hx_SendModuleBData") return reinterpret_cast<void*>(&SafeSend);
  if (n == "Hx_SendModuleBData_Thread") return reinterpret_cast<void*>(&SafeSendThread);
  return nullptr;
}
void* QZ_HOSTCALL SafeResolveWithoutThread(const char* name) {
  return std::string(name) == "Hx_SendModuleBData" ? reinterpret_cast<void*>(&SafeSend) : nullptr;
}

ui::Form& W() { return *TarvexHost::Window(); }
ui::MenuItem& Item(const char* name) { return *W().Find<ui::MenuItem>(name); }
std::string Panel(size_t i) { return W().Find<ui::StatusBar>("StatusBar1")->Panel(i).Text; }
std::string Cell(int col, int row) { return W().Find<ui::StringGrid>("StringGrid1")->Cell(col, row); }
double Point(int chart, int i) {
  return W().Find<ui::Chart>("GateChart" + std::to_string(chart))->Series(0).YValue(i);
}
std::string Hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "%04X", v);
  return s;
}

// Status values of block n: "Vп" code 100 + n % 50, "Тп" code 117.
void Mark(GateBlock& b, int n) {
  b.Header(3, 0x3000u | static_cast<uint32_t>(100 + n % 50));
  b.Header(4, 0x4000u | 117);
}

class TarvexThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    Safe().sent.clear();
    Safe().threadSendWaitsForATick = false;
    Safe().waitedInVain = false;
  }
  int32_t Open() { return host.Call(spOpen, nullptr, nullptr, &SafeResolve); }
  TarvexHost host;
  GateBlock block;
};

TEST_F(TarvexThreads, WindowAndHeaderDialogOfAWorkerWaitForTheUiThread) {
  // Ten header lines, area 2 and well 3, then the save-file row.
  host.WriteIni(sys::ToAnsi("М=1\r\nП=2\r\nК=1\r\nС=3\r\nТ=1\r\nН=1\r\nД=1\r\nВ=1\r\nО=1\r\nЗ=1\r\n"
                            "Файл сохранения=\r\n"));
  std::vector<std::thread::id> dialogs;
  host.driver.Modal = [&](ui::Form& f) {
    dialogs.push_back(std::this_thread::get_id());
    ui::headless::AcceptModal(f);
  };

  OnWorker([&] { Open(); });
  EXPECT_EQ(TarvexHost::Window(), nullptr);
  ui::headless::ProcessPending();
  ASSERT_NE(TarvexHost::Window(), nullptr);

  // The test view is taken away by the recording's start.
  ASSERT_TRUE(Item("N6").Click());
  OnWorker([&] { host.Start(); });
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(Item("N6").Checked());
  ui::headless::ProcessPending();
  EXPECT_EQ(dialogs, std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_FALSE(Item("N6").Checked());
  EXPECT_FALSE(Item("N6").Enabled());
  const std::string data = host.DataFile("2", "3", "000");
  EXPECT_EQ(ReadFile(data).size(), 0u);

  // A block is recorded and sends the opening's word where the host calls;
  // what it shows waits for the user-interface thread.
  Mark(block, 0);
  OnWorker([&] { host.Feed(block); });
  EXPECT_EQ(ReadFile(data).size(), 293u);
  EXPECT_EQ(Safe().All(), std::vector<Sent>{Word(true, 0x2000)});
  EXPECT_EQ(Panel(1), "");
  ui::headless::ProcessPending();
  EXPECT_EQ(Panel(1), "Vп = 45,0 В");
  EXPECT_EQ(Panel(2), "Тп = 70,0 C");

  // The close switches the emission off inside the host's call, wherever
  // it comes from; the window goes once the user-interface thread is free.
  OnWorker([&] {
    host.Stop();
    host.Close();
  });
  EXPECT_EQ(Safe().All(), (std::vector<Sent>{Word(true, 0x2000), Word(true, 0x20A8)}));
  EXPECT_NE(TarvexHost::Window(), nullptr);
  ui::headless::ProcessPending();
  EXPECT_EQ(TarvexHost::Window(), nullptr);
  EXPECT_EQ(Safe().All().size(), 2u);
}

TEST_F(TarvexThreads, BlocksFromAWorkerWhileTheOperatorTicksAndUsesTheMenu) {
  Open();
  const char* items[] = {"N101", "N201", "N4", "N5", "N6"};
  int step = 0;
  WhileWorking(
      [&](const AwaitStep& awaitStep) {
        GateBlock b;
        for (int n = 1; n <= 400; ++n) {
          Mark(b, n);
          host.Feed(b);
          if (n % 4 == 0) awaitStep();
        }
      },
      [&] {
        ui::headless::AdvanceTimers(3000);
        Item(items[step++ % 5]).Click();  // "Работа с излучением" is answered Yes
      });

  // From a known state: the word last sent at 10 Hz, then emission on at
  // 20 Hz, the test view on, nothing accumulated; then one publication's
  // eight blocks from a worker.
  ASSERT_TRUE(Item("N4").Click());
  ASSERT_TRUE(Item("N101").Click());
  OnWorker([&] { host.Feed(block); });
  ASSERT_TRUE(Item("N201").Click());
  ASSERT_TRUE(Item("N5").Click());
  if (!Item("N6").Checked()) {
    ASSERT_TRUE(Item("N6").Click());
  }
  std::fill(block.host.words.begin() + 49800, block.host.words.begin() + 49929, 0);
  Safe().sent.clear();
  Mark(block, 7);
  OnWorker([&] {
    for (int i = 0; i < 8; ++i) host.Feed(block);
  });
  ui::headless::ProcessPending();
  EXPECT_EQ(Safe().All(), std::vector<Sent>{Word(true, 0x2090)});
  EXPECT_EQ(Panel(1), "Vп = 48,5 В");
  EXPECT_EQ(Panel(2), "Тп = 70,0 C");
  for (int r = 0; r < 8; ++r) {
    for (int row : {0, 8}) EXPECT_EQ(Cell(r, row), Hex(block.host.words[static_cast<size_t>(9 * r + row)])) << r;
  }
  ui::headless::AdvanceTimers(3000);
  for (int i : {0, 27, 55}) {
    EXPECT_DOUBLE_EQ(Point(1, i), std::log(8.0 * (i + 1))) << i;
    EXPECT_DOUBLE_EQ(Point(0, i), std::log(8.0 * (i + 100))) << i;
  }
}

// A host whose thread function waits for its user-interface thread: the
// data path makes the call without the lock, so the window's timer gets it.
TEST_F(TarvexThreads, HostFunctionsAreCalledWithoutTheLock) {
  Open();
  Safe().threadSendWaitsForATick = true;
  bool changed = false;
  WhileWorking(
      [&](const AwaitStep& awaitStep) {
        GateBlock b;
        for (int n = 1; n <= 5; ++n) {
          Mark(b, n);
          host.Feed(b);
          awaitStep();
        }
      },
      [&] {
        ui::headless::AdvanceTimers(3000);
        ++Safe().ticks;
        // Once the first word left: the next block sends again.
        if (!changed && Safe().All().size() == 1) changed = Item("N4").Click();
      });
  EXPECT_FALSE(Safe().waitedInVain);
  EXPECT_EQ(Safe().All(), (std::vector<Sent>{Word(true, 0x2000), Word(true, 0x20A8)}));
}

// The close's emission-off leaves through the host function of the thread
// the close comes on; from a worker through the window's function where
// the host has no thread function.
struct CloseCase {
  const char* name;
  bool fromWorker;
  THostResolver resolver;
  bool throughThreadFunction;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class TarvexClose : public TarvexThreads, public testing::WithParamInterface<CloseCase> {};

TEST_P(TarvexClose, EmissionOffLeavesThroughTheFunctionOfItsThread) {
  const CloseCase& c = GetParam();
  host.Call(spOpen, nullptr, nullptr, c.resolver);
  if (c.fromWorker)
    OnWorker([&] { host.Close(); });
  else
    host.Close();
  EXPECT_EQ(Safe().All(), std::vector<Sent>{Word(c.throughThreadFunction, 0x20A8)});
  ui::headless::ProcessPending();
  EXPECT_EQ(TarvexHost::Window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Threads, TarvexClose,
                         testing::Values(CloseCase{"UiThread", false, &SafeResolve, false},
                                         CloseCase{"Worker", true, &SafeResolve, true},
                                         CloseCase{"WorkerHostWithoutThreadFunction", true,
                                                   &SafeResolveWithoutThread, false}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST(TarvexThreadsUnload, UnloadDropsWhatAWorkerLeftPending) {
  PluginHost host;
  PluginLibrary lib(PLUGIN_PATH);
  lib.Call(spOpen);
  GateBlock block;
  block.At(127) = 1;
  THostState state{};
  OnWorker([&] {
    lib.Call(spDataCycle, 0, &state, block.data());
    lib.Call(spClose);
    lib.Call(spOpen);
  });
  EXPECT_TRUE(lib.Unload());
  ui::headless::ProcessPending();
  EXPECT_TRUE(ui::Screen::Forms().empty());
}

}  // namespace
