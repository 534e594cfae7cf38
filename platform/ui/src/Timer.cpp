/*
 * Timer component with an interval and an enabled flag: Fire runs OnTimer only when the timer is
 * enabled, has a nonzero interval and has a handler, and Timers::Find looks a timer up by form
 * name and timer name.
 */
#include "ui/Timer.h"

#include "ui/Form.h"
#include "ui/Screen.h"

namespace ui {

Timer::Timer(Component* owner, std::string name, unsigned interval)
    : Component(owner, std::move(name)), interval_(interval) {}

void Timer::SetInterval(unsigned ms) { Update(interval_, ms); }

void Timer::SetEnabled(bool v) { Update(enabled_, v); }

bool Timer::Fire() {
  if (!enabled_ || interval_ == 0 || !OnTimer) return false;
  OnTimer(*this);
  return true;
}

namespace Timers {

Timer* Find(const std::string& formName, const std::string& timerName) {
  Form* f = Screen::FindForm(formName);
  return f != nullptr ? f->Find<Timer>(timerName) : nullptr;
}

}  // namespace Timers

}  // namespace ui
