// Time of the simulated board: the steady clock, or a hand-moved one in tests.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace Qz::sim {

class SimClock {
 public:
  virtual ~SimClock() = default;
  virtual int64_t now_us() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public SimClock {
 public:
  int64_t now_us() const override { return t_.load(); }
  void advance_us(int64_t us) { t_ += us; }
  void advance_ms(int64_t ms) { t_ += ms * 1000; }

 private:
  std::atomic<int64_t> t_{0};
};

}  // namespace Qz::sim
