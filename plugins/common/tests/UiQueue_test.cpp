// The queue to the user-interface thread: order, the thread work runs on,
// a modal loop inside a piece, and the unload.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "UiQueue.h"
#include "WorkerThread.h"
#include "ui/headless/Driver.h"

namespace {

class UiQueueTest : public ::testing::Test {
 protected:
  void TearDown() override { ui::headless::ProcessPending(); }
  // Keeps what ran, and checks it ran on this (the user-interface) thread.
  std::function<void()> Note(std::string what) {
    return [this, what] {
      EXPECT_EQ(std::this_thread::get_id(), ui_);
      ran.push_back(what);
    };
  }
  std::thread::id ui_ = std::this_thread::get_id();
  std::vector<std::string> ran;
  UiQueue queue;
};

TEST_F(UiQueueTest, WorkFromAnotherThreadRunsAtThePumpInOrder) {
  OnWorker([&] {
    queue.Run(Note("a"));
    queue.Show(Note("b"));
    queue.Run(Note("c"));
  });
  EXPECT_TRUE(ran.empty());
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(UiQueueTest, OnTheUiThreadRunCatchesUpFirstAndShowRunsAtOnce) {
  OnWorker([&] { queue.Run(Note("pending")); });
  queue.Show(Note("shown"));
  queue.Run(Note("run"));
  EXPECT_EQ(ran, (std::vector<std::string>{"shown", "pending", "run"}));
}

// A modal loop inside a piece pumps; what came meanwhile waits for the
// piece's end, as a host blocked in SHOWPARAM would have waited.
TEST_F(UiQueueTest, WorkThatComesDuringAPieceWaitsForItsEnd) {
  queue.Run([&] {
    OnWorker([&] { queue.Run(Note("later")); });
    ui::headless::ProcessPending();
    queue.CatchUp();
    ran.push_back("modal ended");
  });
  EXPECT_EQ(ran, std::vector<std::string>{"modal ended"});
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"modal ended", "later"}));
}

TEST_F(UiQueueTest, ClosedQueueDropsWhatIsPendingAndTakesNothingMore) {
  OnWorker([&] { queue.Run(Note("dropped")); });
  queue.Close();
  OnWorker([&] { queue.Run(Note("refused")); });
  ui::headless::ProcessPending();
  EXPECT_TRUE(ran.empty());
}

TEST_F(UiQueueTest, AFailingPieceDoesNotStopTheOthers) {
  OnWorker([&] {
    queue.Run([] { throw std::runtime_error("no file"); });
    queue.Run(Note("next"));
  });
  testing::internal::CaptureStderr();
  ui::headless::ProcessPending();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "SHOWPARAM: no file\n");
  EXPECT_EQ(ran, std::vector<std::string>{"next"});
}

}  // namespace
