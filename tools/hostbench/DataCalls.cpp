/*
 * Lists the data calls as a name and a function each, makes the shown window the floors act on,
 * and repeats one call n times through the caller's `take`. On the user-interface thread each call
 * is followed by a drain of the queue, so its posted work and paints are done before the next
 * block is filled. From a worker the calls come one per period while this thread runs its loop
 * until the worker is done, and then it drains until 100 ms pass without a message.
 */
#include "DataCalls.h"

#include <cstring>
#include <thread>

#include "Worker.h"

// Has the SHOWPARAM signature, so the empty call goes through a looked-up pointer the way a
// plug-in call does.
extern "C" __declspec(dllexport) int32_t QZ_STDCALL HostbenchNothing(void*, void*, int32_t, int32_t,
                                                                      TShowParamRecord*) {
  return 0;
}

namespace hostbench {

namespace {

using ShowParamFunction = int32_t(QZ_STDCALL*)(void*, void*, int32_t, int32_t, TShowParamRecord*);

}  // namespace

const std::vector<DataCall> kDataCalls = {
    {"empty exported call",
     [](Bench&, Floors&) {
       // Static, so the look-up happens once, at the first call.
       static const auto nothing = reinterpret_cast<ShowParamFunction>(
           reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "HostbenchNothing")));
       TShowParamRecord rec{};
       nothing(nullptr, nullptr, 0, 0, &rec);
     }},
    {"4 KB memcpy",
     [](Bench&, Floors& f) {
       std::memcpy(f.to.data(), f.from.data(), f.from.size());
       // The empty asm reads the destination and clobbers memory, so the copy counts as used and
       // is kept.
       asm volatile("" : : "r"(f.to.data()) : "memory");
     }},
    {"InvalidateRect", [](Bench&, Floors& f) { InvalidateRect(f.window, nullptr, TRUE); }},
    {"PostMessage", [](Bench&, Floors& f) { PostMessageW(f.window, WM_NULL, 0, 0); }},
    {"Morvel frame", [](Bench& b, Floors&) { b.feeds.MorvelFrame(); }},
    {"Tarvex block", [](Bench& b, Floors&) { b.feeds.TarvexBlock(); }},
    {"Ombrix time", [](Bench& b, Floors&) { b.feeds.OmbrixTime(); }},
    {"Ombrix packet", [](Bench& b, Floors&) { b.feeds.OmbrixPacket(); }},
    {"Dorra value", [](Bench& b, Floors&) { b.feeds.DorraValue(); }},
};

Floors::Floors(Bench& b) {
  window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  b.loop.RunUntilQuiet(std::chrono::milliseconds(500), Clock::now() + std::chrono::seconds(60));
}

Floors::~Floors() { DestroyWindow(window); }

std::string CallName(const DataCall& c, Thread t) {
  return std::string(c.name) + (t == Thread::Ui ? ", user-interface thread" : ", worker");
}

void MakeCalls(Bench& b, Floors& f, const DataCall& c, Thread t, int n, const Take& take) {
  const auto call = [&] { c.call(b, f); };
  if (t == Thread::Ui) {
    for (int i = 0; i < n; ++i) {
      b.feeds.Fill();
      take(call);
      // A zero quiet returns at the first turn that finds the queue empty.
      b.loop.RunUntilQuiet(Clock::duration::zero(), Clock::now() + std::chrono::seconds(10));
    }
    return;
  }
  const auto period = std::chrono::milliseconds(b.options.periodMs);
  {
    Worker worker([&](const std::atomic<bool>& stop) {
      Clock::time_point next = Clock::now();
      for (int i = 0; i < n && !stop; ++i) {
        b.feeds.Fill();
        take(call);
        // Next advances by whole periods from the first call, so a late call does not shift the
        // schedule; late calls follow each other without a sleep.
        std::this_thread::sleep_until(next += period);
      }
    });
    b.loop.RunUntil([&] { return worker.Done(); }, Clock::now() + std::chrono::seconds(600));
  }
  b.loop.RunUntilQuiet(std::chrono::milliseconds(100), Clock::now() + std::chrono::seconds(60));
}

}  // namespace hostbench
