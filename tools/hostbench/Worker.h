#pragma once
// The host's acquisition thread: one job, asked to stop or run to its end.
#include <atomic>
#include <functional>
#include <thread>

namespace hostbench {

class Worker {
 public:
  explicit Worker(std::function<void(const std::atomic<bool>& stop)> job)
      : thread_([this, job = std::move(job)] {
          job(stop_);
          done_ = true;
        }) {}
  ~Worker() {
    stop_ = true;
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool Done() const { return done_; }

 private:
  std::atomic<bool> stop_{false}, done_{false};
  std::thread thread_;
};

}  // namespace hostbench
