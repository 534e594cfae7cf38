// The queue to the user-interface thread: order, the thread work runs on,
// a modal loop inside a piece, the unload, and views that keep only their
// latest value while it waits.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BackendInFront.h"
#include "UiQueue.h"
#include "WorkerThread.h"
#include "ui/Busy.h"
#include "ui/Form.h"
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

TEST_F(UiQueueTest, OnTheUiThreadShowRunsAtOnceAndRunCatchesUpFirst) {
  queue.Show(Note("shown"));
  EXPECT_EQ(ran, std::vector<std::string>{"shown"});
  OnWorker([&] { queue.Run(Note("pending")); });
  queue.Run(Note("run"));
  EXPECT_EQ(ran, (std::vector<std::string>{"shown", "pending", "run"}));
}

// A window action of the host's waits while a handler runs further up the
// stack, or, handed in from another thread, until the thread pumps; what
// the user-interface thread shows meanwhile belongs to the window that
// action leaves, so it comes after it, as from another thread. Show never
// runs the action in its call: its caller may hold its plug-in's lock.
enum class ActionWaits { BehindAHandler, ForThePump };

class UiQueueWaitingAction : public UiQueueTest, public testing::WithParamInterface<ActionWaits> {};

TEST_P(UiQueueWaitingAction, OnTheUiThreadShowWaitsBehindIt) {
  {
    std::optional<ui::BusyScope> handler;
    if (GetParam() == ActionWaits::BehindAHandler) {
      handler.emplace();
      queue.Run(Note("window action"));
    } else {
      OnWorker([&] { queue.Run(Note("window action")); });
    }
    queue.Show(Note("shown"));
    queue.Show(0, Note("value"));
    EXPECT_TRUE(ran.empty());
  }
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"window action", "shown", "value"}));
}

INSTANTIATE_TEST_SUITE_P(Both, UiQueueWaitingAction,
                         testing::Values(ActionWaits::BehindAHandler, ActionWaits::ForThePump),
                         [](const testing::TestParamInfo<ActionWaits>& info) {
                           return info.param == ActionWaits::BehindAHandler ? "BehindAHandler" : "ForThePump";
                         });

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

// The installed backend, but for whether the library can be kept loaded
// for a piece: the answers given, then `otherwise` (as a native backend
// answers while the loader's lock stays taken, or while the library goes).
class LoaderAnswers final : public BackendInFront {
 public:
  std::deque<Hold> answers;
  Hold otherwise = Hold::Kept;

  Hold KeepLoaded() override {
    if (answers.empty()) return otherwise;
    const Hold h = answers.front();
    answers.pop_front();
    return h;
  }
};

// A piece that the library cannot yet be kept loaded for (the host could
// unload it from inside the piece's dialog) is put off, keeping its place,
// and comes once it can: the recording the host asked for is not dropped.
TEST_F(UiQueueTest, APieceTheLibraryCannotYetStayLoadedForIsPutOffNotDropped) {
  LoaderAnswers loader;
  loader.answers = {ui::Backend::Hold::Later, ui::Backend::Hold::Later};
  queue.Run(Note("header dialog"));
  EXPECT_TRUE(ran.empty());
  OnWorker([&] { queue.Run(Note("after it")); });
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"header dialog", "after it"}));
  EXPECT_TRUE(loader.answers.empty());
}

TEST_F(UiQueueTest, NothingRunsForALibraryThatIsGoing) {
  LoaderAnswers loader;
  loader.otherwise = ui::Backend::Hold::Going;
  queue.Run(Note("on the UI thread"));
  OnWorker([&] { queue.Run(Note("from a worker")); });
  ui::headless::ProcessPending();
  queue.Close();
  ui::headless::ProcessPending();
  EXPECT_TRUE(ran.empty());
}

// What a worker hands in, in order: a view's value (Show with the view),
// a window action (Run) or a change of state (Show without one).
struct Handed {
  enum Kind { Value, Action, State } kind;
  const char* what;
  int view = 0;
};

struct LatestCase {
  const char* name;
  std::vector<Handed> handed;
  std::vector<std::string> ran;  // at the next pump
};

void PrintTo(const LatestCase& c, std::ostream* os) { *os << c.name; }

class UiQueueLatest : public UiQueueTest, public testing::WithParamInterface<LatestCase> {};

