// A host that loads a shipped plug-in, opens its window, feeds it from its
// acquisition thread, closes it and unloads it, again and again, as a
// recording host does between runs: every load carries its own run-time,
// and nothing of one may stay behind in the host's process (a thread
// library's record of a host thread is a handle and an event each time).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HostSide.h"

namespace {

using namespace hostside;

// The host's acquisition thread, made with the system's call as a host
// makes it, living across all runs; it makes one piece of work at a time.
class HostWorker {
 public:
  HostWorker() { thread_ = CreateThread(nullptr, 0, Loop, this, 0, nullptr); }
  ~HostWorker() {
    Run(nullptr);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(go_);
    CloseHandle(done_);
  }
  HostWorker(const HostWorker&) = delete;
  HostWorker& operator=(const HostWorker&) = delete;

  // nullptr ends the thread.
  void Run(void (*work)(void*), void* arg = nullptr) {
    work_ = work;
    arg_ = arg;
    SetEvent(go_);
    WaitForSingleObject(done_, INFINITE);
  }

 private:
  static DWORD WINAPI Loop(void* self) {
    auto& w = *static_cast<HostWorker*>(self);
    for (;;) {
      WaitForSingleObject(w.go_, INFINITE);
      void (*work)(void*) = w.work_;
      if (work != nullptr) work(w.arg_);
      SetEvent(w.done_);
      if (work == nullptr) return 0;
    }
  }

  HANDLE go_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  void (*work_)(void*) = nullptr;
  void* arg_ = nullptr;
  HANDLE thread_ = nullptr;
};

// Data calls as the acquisition loop makes them.
void FeedFromWorker(void* showParam) {
  static std::vector<uint32_t> block(50000);
  THostState state{};
  auto call = *static_cast<decltype(&SHOWPARAM)*>(showParam);
  for (int i = 0; i < 3; ++i) {
    block[255] = block[127] = static_cast<uint32_t>(i + 1);  // new sequence words
    Call(call, spDataCycle, &state, block.data());
    Call(call, spCompute, &state, block.data());
  }
}

// One host run: load, open, data from the worker, close, unload, with the
// message loop between.
void Cycle(const std::wstring& dll, HostWorker& worker) {
  HMODULE m = LoadLibraryW(dll.c_str());
  ASSERT_NE(m, nullptr);
  auto showParam = reinterpret_cast<decltype(&SHOWPARAM)>(reinterpret_cast<void (*)()>(GetProcAddress(m, "SHOWPARAM")));
  ASSERT_NE(showParam, nullptr);
  Call(showParam, spOpen);
  Pump();
  worker.Run(FeedFromWorker, &showParam);
  Pump();
  Call(showParam, spClose);
  Pump();
  FreeLibrary(m);
  Pump();
}

// The process's handles, by asking each possible value (the count the
// system offers is not kept by every implementation of it).
int Handles() {
  int n = 0;
  for (uintptr_t h = 4; h < 0x10000; h += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++n;
  }
  return n;
}

class Reload : public testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    timer_ = SetTimer(nullptr, 0, 50, AnswerDialogs);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    host_ = std::wstring(temp) + L"reload_test_host\\";
    CreateDirectoryW(host_.c_str(), nullptr);
    SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", host_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", nullptr);
    KillTimer(nullptr, timer_);
  }
  std::wstring host_;
  UINT_PTR timer_ = 0;
};

TEST_P(Reload, FiftyRunsLeaveNoHandlesBehind) {
  const std::wstring dll = BesideThisProgram(GetParam());
  HostWorker worker;
  Cycle(dll, worker);  // what the first load sets up for good (the system's own caches)
  const int before = Handles();
  for (int i = 0; i < 50; ++i) Cycle(dll, worker);
  EXPECT_LE(Handles(), before + 20) << "from " << before;
}

INSTANTIATE_TEST_SUITE_P(Plugins, Reload, testing::Values(L"Morvel.dll", L"Tarvex.dll", L"Ombrix.dll", L"Dorra.dll"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                           const std::wstring name = info.param;
                           return std::string(name.begin(), name.end() - 4);
                         });

}  // namespace
