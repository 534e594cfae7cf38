#pragma once
// A thread of the host's own besides the user-interface thread, as a
// recording host's acquisition thread: it makes the host's calls handed to
// it, one at a time, while the user-interface thread waits for each.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace plughost {

class Worker {
 public:
  Worker();
  // Ends the thread (after the call it is making).
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Hands over one call, once the one before has ended (a line played in a
  // modal run that the call before started may come first).
  void Start(std::function<void()> call);
  bool Done();

 private:
  void Loop();

  std::mutex m_;
  std::condition_variable wake_, ended_;
  std::function<void()> call_;  // under m_
  bool done_ = true;            // under m_
  bool stop_ = false;           // under m_
  std::thread thread_;
};

}  // namespace plughost
