// A data call on the host's user-interface thread, the plug-in's window
// open, asks the system for one thing at the most: the message that brings
// the thread's next pass, where the windows get what the call changed (each
// request to the system is a round trip to wine's server, tens of
// microseconds). Seen from the host, with the shipped DLLs on real windows:
// the messages sent to the thread's windows during the call (a hook of the
// thread), the windows it left to be painted, and the messages it posted
// (taken from the queue before any of them runs). Needs a display.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HostSide.h"

namespace {

using namespace hostside;

// What the acquisition loop hands over, new at every step: Morvel's and
// Tarvex's sequence words, Tarvex's eight records (headers 0 to 7, the
// status records 3 and 4 shown in its status bar), Ombrix's accumulation
// time and packet, Dorra's counters (type 2: word 7 against word 0 over
// word 61).
struct Blocks {
  void Next() {
    ++step;
    const auto s = static_cast<uint32_t>(step);
    words[255] = words[127] = s;
    for (uint32_t k = 0; k < 8; ++k) words[9 * k] = k << 12 | (0x60 + s % 0x40);
    words[0] = 1000;  // Tarvex's record 0 keeps its index 0 in bits 12-14
    words[7] = 970 + s % 30;
    words[61] = 100;
    state.AccumTime = step % 81;
    Put(0, s);
    Put(8, 100 + s % 50);
    for (uint32_t i = 0; i < 512; ++i) Put(16 + 4 * i, 100 + (i + s) % 100);
  }
  void Put(size_t offset, uint32_t v) { std::memcpy(&packet[offset], &v, 4); }

  int32_t step = 0;
  THostState state{};
  std::vector<uint32_t> words = std::vector<uint32_t>(50000);
  std::array<unsigned char, 4120> packet{};
};

// The four DLLs loaded together and their windows open, as the recording
// host has them.
struct Plugins {
  Plugins() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring host = std::wstring(temp) + L"data_calls_test_host\\";
    CreateDirectoryW(host.c_str(), nullptr);
    SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", host.c_str());
    const UINT_PTR answer = SetTimer(nullptr, 0, 50, AnswerDialogs);
    for (const wchar_t* name : {L"Morvel", L"Tarvex", L"Ombrix", L"Dorra"}) {
      HMODULE m = LoadLibraryW(BesideThisProgram(std::wstring(name) + L".dll").c_str());
      modules.push_back(m);
      auto f = m != nullptr ? reinterpret_cast<ShowParamFunction>(
                                  reinterpret_cast<void (*)()>(GetProcAddress(m, "SHOWPARAM")))
                            : nullptr;
      showParams.push_back(f);
      if (f != nullptr) Call(f, spOpen, nullptr, nullptr, std::wstring(name) == L"Dorra" ? 2 : 0);
      Pump();
    }
    KillTimer(nullptr, answer);
  }
  ~Plugins() {
    for (ShowParamFunction f : showParams)
      if (f != nullptr) Call(f, spClose);
    Pump();
    for (HMODULE m : modules)
      if (m != nullptr) FreeLibrary(m);
    SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", nullptr);
  }
  Plugins(const Plugins&) = delete;
  Plugins& operator=(const Plugins&) = delete;

  std::vector<HMODULE> modules;
  std::vector<ShowParamFunction> showParams;  // Morvel, Tarvex, Ombrix, Dorra
  Blocks blocks;
};

Plugins* g_plugins = nullptr;

int g_sent = 0;
LRESULT CALLBACK CountSent(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) ++g_sent;
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL CALLBACK Collect(HWND w, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

// The windows of this thread, children included, that wait for a paint.
std::set<HWND> ToPaint() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&windows));
  const size_t tops = windows.size();
  for (size_t i = 0; i < tops; ++i) EnumChildWindows(windows[i], Collect, reinterpret_cast<LPARAM>(&windows));
  std::set<HWND> invalid;
  for (HWND w : windows)
    if (GetUpdateRect(w, nullptr, FALSE)) invalid.insert(w);
  return invalid;
}

struct Case {
  const char* name;
  size_t plugin;  // in Plugins::showParams
  std::function<void(ShowParamFunction, Blocks&)> call;
  int posted;  // messages the call posts
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    // Its intervals show from its own timer: a frame shows nothing.
    {"MorvelFrame", 0, [](ShowParamFunction f, Blocks& b) { Call(f, spDataCycle, &b.state, b.words.data()); }, 0},
    {"TarvexBlock", 1, [](ShowParamFunction f, Blocks& b) { Call(f, spDataCycle, &b.state, b.words.data()); }, 1},
    {"OmbrixTime", 2, [](ShowParamFunction f, Blocks& b) { Call(f, spDataCycle, &b.state); }, 1},
    {"OmbrixPacket", 2,
     [](ShowParamFunction f, Blocks& b) { Call(f, spPacket, nullptr, b.packet.data(), 0, 1, b.step); }, 1},
    {"DorraValue", 3, [](ShowParamFunction f, Blocks& b) { Call(f, spCompute, nullptr, b.words.data()); }, 1},
};

class DataCalls : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { g_plugins = new Plugins; }
  static void TearDownTestSuite() {
    delete g_plugins;
    g_plugins = nullptr;
  }
};

TEST_P(DataCalls, OnTheUserInterfaceThreadAskTheSystemOnlyForTheNextPass) {
  ShowParamFunction f = g_plugins->showParams[GetParam().plugin];
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 3; ++i) {
    g_plugins->blocks.Next();
    Pump();
    const std::set<HWND> before = ToPaint();
    g_sent = 0;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CountSent, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    GetParam().call(f, g_plugins->blocks);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_sent, 0) << "messages sent to the windows during call " << i;
    std::set<HWND> painted = ToPaint();
    for (HWND w : before) painted.erase(w);
    EXPECT_TRUE(painted.empty()) << painted.size() << " windows invalidated during call " << i;

    std::vector<MSG> posted;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) posted.push_back(m);
    int byCall = 0;
    for (const MSG& p : posted) byCall += p.message != WM_TIMER ? 1 : 0;
    EXPECT_EQ(byCall, GetParam().posted) << "messages posted by call " << i;
    for (const MSG& p : posted) DispatchMessageW(&p);
    EXPECT_TRUE(GetParam().posted == 0 || !ToPaint().empty()) << "the pass after call " << i << " changed nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Plugins, DataCalls, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
