#include "ui/Busy.h"

#include <utility>
#include <vector>

#include "ui/Backend.h"

namespace ui {

namespace {

// Only the user-interface thread touches these.
int g_depth = 0;
std::vector<std::function<void()>>& Waiting() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

}  // namespace

BusyScope::BusyScope() : counted_(CurrentBackend().OnUiThread()) {
  if (counted_) ++g_depth;
}

BusyScope::~BusyScope() {
  if (!counted_ || --g_depth > 0) return;
  std::vector<std::function<void()>> due;
  due.swap(Waiting());
  // Posted, not run: the code that opened the scope is still returning.
  for (auto& f : due) CurrentBackend().Post(std::move(f));
  CurrentBackend().Idle();
}

bool Busy() { return g_depth > 0 && CurrentBackend().OnUiThread(); }

void WhenIdle(std::function<void()> f) {
  if (Busy())
    Waiting().push_back(std::move(f));
  else
    CurrentBackend().Post(std::move(f));
}

}  // namespace ui
