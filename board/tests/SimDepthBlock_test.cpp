// The simulated depth block: counter movement, marks and latch, preset and
// load, and the data-A stream behind the same read register.
#include "sim/SimDepthBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Qz::sim::ManualClock;
using Qz::sim::SimDepthBlock;
using Qz::sim::SimOptions;
namespace reg = Qz::reg;

class SimDepth : public ::testing::Test {
 protected:
  // Marks are placed every 1000 counts of cable position, which is what the move rows and the
  // preset test below count on (marks at 1000, 2000, -2000).
  SimDepth() { opts_.mark_every_counts = 1000; }
  SimOptions opts_;
  ManualClock clock_;
  SimDepthBlock block_{opts_, clock_};

  // Select 0 puts the counter behind read_depth; the first read after a select is stale (see the
  // next test), so it is thrown away. The cast gives back negative counts, e.g. -150.
  int32_t read_counter() {
    block_.store(reg::select_depth, 0);
    (void)block_.load(reg::read_depth);
    return static_cast<int32_t>(block_.load(reg::read_depth));
  }
};

// Control 0x40000000 counts up one per millisecond, 0x60000000 down, 0 stops; the first 500 ms
// pass with the simulation off. Trace: 250 up, then 400 down gives 250 - 400 = -150, which then
// holds for the last second.
TEST_F(SimDepth, MovesOnlyWhileTheSimulationIsOn) {
  clock_.advance_ms(500);
  EXPECT_EQ(block_.counter(), 0);
  block_.store(reg::sim_depth, 0x40000000);
  clock_.advance_ms(250);
  EXPECT_EQ(read_counter(), 250);
  block_.store(reg::sim_depth, 0x60000000);
  clock_.advance_ms(400);
  EXPECT_EQ(read_counter(), -150);
  block_.store(reg::sim_depth, 0);
  clock_.advance_ms(1000);
  EXPECT_EQ(read_counter(), -150);
}

TEST_F(SimDepth, TheFirstOfTheTwoCounterReadsIsStale) {
  block_.store(reg::preset_depth, 4321);
  block_.store(reg::load_depth, 0);
  block_.store(reg::select_depth, 0);
  EXPECT_NE(block_.load(reg::read_depth), 4321u);
  EXPECT_EQ(block_.load(reg::read_depth), 4321u);
}

// One move: the block starts with position and counter both at start, runs under control for ms
// milliseconds, then status bit 0 must equal mark, the latch must equal latch when mark is set,
// and the counter must end at counter.
struct MoveRow {
  const char* name;
  int64_t start;      // cable position
  uint32_t control;
  int64_t ms;
  bool mark;
  int32_t latch;      // counter at the last mark passed
  int32_t counter;
};

TEST_F(SimDepth, MarksLatchTheCounterWhereTheyArePassed) {
  // Traces: up_past_two runs 900 to 2100 over the marks at 1000 and 2000, and the latch keeps the
  // later one; down_from_a_mark leaves 2000 without reporting it and ends at 1001;
  // down_through_zero runs 300 - 2500 = -2200 past -2000.
  const MoveRow rows[] = {
      {"up_onto_a_mark", 900, 0x40000000, 100, true, 1000, 1000},
      {"up_from_a_mark", 1000, 0x40000000, 999, false, 0, 1999},
      {"up_past_two", 900, 0x40000000, 1200, true, 2000, 2100},
      {"down_past_one", 2500, 0x60000000, 600, true, 2000, 1900},
      {"down_onto_a_mark", 2500, 0x60000000, 500, true, 2000, 2000},
      {"down_from_a_mark", 2000, 0x60000000, 999, false, 0, 1001},
      {"down_through_zero", 300, 0x60000000, 2500, true, -2000, -2200},
  };
  for (const MoveRow& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh block for each row, all driven by the one fixture clock.
    SimDepthBlock b(opts_, clock_);
    b.set_position(r.start);
    b.store(reg::preset_depth, static_cast<uint32_t>(r.start));
    // Load 0 takes the preset at once, so counter and position agree before the move starts.
    b.store(reg::load_depth, 0);
    b.store(reg::sim_depth, r.control);
    clock_.advance_ms(r.ms);
    EXPECT_EQ(b.load(reg::status_depth) & 1u, r.mark ? 1u : 0u);
    if (r.mark) {
      EXPECT_EQ(static_cast<int32_t>(b.load(reg::latch_depth)), r.latch);
    }
    EXPECT_EQ(b.counter(), r.counter);
    // Reading the status clears the mark bit, so a second read gives 0.
    EXPECT_EQ(b.load(reg::status_depth), 0u) << "a mark is reported once";
  }
}

// Load 1 leaves the preset waiting. Trace: 300 + 600 = 900 counts, then at the mark at 1000 the
// counter becomes 5000, is latched, and runs on to 5100. The mark at position 2000 finds nothing
// waiting, so the counter just goes on to 6100.
TEST_F(SimDepth, APresetWithoutLoadIsTakenAtTheNextMark) {
  block_.store(reg::sim_depth, 0x40000000);
  clock_.advance_ms(300);
  block_.store(reg::preset_depth, 5000);
  block_.store(reg::load_depth, 1);  // not a load
  clock_.advance_ms(600);
  EXPECT_EQ(block_.counter(), 900);
  clock_.advance_ms(200);  // the mark at 1000, then 100 steps on
  EXPECT_EQ(block_.load(reg::status_depth), 1u);
  EXPECT_EQ(block_.load(reg::latch_depth), 5000u);
  EXPECT_EQ(block_.counter(), 5100);
  clock_.advance_ms(1000);  // the next mark finds no preset waiting
  EXPECT_EQ(block_.counter(), 6100);
}

// Select 1 puts the data-A stream behind read_depth. Each select begins with the dummy 0xDEAD,
// then gives consecutive words 0xA010 to 0xA017; the next select continues at 0xA020. Select 0
// brings the counter back.
TEST_F(SimDepth, DataAStreamStartsWithADummyRead) {
  block_.store(reg::select_depth, 1);
  EXPECT_EQ(block_.load(reg::read_depth), 0xDEADu);
  std::vector<uint32_t> words;
  for (int k = 0; k < 8; ++k) words.push_back(block_.load(reg::read_depth));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(words[k], 0xA010u + k);
  block_.store(reg::select_depth, 1);  // a new block, numbered on
  (void)block_.load(reg::read_depth);
  EXPECT_EQ(block_.load(reg::read_depth), 0xA020u);
  block_.store(reg::preset_depth, 77);
  block_.store(reg::load_depth, 0);
  EXPECT_EQ(read_counter(), 77) << "the counter is back after select 0";
}

}  // namespace
