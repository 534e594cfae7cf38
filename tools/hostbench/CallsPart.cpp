// Each plug-in's data call on its own, its window open, in microseconds a
// call: made on the user-interface thread (which paints what it changed
// before the next one, as a host's loop between two cycles) and on the
// worker (one every period while that thread runs its loop), beside an
// empty exported call and a 4 KB copy timed the same way.
#include <cstring>
#include <thread>

#include "Bench.h"
#include "Timing.h"
#include "Worker.h"

extern "C" __declspec(dllexport) int32_t QZ_STDCALL HostbenchNothing(void*, void*, int32_t, int32_t,
                                                                      TShowParamRecord*) {
  return 0;
}

namespace hostbench {

namespace {

struct DataCall {
  const char* name;
  void (Feeds::*call)();
};

const DataCall kCalls[] = {
    {"Morvel frame", &Feeds::MorvelFrame},
    {"Tarvex block", &Feeds::TarvexBlock},
    {"Ombrix packet", &Feeds::OmbrixPacket},
    {"Dorra value", &Feeds::DorraValue},
};

void Line(const char* what, Timing& t) {
  Report("calls: %-36s median %8.1f us, 99th percentile %8.1f us (%zu calls)\n", what, t.Quantile(0.5),
         t.Quantile(0.99), t.Count());
}

// The floor every figure stands on: a call into another module through a
// pointer, and a copy of a block of the size the plug-ins copy.
void References(int n) {
  using Function = int32_t(QZ_STDCALL*)(void*, void*, int32_t, int32_t, TShowParamRecord*);
  const auto nothing = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "HostbenchNothing")));
  TShowParamRecord rec{};
  Timing empty, copy;
  std::vector<unsigned char> from(4096, 0x5A), to(4096);
  for (int i = 0; i < n; ++i) {
    empty.Time([&] { nothing(nullptr, nullptr, 0, 0, &rec); });
    from[static_cast<size_t>(i) % from.size()] = static_cast<unsigned char>(i);
    copy.Time([&] {
      std::memcpy(to.data(), from.data(), from.size());
      asm volatile("" : : "r"(to.data()) : "memory");
    });
  }
  Line("empty exported call", empty);
  Line("4 KB memcpy", copy);
}

void OnUiThread(Bench& b, const DataCall& c, int n) {
  Timing t;
  for (int i = 0; i < n; ++i) {
    b.feeds.Fill();
    t.Time([&] { (b.feeds.*c.call)(); });
    b.loop.RunUntilQuiet(Clock::duration::zero(), Clock::now() + std::chrono::seconds(10));
  }
  Line((std::string(c.name) + ", user-interface thread").c_str(), t);
}

void OnWorker(Bench& b, const DataCall& c, int n) {
  const auto period = std::chrono::milliseconds(b.options.periodMs);
  Timing t;
  {
    Worker worker([&](const std::atomic<bool>& stop) {
      Clock::time_point next = Clock::now();
      for (int i = 0; i < n && !stop; ++i) {
        b.feeds.Fill();
        t.Time([&] { (b.feeds.*c.call)(); });
        std::this_thread::sleep_until(next += period);
      }
    });
    b.loop.RunUntil([&] { return worker.Done(); }, Clock::now() + std::chrono::seconds(600));
  }
  b.loop.RunUntilQuiet(std::chrono::milliseconds(100), Clock::now() + std::chrono::seconds(60));
  Line((std::string(c.name) + ", worker").c_str(), t);
}

}  // namespace

void RunCallsPart(Bench& b) {
  const int n = b.options.calls;
  b.loop.RunUntilQuiet(std::chrono::milliseconds(500), Clock::now() + std::chrono::seconds(60));
  References(n);
  for (const DataCall& c : kCalls) {
    OnUiThread(b, c, n);
    OnWorker(b, c, n);
  }
}

}  // namespace hostbench
