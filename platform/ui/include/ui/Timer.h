#pragma once
// Window timer. Nothing ticks here by itself: the backend, which is told of
// the timer's coming, changes and going, calls Fire; a test moves the timer
// clock forward with Timers::Advance, which fires every enabled timer whose
// interval has run out, in time order.
#include <cstdint>
#include <string>

#include "ui/Component.h"

namespace ui {

class Timer : public Component {
 public:
  Timer(Component* owner, std::string name, unsigned interval = 1000);
  ~Timer() override;

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);

  NotifyEvent OnTimer;
  // One tick: runs OnTimer when enabled, with an interval above 0.
  bool Fire();

  // Clock time of the next tick (meaningful while it runs).
  int64_t DueAt() const { return due_; }

 protected:
  void Inserted() override { Attach(); }

 private:
  void Restart();
  unsigned interval_;
  bool enabled_ = true;
  int64_t due_ = 0;
};

namespace Timers {
int64_t Now();  // milliseconds on the timer clock
// Moves the clock forward, firing due timers; returns the ticks fired.
int Advance(int64_t ms);
// Every live timer, for a host that drives them by name.
Timer* Find(const std::string& formName, const std::string& timerName);
}  // namespace Timers

}  // namespace ui
