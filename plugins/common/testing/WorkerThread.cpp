#include "WorkerThread.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ui/headless/Driver.h"

// Joins without pumping, so anything the worker posted stays pending.
void OnWorker(const std::function<void()>& f) { std::thread(f).join(); }

void WhileWorking(const std::function<void(const AwaitStep& awaitStep)>& work, const std::function<void()>& uiStep) {
  std::atomic<bool> done{false};
  std::atomic<long> steps{0};
  std::thread worker([&] {
    work([&] {
      // awaitStep spins until the UI thread completes one more uiStep and pump.
      const long seen = steps;
      while (steps == seen) std::this_thread::yield();
    });
    done = true;
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done) {
    if (std::chrono::steady_clock::now() > limit) {
      std::fputs("the worker thread did not end: deadlock\n", stderr);
      std::abort();
    }
    uiStep();
    ui::headless::ProcessPending();
    ++steps;
  }
  worker.join();
  // Runs what the worker posted after the last step.
  ui::headless::ProcessPending();
}
