#pragma once
// Code that the screen entered on the user-interface thread: a window's
// handler, a modal run, a message box, a piece of the host's work. The host
// may call in from inside such code's message loop (a data timer of its own,
// a second click); what would free or remake a window then has to wait
// until the code has returned, or the code goes on with a freed window.
#include <functional>

namespace ui {

// Open while such code runs; made on another thread, it counts for nothing.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool counted_;
};

// Whether a BusyScope is open on the user-interface thread and this is it.
bool Busy();

// Posts f to the user-interface thread once the outermost BusyScope there
// has ended (at once when none is open or this is another thread).
void WhenIdle(std::function<void()> f);

}  // namespace ui
