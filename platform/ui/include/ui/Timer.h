#pragma once
// Window timer. It does not tick by itself: the backend, which is told of
// the timer's coming, changes and going, calls Fire when its interval has
// run out. A change of the interval or of Enabled starts the interval anew.
#include <string>

#include "ui/Component.h"

namespace ui {

class Timer : public Component {
 public:
  Timer(Component* owner, std::string name, unsigned interval = 1000);

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);

  NotifyEvent OnTimer;
  // One tick: runs OnTimer when enabled, with an interval above 0.
  bool Fire();

 protected:
  void Inserted() override { Attach(); }

 private:
  unsigned interval_;
  bool enabled_ = true;
};

namespace Timers {
// A live timer by its form's and its own name, for a host that drives them.
Timer* Find(const std::string& formName, const std::string& timerName);
}  // namespace Timers

}  // namespace ui
