#include "ui/Timer.h"

#include <algorithm>
#include <vector>

#include "ui/Backend.h"

namespace ui {

namespace {

// Never destroyed, as the backend: timers may be freed during process exit.
std::vector<Timer*>& LiveTimers() {
  static auto* timers = new std::vector<Timer*>;
  return *timers;
}

int64_t& Clock() {
  static int64_t now = 0;
  return now;
}

}  // namespace

Timer::Timer(Component* owner, std::string name, unsigned interval)
    : Component(owner, std::move(name)), interval_(interval) {
  LiveTimers().push_back(this);
  Restart();
}

Timer::~Timer() {
  auto& t = LiveTimers();
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void Timer::Restart() {
  due_ = Clock() + interval_;
  CurrentBackend().TimerChanged(*this);
}

void Timer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void Timer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Restart();
}

bool Timer::Fire() {
  if (!enabled_ || interval_ == 0 || !OnTimer) return false;
  OnTimer(*this);
  return true;
}

namespace Timers {

int64_t Now() { return Clock(); }

int Advance(int64_t ms) {
  const int64_t target = Clock() + ms;
  int fired = 0;
  for (;;) {
    // Scanned afresh each time: a handler may free or create timers.
    Timer* next = nullptr;
    for (Timer* t : LiveTimers())
      if (t->Enabled() && t->Interval() > 0 && t->DueAt() <= target && (next == nullptr || t->DueAt() < next->DueAt()))
        next = t;
    if (next == nullptr) break;
    Clock() = next->DueAt();
    next->SetEnabled(false);  // re-arms from now
    next->SetEnabled(true);
    if (next->Fire()) ++fired;
  }
  Clock() = target;
  return fired;
}

Timer* Find(const std::string& formName, const std::string& timerName) {
  for (Timer* t : LiveTimers()) {
    if (t->Name() != timerName) continue;
    const Component* top = t;
    while (top->Owner() != nullptr) top = top->Owner();
    if (top->Name() == formName) return t;
  }
  return nullptr;
}

}  // namespace Timers

}  // namespace ui
