// Depth from the counter and the mark correction, driven call by call.
#include "depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Qz::depth;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr uint16_t kMark = 1;

void setup(float cm_per_count, int32_t window, int32_t period) {
  Qz::reset_depth_state();
  Qz::_depth_struct s{};
  s.cm_per_count = cm_per_count;
  s.mark_window = window;
  s.mark_period = period;
  Qz::set_depth_struct(s);
}

bool win() { return depth.flags & 0x8000u; }
bool win_err() { return depth.flags & 0x4000u; }

// A mark reported at corrected depth d, on the grid of period 1000 and
// window 50 with base 0 and no correction.
struct MarkRow {
  int32_t d;
  int32_t change;
  bool taken;  // the mark lies in a window
};

class MarkAtDepth : public ::testing::TestWithParam<MarkRow> {};

TEST_P(MarkAtDepth, ChangesTheCorrectionOnlyInsideAWindow) {
  const MarkRow& row = GetParam();
  setup(1.0f, 50, 1000);
  Qz::process_depth(row.d, kMark);
  EXPECT_EQ(depth.cur_depth, row.d);
  EXPECT_EQ(depth.correction, row.change);
  EXPECT_EQ(win(), row.taken);
  EXPECT_FALSE(win_err());  // a taken mark clears it, outside it was never set
  EXPECT_EQ(depth.flags & 1u, 1u);
  if (row.taken) {
    EXPECT_EQ((row.d + row.change) % 1000, 0) << "the correction lands on the grid";
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, MarkAtDepth,
                         ::testing::Values(MarkRow{1020, -20, true}, MarkRow{1050, -50, true},
                                           MarkRow{1051, 0, false}, MarkRow{980, 20, true},
                                           MarkRow{950, 50, true}, MarkRow{949, 0, false},
                                           MarkRow{0, 0, true}, MarkRow{2000, 0, true},
                                           MarkRow{-20, 20, true}, MarkRow{-980, -20, true}));

// Call sequences: each step is one process_depth with the state expected after it.
struct Step {
  int32_t counter;
  uint16_t status;
  int32_t correction;
  bool win;
  bool win_err;
};

struct Scenario {
  std::string name;
  float cm_per_count;
  int32_t window;
  int32_t period;
  std::vector<Step> steps;
};

class DepthSequence : public ::testing::TestWithParam<Scenario> {};

TEST_P(DepthSequence, FollowsTheWindowStates) {
  const Scenario& sc = GetParam();
  setup(sc.cm_per_count, sc.window, sc.period);
  for (size_t k = 0; k < sc.steps.size(); ++k) {
    const Step& s = sc.steps[k];
    Qz::process_depth(s.counter, s.status);
    EXPECT_EQ(depth.correction, s.correction) << "step " << k;
    EXPECT_EQ(win(), s.win) << "step " << k;
    EXPECT_EQ(win_err(), s.win_err) << "step " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DepthSequence,
    ::testing::Values(
        // The past-a-mark test comes first where windows overlap.
        Scenario{"overlapping_windows", 1.0f, 60, 100, {{55, kMark, -55, true, false}}},
        // Waiting on entry, taken at the mark, a second mark in the window changes nothing.
        Scenario{"two_marks_in_one_window",
                 1.0f, 50, 1000,
                 {{990, 0, 0, true, true},
                  {1010, kMark, -10, true, false},
                  {1020, kMark, -10, true, false},
                  {1100, 0, -10, false, false}}},
        // A window left without a mark keeps win_err until a later one is taken.
        Scenario{"missed_window",
                 1.0f, 50, 1000,
                 {{970, 0, 0, true, true},
                  {1060, 0, 0, false, true},
                  {1500, 0, 0, false, true},
                  {1500, kMark, 0, false, true},  // a mark outside every window
                  {1980, 0, 0, true, true},
                  {2010, kMark, -10, true, false},
                  {2100, 0, -10, false, false}}},
        Scenario{"moving_up_through_the_grid",
                 1.0f, 50, 1000,
                 {{1030, kMark, -30, true, false},
                  {1500, 0, -30, false, false},
                  {2000, 0, -30, true, true},  // corrected 1970
                  {2040, kMark, -40, true, false}}},
        // The counter alone gives 0 cm whatever it says.
        Scenario{"zero_cm_per_count", 0.0f, 50, 1000, {{123456, 0, 0, true, true}, {-5, kMark, 0, true, false}}},
        // The window is re-armed only after leaving: one sample in each of two windows.
        Scenario{"window_to_window",
                 1.0f, 50, 1000,
                 {{1030, kMark, -30, true, false}, {2040, kMark, -30, true, false}}},
        Scenario{"saturated_depth", 2.0f, 50, 1000, {{2000000000, kMark, 0, false, false}}}),
    [](const auto& info) { return info.param.name; });

struct ConvRow {
  int32_t counter;
  float cm_per_count;
  int32_t cur_depth;
};

class CounterToDepth : public ::testing::TestWithParam<ConvRow> {};

TEST_P(CounterToDepth, SinglePrecisionTruncatedAndSaturated) {
  const ConvRow& row = GetParam();
  setup(row.cm_per_count, 0, 1000);
  Qz::process_depth(row.counter, 0);
  EXPECT_EQ(depth.cur_depth, row.cur_depth);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, CounterToDepth,
    ::testing::Values(ConvRow{16777217, 1.0f, 16777216},  // float(counter) first
                      ConvRow{10, 0.7f, 7},               // 6.9999999 in double
                      ConvRow{-7, 1.5f, -10},             // toward zero
                      ConvRow{2000000000, 2.0f, kMax}, ConvRow{-2000000000, 2.0f, kMin},
                      ConvRow{5, std::numeric_limits<float>::quiet_NaN(), 0},
                      ConvRow{5, std::numeric_limits<float>::infinity(), kMax},
                      ConvRow{0, std::numeric_limits<float>::infinity(), 0}));

TEST(NewDepth, PendingDepthTakesOverAtTheNextMarkAndDiscardsItsCorrection) {
  setup(1.0f, 50, 1000);
  Qz::set_new_depth(5000, false);
  Qz::process_depth(990, 0);
  EXPECT_EQ(depth.base_depth, 0) << "nothing before the mark";
  Qz::process_depth(1020, kMark);  // would be a -20 correction
  EXPECT_EQ(depth.base_depth, 5000);
  EXPECT_EQ(depth.correction, 0);
  EXPECT_FALSE(win());
  EXPECT_FALSE(win_err());
  Qz::process_depth(6000, kMark);  // nothing pending any more: an ordinary mark
  EXPECT_EQ(depth.base_depth, 5000);
  EXPECT_EQ(depth.correction, 0);
  EXPECT_TRUE(win());
}

TEST(NewDepth, PendingDepthAppliesAtAMarkOutsideEveryWindow) {
  setup(1.0f, 50, 1000);
  Qz::set_new_depth(-300, false);
  Qz::process_depth(1500, kMark);
  EXPECT_EQ(depth.base_depth, -300);
  EXPECT_EQ(depth.correction, 0);
}

TEST(NewDepth, AtOnceResetsTheWindowButKeepsAPendingRequest) {
  setup(1.0f, 50, 1000);
  Qz::process_depth(990, 0);
  ASSERT_TRUE(win_err());
  Qz::set_new_depth(7000, false);
  Qz::set_new_depth(300, true);
  EXPECT_EQ(depth.base_depth, 300);
  EXPECT_EQ(depth.correction, 0);
  Qz::process_depth(1500, 0);  // corrected 1500, 1200 past the base: outside
  EXPECT_FALSE(win());
  EXPECT_FALSE(win_err()) << "set at once clears the waiting state";
  Qz::process_depth(1300, kMark);  // on the grid of base 300
  EXPECT_EQ(depth.base_depth, 7000) << "the earlier request still applies";
}

TEST(NewDepth, CorrectedDepthBeyondInt32WrapsWithoutOverflow) {
  setup(2.0f, 50, 1000);
  Qz::set_new_depth(-2000000000, true);
  Qz::process_depth(2000000000, kMark);  // INT32_MAX + 2e9 wraps to -147483649
  EXPECT_EQ(depth.cur_depth, kMax);
  EXPECT_EQ(depth.correction, 0);
  EXPECT_FALSE(win());
}

TEST(DepthStruct, SetCopiesOnlyTheSettings) {
  setup(1.0f, 50, 1000);
  Qz::process_depth(1020, kMark);
  Qz::_depth_struct s{};
  Qz::get_depth_struct(&s);
  EXPECT_EQ(s.correction, -20);
  s = {2.5f, 7, 300, 2, 1, 111, 222, 333, 444};
  Qz::set_depth_struct(s);
  Qz::_depth_struct after{};
  Qz::get_depth_struct(&after);
  EXPECT_EQ(after.cm_per_count, 2.5f);
  EXPECT_EQ(after.mark_window, 7);
  EXPECT_EQ(after.mark_period, 300);
  EXPECT_EQ(after.mode, 2);
  EXPECT_EQ(after.reverse, 1);
  EXPECT_EQ(after.cur_depth, 1020);
  EXPECT_EQ(after.correction, -20);
  EXPECT_EQ(after.base_depth, 0);
  EXPECT_EQ(after.flags, 0x8001u);
}

TEST(DepthStruct, ModeOutsideOneToThreeIsRefused) {
  setup(1.0f, 50, 1000);
  const struct { int32_t mode; int status; int32_t stored; } rows[] = {
      {1, 0, 1}, {3, 0, 3}, {0, 18, 3}, {4, 18, 3}, {-1, 18, 3}};
  for (const auto& r : rows) {
    EXPECT_EQ(Qz::set_depth_mode(r.mode), r.status) << r.mode;
    EXPECT_EQ(depth.mode, r.stored) << r.mode;
  }
  EXPECT_EQ(Qz::set_depth_reverse(1), 0);
  EXPECT_EQ(depth.reverse, 1);
}

TEST(DepthStruct, ZeroPeriodNeverDivides) {
  setup(1.0f, 50, 0);
  Qz::process_depth(1020, kMark);
  EXPECT_EQ(depth.cur_depth, 1020);
  EXPECT_EQ(depth.correction, 0);
  EXPECT_FALSE(win());
}

}  // namespace
