#pragma once
// Microseconds of single calls, each timed on its own: the median and a high
// percentile of many.
#include <algorithm>
#include <vector>

#include "UiLoop.h"

namespace hostbench {

class Timing {
 public:
  template <class F>
  void Time(F&& f) {
    const Clock::time_point t0 = Clock::now();
    f();
    us_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  size_t Count() const { return us_.size(); }
  // The value below which the share `q` (0..1) of the calls lie.
  double Quantile(double q) {
    if (us_.empty()) return 0;
    const auto k = static_cast<size_t>(q * static_cast<double>(us_.size() - 1));
    std::nth_element(us_.begin(), us_.begin() + static_cast<std::ptrdiff_t>(k), us_.end());
    return us_[k];
  }

 private:
  std::vector<double> us_;
};

}  // namespace hostbench
