// Board operations against the simulated board: what they write changes what
// they read later, and the two threads' sequences stay whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "QzData.h"
#include "QzData_hooks.h"
#include "ServerProcess.h"
#include "depth.h"
#include "mc_port.h"
#include "rele.h"
#include "sim/SimBoard.h"

namespace {

using Qz::sim::ManualClock;
using Qz::sim::SimBoard;
using Qz::sim::SimOptions;

// Builds the simulator settings used by these fixtures. The block size is 4096 bytes unless a
// derived fixture passes another. Relay board type 1 is set because
// RelayCommandsReachTheRelayBoard expects Init to report it as rele_board.
SimOptions options(int32_t nbytes = 4096) {
  SimOptions o;
  o.nbytes = nbytes;
  o.relay_board = 1;
  return o;
}

// A simulated board behind Init, with a hand-moved clock.
class OnSimBoard : public ::testing::Test {
 protected:
  // The options come by value so OnLargestBlock and OnOddBlockSize can pass their own block size.
  // board_ gets a pointer to clock_, which is declared before board_ and so is already built.
  explicit OnSimBoard(SimOptions opts = options()) : board_(opts, &clock_) {}
  // Resets the Init, data-B and depth globals and the mode before every test, so counters or
  // mappings from an earlier test cannot leak in. The depth file is moved into this test's folder
  // before Init, which restores the depth from it (see InitTest).
  void SetUp() override {
    Qz::reset_init_state();
    Qz::reset_data_b_state();
    Qz::reset_depth_state();
    Qz::vg_mode = 0;
    saved_path_ = Qz::depth_file_path;
    Qz::depth_file_path = dir_.file("depth");
    Qz::UseBlockMapper(&board_);
    ::testing::internal::CaptureStdout();
    // Init's printed output is captured and dropped. A non-zero result is a fatal failure in
    // SetUp, so the test body does not run.
    ASSERT_EQ(Qz::Init(), 0);
    ::testing::internal::GetCapturedStdout();
  }
  // Drops the mapper first, then undoes each change SetUp made, including the depth file path, so
  // later tests start from the same globals.
  void TearDown() override {
    Qz::UseBlockMapper(nullptr);
    Qz::reset_init_state();
    Qz::reset_data_b_state();
    Qz::reset_depth_state();
    Qz::vg_mode = 0;
    Qz::depth_file_path = saved_path_;
  }

  // Result of one GetDataB call. counter starts at -1 so a call that never writes it stays
  // visible; OnOddBlockSize checks for that.
  struct DataB {
    int rc = 0;
    std::vector<uint16_t> out;
    bool is_new = false;
    int32_t counter = -1;
  };
  static DataB data_b() {
    DataB d;
    d.rc = Qz::GetDataB(d.out, d.is_new, d.counter);
    return d;
  }

