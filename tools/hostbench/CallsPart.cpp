// Each plug-in's data call on its own, its window open, in microseconds a
// call: made on the user-interface thread (which paints what it changed
// before the next one, as a host's loop between two cycles) and on the
// worker (one every period while that thread runs its loop). Beside them,
// timed the same way, the floors: an empty exported call, a 4 KB copy, and
// the two requests to the system a shown change costs at the least (an
// invalidation of a shown window, a message posted to the thread).
#include <cstring>
#include <functional>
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

// What the floors act on: a shown window of the user-interface thread, and
// a block of the size the plug-ins copy.
struct Floors {
  HWND window = nullptr;
  std::vector<unsigned char> from = std::vector<unsigned char>(4096, 0x5A), to = std::vector<unsigned char>(4096);
};

struct DataCall {
  const char* name;
  std::function<void(Bench&, Floors&)> call;
};

using ShowParamFunction = int32_t(QZ_STDCALL*)(void*, void*, int32_t, int32_t, TShowParamRecord*);

const DataCall kCalls[] = {
    {"empty exported call",
     [](Bench&, Floors&) {
       static const auto nothing = reinterpret_cast<ShowParamFunction>(
           reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "HostbenchNothing")));
       TShowParamRecord rec{};
       nothing(nullptr, nullptr, 0, 0, &rec);
     }},
    {"4 KB memcpy",
     [](Bench&, Floors& f) {
       std::memcpy(f.to.data(), f.from.data(), f.from.size());
       asm volatile("" : : "r"(f.to.data()) : "memory");
     }},
    {"InvalidateRect", [](Bench&, Floors& f) { InvalidateRect(f.window, nullptr, TRUE); }},
    {"PostMessage", [](Bench&, Floors& f) { PostMessageW(f.window, WM_NULL, 0, 0); }},
    {"Morvel frame", [](Bench& b, Floors&) { b.feeds.MorvelFrame(); }},
    {"Tarvex block", [](Bench& b, Floors&) { b.feeds.TarvexBlock(); }},
    {"Ombrix packet", [](Bench& b, Floors&) { b.feeds.OmbrixPacket(); }},
    {"Dorra value", [](Bench& b, Floors&) { b.feeds.DorraValue(); }},
};

void Line(const std::string& what, Timing& t) {
  Report("calls: %-36s median %8.1f us, 99th percentile %8.1f us (%zu calls)\n", what.c_str(), t.Quantile(0.5),
         t.Quantile(0.99), t.Count());
}

void OnUiThread(Bench& b, Floors& f, const DataCall& c, int n) {
  Timing t;
  for (int i = 0; i < n; ++i) {
    b.feeds.Fill();
    t.Time([&] { c.call(b, f); });
    b.loop.RunUntilQuiet(Clock::duration::zero(), Clock::now() + std::chrono::seconds(10));
  }
  Line(std::string(c.name) + ", user-interface thread", t);
}

void OnWorker(Bench& b, Floors& f, const DataCall& c, int n) {
  const auto period = std::chrono::milliseconds(b.options.periodMs);
  Timing t;
  {
    Worker worker([&](const std::atomic<bool>& stop) {
      Clock::time_point next = Clock::now();
      for (int i = 0; i < n && !stop; ++i) {
        b.feeds.Fill();
        t.Time([&] { c.call(b, f); });
        std::this_thread::sleep_until(next += period);
      }
    });
    b.loop.RunUntil([&] { return worker.Done(); }, Clock::now() + std::chrono::seconds(600));
  }
  b.loop.RunUntilQuiet(std::chrono::milliseconds(100), Clock::now() + std::chrono::seconds(60));
  Line(std::string(c.name) + ", worker", t);
}

}  // namespace

void RunCallsPart(Bench& b) {
  const int n = b.options.calls;
  Floors f;
  f.window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  b.loop.RunUntilQuiet(std::chrono::milliseconds(500), Clock::now() + std::chrono::seconds(60));
  for (const DataCall& c : kCalls) {
    OnUiThread(b, f, c, n);
    OnWorker(b, f, c, n);
  }
  DestroyWindow(f.window);
}

}  // namespace hostbench
