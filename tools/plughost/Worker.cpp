/*
 * Runs the calls handed to it one at a time on its own thread. Start waits until done_ says the
 * previous call ended, stores the next one under m_ and wakes Loop. Loop runs the call with the
 * lock released, then sets done_ and signals ended_.
 */
#include "Worker.h"

#include "Output.h"

namespace plughost {

Worker::Worker() : thread_([this] { Loop(); }) {}

Worker::~Worker() {
  {
    const std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Worker::Start(std::function<void()> call) {
  {
    std::unique_lock<std::mutex> lock(m_);
    ended_.wait(lock, [this] { return done_; });
    call_ = std::move(call);
    done_ = false;
  }
  wake_.notify_one();
}

bool Worker::Done() {
  const std::lock_guard<std::mutex> lock(m_);
  return done_;
}

void Worker::Loop() {
  HoldOutputOfThisThread();
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || call_ != nullptr; });
    // When stop_ is set but a call is still pending, that call runs before the loop ends.
    if (call_ == nullptr) return;
    std::function<void()> call = std::move(call_);
    call_ = nullptr;
    lock.unlock();
    call();
    lock.lock();
    done_ = true;
    ended_.notify_all();
  }
}

}  // namespace plughost
