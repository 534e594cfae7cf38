#pragma once
// The host's user-interface thread: its message loop, which tells the time
// it waited for messages from the time it was busy (everything else: the
// plug-ins' posted work, paints, timers), and a timer of the host's own that
// the plug-ins' loops (their modal dialogs) run as well.
#include <chrono>
#include <functional>

#include <windows.h>

namespace hostbench {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d);

class UiLoop {
 public:
  UiLoop();
  ~UiLoop();
  UiLoop(const UiLoop&) = delete;
  UiLoop& operator=(const UiLoop&) = delete;

  // Runs the messages until `done` answers true (asked between two
  // messages) or the deadline has passed.
  void RunUntil(const std::function<bool()>& done, Clock::time_point deadline);
  // Runs them until the thread has waited `quiet` at a stretch for one
  // (it has caught up); false when the deadline came first.
  bool RunUntilQuiet(Clock::duration quiet, Clock::time_point deadline);

  // The figures since the last reset.
  struct Tally {
    long messages = 0;
    Clock::duration time{};
  };
  void ResetFigures();
  Clock::duration Busy() const { return busy_; }
  Clock::duration Waited() const { return waited_; }
  Clock::duration LongestBusy() const { return longest_; }
  // Where the busy time went: paints, timers, and the rest (the plug-ins'
  // posted work, input).
  const Tally& Paints() const { return paints_; }
  const Tally& Timers() const { return timers_; }
  const Tally& Others() const { return others_; }

  // f every `ms` on this thread, in this loop or in a plug-in's, until
  // StopTimer.
  void Every(UINT ms, std::function<void()> f);
  void StopTimer();

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  // One wait and what came, until the queue is empty or `stop` answers
  // true (asked between two messages); false when the wait ran out.
  bool Turn(Clock::duration wait, const std::function<bool()>& stop);

  HWND window_ = nullptr;
  std::function<void()> tick_;
  Clock::duration busy_{}, waited_{}, longest_{};
  Tally paints_, timers_, others_;
};

}  // namespace hostbench
