// Morvel's header dialog up (spStartRecording on the user-interface
// thread), and the worker's data calls meanwhile: when the dialog answers
// (the host's timer, which a busy thread runs last, sees it), how long the
// calls take, when OK (pressed once they are done) gets through, and the
// memory before, at the last call and after.
#include <atomic>
#include <thread>

#include "Bench.h"
#include "Memory.h"
#include "Operator.h"
#include "Worker.h"

namespace hostbench {

void RunModalPart(Bench& b) {
  using namespace std::chrono;
  b.loop.RunUntilQuiet(milliseconds(500), Clock::now() + seconds(600));
  const Memory before = ProcessMemory();
  Memory atLastCall;
  std::atomic<bool> dialogUp{false}, callsDone{false};
  Clock::time_point callsStart, callsEnd, answered;
  long calls = 0;
  const Clock::time_point asked = Clock::now();
  bool pressed = false;
  {
    Worker worker([&](const std::atomic<bool>& stop) {
      while (!stop && !dialogUp) std::this_thread::sleep_for(milliseconds(1));
      callsStart = Clock::now();
      while (!stop && calls < b.options.modalCalls) calls += b.feeds.Step();
      callsEnd = Clock::now();
      callsDone = true;
      atLastCall = ProcessMemory();  // walks the address space: not before OK is due
    });
    b.loop.Every(10, [&] {
      if (!Shown("frmHeader")) return;
      if (!dialogUp) {
        answered = Clock::now();
        dialogUp = true;
      }
      if (callsDone && !pressed) pressed = Press("frmHeader.btnOK");
    });
    b.plugins.morvel.Call(spStartRecording);  // returns when the dialog has closed
    b.loop.StopTimer();
  }
  const Clock::time_point closed = Clock::now();
  const bool caughtUp = b.loop.RunUntilQuiet(milliseconds(500), Clock::now() + seconds(600));
  const double catchUp = Seconds(Clock::now() - closed) - (caughtUp ? 0.5 : 0);
  b.plugins.morvel.Call(spStopRecording);

  Report("modal: Morvel's header dialog answered %.3f s after spStartRecording\n", Seconds(answered - asked));
  Report("modal: %ld data calls from the worker in %.1f s while it was up (%.1f us a call)\n", calls,
         Seconds(callsEnd - callsStart), calls > 0 ? 1e6 * Seconds(callsEnd - callsStart) / calls : 0.0);
  Report("modal: OK got through %.1f s after the last call; the thread caught up %.1f s after that%s\n",
         Seconds(closed - callsEnd), catchUp, caughtUp ? "" : " (not yet)");
  Report("modal: memory before %s; at the last call %s; after %s\n", Describe(before).c_str(),
         Describe(atLastCall).c_str(), Describe(ProcessMemory()).c_str());
}

}  // namespace hostbench
