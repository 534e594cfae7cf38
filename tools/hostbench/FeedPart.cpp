// Every plug-in fed from the worker at a steady pace while the
// user-interface thread runs its message loop: how busy that thread is
// from the start of the feed until it has caught up with it, its longest
// stretch without a wait, and the memory before and at the end of the feed.
#include <atomic>
#include <thread>

#include "Bench.h"
#include "Memory.h"
#include "Worker.h"

namespace hostbench {

void RunFeedPart(Bench& b) {
  using namespace std::chrono;
  const auto period = milliseconds(b.options.periodMs);
  const auto quiet = milliseconds(500);
  b.loop.RunUntilQuiet(quiet, Clock::now() + seconds(60));
  const Memory before = ProcessMemory();
  Memory after;
  long calls = 0, late = 0;
  Clock::time_point fedUntil;
  b.loop.ResetFigures();
  const Clock::time_point start = Clock::now(), end = start + seconds(b.options.seconds);
  {
    Worker worker([&](const std::atomic<bool>& stop) {
      for (Clock::time_point next = start + period; !stop && next <= end; next += period) {
        calls += b.feeds.Step();
        if (Clock::now() > next) ++late;
        std::this_thread::sleep_until(next);
      }
      fedUntil = Clock::now();
      after = ProcessMemory();
    });
    b.loop.RunUntil([&] { return worker.Done(); }, end + seconds(60));
  }
  const bool caughtUp = b.loop.RunUntilQuiet(quiet, Clock::now() + seconds(900));
  const Clock::time_point upToDate = Clock::now() - (caughtUp ? quiet : Clock::duration{});
  const double busy = Seconds(b.loop.Busy()), total = Seconds(upToDate - start);

  Report("feed: %ld data calls from the worker in %.1f s, a step of every plug-in every %d ms (%ld steps late)\n",
         calls, Seconds(fedUntil - start), b.options.periodMs, late);
  Report("feed: user-interface thread busy %.1f of %.1f s (%.0f %%) until it had caught up, "
         "longest busy stretch %.3f s\n",
         busy, total, total > 0 ? 100 * busy / total : 0.0, Seconds(b.loop.LongestBusy()));
  Report("feed: of that in paints %.1f s (%ld), timers %.1f s (%ld), the plug-ins' posted work and the rest "
         "%.1f s (%ld)\n",
         Seconds(b.loop.Paints().time), b.loop.Paints().messages, Seconds(b.loop.Timers().time),
         b.loop.Timers().messages, Seconds(b.loop.Others().time), b.loop.Others().messages);
  if (caughtUp)
    Report("feed: it caught up %.1f s after the last call\n", Seconds(upToDate - fedUntil));
  else
    Report("feed: it had not caught up %.0f s after the last call\n", Seconds(upToDate - fedUntil));
  Report("feed: memory before %s; at the last call %s\n", Describe(before).c_str(), Describe(after).c_str());
}

}  // namespace hostbench