  ManualClock clock_;
  SimBoard board_;
  qztest::TempDir dir_;
  std::string saved_path_;
};

// The simulated counter steps once per 100 ms. At 0 ms the counter 0 equals the last value seen,
// so nothing is new. At 100 ms it is 1: a new block that ends in its counter. At 199 ms it is
// still 1, so out stays empty. At 400 ms it is 4: counters 2 and 3 are skipped and only block 4
// arrives.
TEST_F(OnSimBoard, Mode0GivesOneNewBlockPerBlockPeriod) {
  DataB d = data_b();
  EXPECT_EQ(d.rc, 0);
  EXPECT_FALSE(d.is_new) << "counter 0 at start equals count_old";

  clock_.advance_ms(100);
  d = data_b();
  EXPECT_TRUE(d.is_new);
  EXPECT_EQ(d.counter, 1);
  EXPECT_EQ(d.out, board_.acq().block_for(1));
  EXPECT_EQ(d.out.back(), 1);

  clock_.advance_ms(99);
  d = data_b();
  EXPECT_FALSE(d.is_new);
  EXPECT_TRUE(d.out.empty());

  clock_.advance_ms(201);
  d = data_b();
  EXPECT_TRUE(d.is_new);
  EXPECT_EQ(d.counter, 4);
  EXPECT_EQ(d.out, board_.acq().block_for(4));
}

TEST_F(OnSimBoard, BlockLooksLikeADecayCurve) {
  clock_.advance_ms(100);
  DataB d = data_b();
  // 4096 bytes make 2048 16-bit words.
  ASSERT_EQ(d.out.size(), 2048u);
  auto mean = [&](size_t from, size_t n) {
    double s = 0;
    for (size_t k = from; k < from + n; ++k) s += d.out[k];
    return s / static_cast<double>(n);
  };
  // The first 32 words must average over ten times words 1000..1031, and those must average more
  // than words 1900..1931.
  EXPECT_GT(mean(0, 32), 10 * mean(1000, 32));
  EXPECT_GT(mean(1000, 32), mean(1900, 32));
  EXPECT_NE(board_.acq().block_for(1), board_.acq().block_for(2)) << "counting noise differs";
}

// In mode 3 the full counter 0x1234 comes from the counter registers and is reported new on both
// calls at the same value. In mode 1 only the low byte 0x34 is reported, but the block is still
// the one for 0x1234. A repeat at the same value is not new. After 100 ms the counter is 0x1235
// and the low byte 0x35.
TEST_F(OnSimBoard, Mode1And3ReadTheCounterRegisters) {
  board_.acq().set_counter(0x1234);
  Qz::vg_mode = 3;
  for (int call = 0; call < 2; ++call) {
    DataB d = data_b();
    EXPECT_TRUE(d.is_new);
    EXPECT_EQ(d.counter, 0x1234);
    EXPECT_EQ(d.out, board_.acq().block_for(0x1234));
  }
  Qz::vg_mode = 1;  // count_low alone: the counter's low byte here
  DataB d = data_b();
  EXPECT_TRUE(d.is_new);
  EXPECT_EQ(d.counter, 0x34);
  EXPECT_EQ(d.out, board_.acq().block_for(0x1234));
  d = data_b();
  EXPECT_FALSE(d.is_new);
  EXPECT_TRUE(d.out.empty());
  clock_.advance_ms(100);
  d = data_b();
  EXPECT_TRUE(d.is_new);
  EXPECT_EQ(d.counter, 0x35);
  EXPECT_EQ(d.out, board_.acq().block_for(0x1235));
}

// After 500 ms the counter has risen to 5: it is reported new but no block is copied. Setting the
// counter back to 2 makes it fall, and block 2 is copied.
TEST_F(OnSimBoard, Mode2CopiesWhenTheCounterFalls) {
  Qz::vg_mode = 2;
  clock_.advance_ms(500);
  DataB d = data_b();
  EXPECT_TRUE(d.is_new);
  EXPECT_EQ(d.counter, 5);
  EXPECT_TRUE(d.out.empty()) << "a rising counter copies nothing";
  board_.acq().set_counter(2);
  d = data_b();
  EXPECT_TRUE(d.is_new);
  EXPECT_EQ(d.counter, 2);
  EXPECT_EQ(d.out, board_.acq().block_for(2));
}

class OnLargestBlock : public OnSimBoard {
 protected:
  OnLargestBlock() : OnSimBoard(options(65472)) {}
};

TEST_F(OnLargestBlock, BlockSizeComesFromTheSizeRegisters) {
  EXPECT_EQ(Qz::nbytes, 65472);
  // 511 periods of 100 ms bring the counter to 0x1FF, which ends the 32736-word block (65472
  // bytes).
  clock_.advance_ms(100 * 0x1FF);
  DataB d = data_b();
  ASSERT_EQ(d.out.size(), 32736u);
  EXPECT_EQ(d.out.back(), 0x1FF);
  EXPECT_EQ(d.counter, 0x1FF);
}

class OnOddBlockSize : public OnSimBoard {
 protected:
  OnOddBlockSize() : OnSimBoard(options(100)) {}
};

// A 100-byte block size is read from the registers, but GetDataB returns 1 and never writes the
// counter.
TEST_F(OnOddBlockSize, UnusableSizeGivesNoBlock) {
  EXPECT_EQ(Qz::nbytes, 100);
  clock_.advance_ms(100);
  DataB d = data_b();
  EXPECT_EQ(d.rc, 1);
  EXPECT_EQ(d.counter, -1);
}

TEST_F(OnSimBoard, SupplyReadsBackWhatWasSet) {
  struct Row {
    double u, i;
  };
  // Each row is set and then read back. u may differ by 1% or 0.2, whichever is larger, and i by
  // 1% or 1.0. The last row, 1.5, stays in the simulated supply for the check after the loop.
  for (Row r : {Row{75, 100}, Row{0, 0}, Row{150, 500}, Row{12.5, 250}, Row{1.5, 3}}) {
    Qz::SetUI(r.u, r.i);
    double u = -1, i = -1;
    EXPECT_EQ(Qz::GetUI(u, i), 0);
    EXPECT_NEAR(u, r.u, std::max(0.01 * r.u, 0.2)) << r.u;
    EXPECT_NEAR(i, r.i, std::max(0.01 * r.i, 1.0)) << r.i;
  }
  EXPECT_NEAR(board_.mc().supply_volts(), 1.5, 0.05);
}

TEST_F(OnSimBoard, WritesAreKeptForInspection) {
  const uint8_t prg[] = {1, 2, 3, 4, 5};
  // Five bytes give only two whole pairs; the fifth byte has no partner and is not recorded.
  Qz::LoadPrg(prg, 5);
  EXPECT_EQ(board_.acq().program(),
            (std::vector<std::pair<uint8_t, uint8_t>>{{1, 2}, {3, 4}}));

  Qz::SetGain(2, 1.0f);
  EXPECT_EQ(board_.osc().channel_config(), 0x00016400u);
  Qz::SetPorog(1, 1.0f);
  EXPECT_EQ(board_.osc().channel_config(), 0x00006000u);
  using W = Qz::sim::RegWrite;
  // Each of SetGain and SetPorog gives three DAC stores in this order: word, word, then high.
  EXPECT_EQ(board_.acq().dac_writes(),
            (std::vector<W>{{Qz::reg::dac_word, 0x020110C2}, {Qz::reg::dac_word, 0xC2},
                            {Qz::reg::dac_high, 0x60}, {Qz::reg::dac_word, 0x01000033},
                            {Qz::reg::dac_word, 51}, {Qz::reg::dac_high, 0x33}}));

  // The parameter and the two command bytes each reach the board as a store to the low register
  // followed by one to the high register; the parameter's high store is 0xAB, the upper byte of
  // 0xABCD.
  Qz::SetParam(0xABCD);
  const uint8_t bytes[] = {9, 8};
  Qz::SendCommandB(198, 2, 0, bytes, 2);
  EXPECT_EQ(board_.acq().command_b_writes(),
            (std::vector<W>{{Qz::reg::cmd_b_low, 0xABCD}, {Qz::reg::cmd_b_high, 0xAB},
                            {Qz::reg::cmd_b_low, 9}, {Qz::reg::cmd_b_high, 8}}));
}

TEST_F(OnSimBoard, OscillogramFollowsTheChannelAndSampleTime) {
  // Channel 3 is recorded as 2 in the oscillograph command, alongside the 20 µs sample time.
  Qz::SetOscMode(3, 20);
  EXPECT_EQ(board_.osc().commands(), (std::vector<Qz::sim::OscCommand>{{2, 20}}));
  EXPECT_EQ(board_.osc().sample_time_us(), 20u);

  // Spread between the largest and smallest of the first 1024 values.
  auto swing = [](const std::vector<uint16_t>& w) {
    auto [lo, hi] = std::minmax_element(w.begin(), w.begin() + 1024);
    return *hi - *lo;
  };
  Qz::SetGain(1, 1.0f);
  std::vector<uint16_t> first;
  // The first sample word is read before GetDataOSC. Each 32-bit word gives two values, low half
  // first, and entries 1024 to 2047 stay zero.
  uint32_t w0 = board_.osc().sample_word(0);
  Qz::GetDataOSC(first);
  ASSERT_EQ(first.size(), 2048u);
  EXPECT_EQ(first[0], w0 & 0xFFFF);
  EXPECT_EQ(first[1], w0 >> 16);
  EXPECT_TRUE(std::all_of(first.begin() + 1024, first.end(), [](uint16_t v) { return v == 0; }));

  Qz::SetGain(3, 1.0f);
  std::vector<uint16_t> second;
  Qz::GetDataOSC(second);
  // Gain 3 must give a wider swing than gain 1 on the same simulated signal.
  EXPECT_GT(swing(second), swing(first));
}

TEST_F(OnSimBoard, RelayCommandsReachTheRelayBoard) {
  EXPECT_EQ(Qz::rele_board, 1);
  // The code set on the relay board is read back unchanged through GetRele.
  Qz::SetRele(0x00000501);
  EXPECT_EQ(board_.relay_board()->relay_word(), 0x00000501u);
  int32_t code = 0;
  EXPECT_EQ(Qz::GetRele(code), 0);
  EXPECT_EQ(code, 0x00000501);
}

// Both threads at once, as the command thread and the exchange thread run
// them; ThreadSanitizer checks the locking, the model checks the sequences.
TEST_F(OnSimBoard, CommandAndExchangeThreadsKeepTheirSequencesWhole) {
  constexpr int kRounds = 200;
  std::atomic<bool> done{false};
  // Mode 0: the counter comes with the block, so a copied block must match it.
  Qz::vg_mode = 0;

  // Exchange thread: it issues the reads the exchange cycle makes, while the main thread below
  // issues the commands.
  std::thread exchange([&] {
    int checked = 0;
    // Keeps looping until the command thread is done, and for at least 5 rounds, so the checks run
    // even if the commands finish first.
    while (!done.load() || checked < 5) {
      double u = 0, i = 0;
      Qz::GetUI(u, i);
      int32_t rele = 0;
      Qz::GetRele(rele);
      DataB d = data_b();
      if (d.is_new) {
        // A block that differs from block_for(its counter) means the copy ran across a counter
        // step.
        EXPECT_EQ(d.out, board_.acq().block_for(static_cast<uint32_t>(d.counter))) << "torn block";
      }
      std::vector<uint16_t> osc, a;
      Qz::GetDataOSC(osc);
      Qz::GetDataA(a);
      ASSERT_EQ(a.size(), 8u);
      for (int k = 0; k < 8; ++k) {
        // Each data-A word must have 0xA in its top nibble and its index in its low nibble, and
        // all eight must share the same middle byte. A word taken from another read breaks one of
        // these.
        EXPECT_EQ(a[k] & 0xF00F, 0xA000 | k) << "data-A read split by a counter read";
        EXPECT_EQ(a[k] & 0x0FF0, a[0] & 0x0FF0);
      }
      ++checked;
    }
  });

  // Each round sends every set command. SetRele alternates 0 and 0x501; the last round, k = 199,
  // is odd, so the final relay word must be 0x501. The clock moves 100 ms every 10 rounds.
  for (int k = 0; k < kRounds; ++k) {
    Qz::SetUI(k % 150, (7 * k) % 500);
    Qz::SetGain(1 + k % 3, 0.1f * static_cast<float>(k % 50));
    Qz::SetPorog(1 + k % 6, 0.02f * static_cast<float>(k % 200));
    Qz::SetParam(static_cast<uint16_t>(k));
    Qz::SetRele(k % 2 ? 0x501 : 0);
    Qz::SetOscMode(0, 1 + k % 40);
    int32_t depth = 0, nabeg = 0;
    bool mm = false, win = false, win_err = false;
    Qz::GetDepth(depth, mm, nabeg, win, win_err);
    if (k % 10 == 0) clock_.advance_ms(100);
  }
  done = true;
  exchange.join();

  // Every MC command arrived whole: no byte of one thread inside the other's.
  for (const auto& c : board_.mc().commands()) {
    ASSERT_FALSE(c.empty());
    switch (c[0]) {
      case 0x13: EXPECT_EQ(c.size(), 5u); break;
      case 0x04:
      case 0x06: EXPECT_EQ(c.size(), 1u); break;
      case 0x05: EXPECT_EQ(c.size(), 5u); break;
      case 0xAA:
      // 0xAA commands must be 3 bytes long and 0x09 commands 2.
      case 0x09: EXPECT_EQ(c.size(), 3u - (c[0] == 0x09)); break;
      default: ADD_FAILURE() << "garbled command " << int(c[0]);
    }
  }
  EXPECT_EQ(board_.relay_board()->relay_word(), 0x501u);
}

}  // namespace