TEST_P(UiQueueLatest, AWaitingValueGivesWayToTheNextOneOfItsView) {
  OnWorker([&] {
    for (const Handed& h : GetParam().handed) {
      switch (h.kind) {
        case Handed::Value: queue.Show(h.view, Note(h.what)); break;
        case Handed::Action: queue.Run(Note(h.what)); break;
        case Handed::State: queue.Show(Note(h.what)); break;
      }
    }
  });
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, GetParam().ran);
}

constexpr Handed::Kind V = Handed::Value, A = Handed::Action, S = Handed::State;
// clang-format off
const LatestCase kLatestCases[] = {
    {"EachViewShowsItsLastValueInTheOrderTheViewsCame",
     {{V, "a1", 0}, {V, "b1", 1}, {V, "a2", 0}, {V, "a3", 0}, {V, "b2", 1}}, {"a3", "b2"}},
    {"AValueBeforeAWindowActionShowsBeforeIt",
     {{V, "a1"}, {V, "a2"}, {A, "close"}, {A, "open"}, {V, "a3"}, {V, "a4"}}, {"a2", "close", "open", "a4"}},
    {"ChangesOfStateKeepTheirPlace",
     {{V, "a1"}, {S, "lock"}, {V, "a2"}, {V, "a3"}, {S, "unlock"}, {V, "a4"}}, {"a1", "lock", "a3", "unlock", "a4"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, UiQueueLatest, testing::ValuesIn(kLatestCases),
                         [](const testing::TestParamInfo<LatestCase>& info) { return info.param.name; });

// A value that comes while its view shows the one before waits for the
// next turn, and gives way to a newer one meanwhile.
TEST_F(UiQueueTest, ValuesThatComeWhileTheirViewShowsWaitForTheNextTurn) {
  OnWorker([&] {
    queue.Show(0, [&] {
      ran.push_back("a1");
      OnWorker([&] {
        queue.Show(0, Note("a2"));
        queue.Show(0, Note("a3"));
      });
    });
  });
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a3"}));
}

// The newest value is the one shown, whichever thread brings it: one shown
// at once on the user-interface thread drops the older one that waits.
TEST_F(UiQueueTest, AValueShownOnTheUiThreadDropsTheOlderOneThatWaits) {
  OnWorker([&] {
    queue.Show(0, Note("older, from the worker"));
    queue.Show(1, Note("another view"));
  });
  queue.Show(0, Note("newer, on the UI thread"));
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"newer, on the UI thread", "another view"}));
}

// A control that notes its paints among what ran.
class PaintProbe : public ui::Control {
 public:
  PaintProbe(ui::Component* owner, std::string name) : ui::Control(owner, std::move(name)) {}
  std::vector<std::string>* ran = nullptr;
  void PaintTo(ui::Canvas&) override { ran->push_back("painted"); }
};

// Values that keep coming while values are shown wait for the paints that
// those made due: however fast a worker feeds, the thread paints between.
TEST_F(UiQueueTest, ValuesWaitForThePaintsThatValuesBeforeThemMadeDue) {
  ui::Form form("Probe");
  auto& probe = form.Make<PaintProbe>("probe");
  probe.ran = &ran;
  form.Show();
  ui::headless::ProcessPending();
  ran.clear();
  std::function<void(int)> show = [&](int n) {
    queue.Show(0, [&, n] {
      ran.push_back("a" + std::to_string(n));
      probe.Invalidate();
      if (n < 3) OnWorker([&, n] { show(n + 1); });  // the next value comes meanwhile
    });
  };
  OnWorker([&] { show(1); });
  ui::headless::ProcessPending();
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "painted", "a2", "painted", "a3", "painted"}));
}

// A value that gave way is freed at once: however many came, the queue
// holds one per view.
TEST_F(UiQueueTest, WaitingValuesHoldOnePerView) {
  std::atomic<int> held{0};
  struct Held {
    std::atomic<int>* n;
    explicit Held(std::atomic<int>* n) : n(n) { ++*n; }
    Held(const Held& o) : n(o.n) { ++*n; }
    ~Held() { --*n; }
  };
  OnWorker([&] {
    for (int i = 0; i < 1000; ++i) queue.Show(i % 2, [h = Held(&held)] {});
  });
  EXPECT_EQ(held, 2);
  ui::headless::ProcessPending();
  EXPECT_EQ(held, 0);
}

}  // namespace
