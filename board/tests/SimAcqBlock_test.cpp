// The simulated acquisition block as a register model.
#include "sim/SimAcqBlock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Qz::sim::ManualClock;
using Qz::sim::SimAcqBlock;
using Qz::sim::SimOptions;
namespace reg = Qz::reg;

// Default options with only the block size changed.
SimOptions with_nbytes(int32_t n) {
  SimOptions o;
  o.nbytes = n;
  return o;
}

// Each ram_rd load gives one byte in its low 8 bits.
std::vector<uint8_t> read_bytes(SimAcqBlock& b, size_t n) {
  std::vector<uint8_t> v(n);
  for (auto& x : v) x = static_cast<uint8_t>(b.load(reg::ram_rd));
  return v;
}

// Low byte first, the order in which ram_rd returns the words of block_for.
std::vector<uint8_t> bytes_of(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> v;
  for (uint16_t w : words) {
    v.push_back(static_cast<uint8_t>(w & 0xFF));
    v.push_back(static_cast<uint8_t>(w >> 8));
  }
  return v;
}

// With the 100 ms period these tests imply, 300 ms gives block 3. A reset store is followed by one
// dummy load, and a second reset starts again from the block's first byte.
TEST(SimAcqBlock, ResetGivesADummyThenTheBlockFromItsStart) {
  ManualClock clock;
  SimAcqBlock b(with_nbytes(256), clock);
  clock.advance_ms(300);
  b.store(reg::ram_rd_reset, 0);
  (void)b.load(reg::ram_rd);  // dummy
  EXPECT_EQ(read_bytes(b, 256), bytes_of(b.block_for(3)));
  b.store(reg::ram_rd_reset, 0);
  (void)b.load(reg::ram_rd);
  auto block = bytes_of(b.block_for(3));
  EXPECT_EQ(read_bytes(b, 4), std::vector<uint8_t>(block.begin(), block.begin() + 4));
}

// The RAM keeps the block latched at reset: the counter reaches 2, yet the tail still matches
// block 1.
TEST(SimAcqBlock, RamHoldsItsBlockWhileTheCounterMovesOn) {
  ManualClock clock;
  SimAcqBlock b(with_nbytes(128), clock);
  clock.advance_ms(100);
  b.store(reg::ram_rd_reset, 0);
  (void)b.load(reg::ram_rd);
  auto head = read_bytes(b, 64);
  clock.advance_ms(100);
  EXPECT_EQ(b.load(reg::count_low), 2u);
  auto tail = read_bytes(b, 64);
  head.insert(head.end(), tail.begin(), tail.end());
  EXPECT_EQ(head, bytes_of(b.block_for(1)));
}

// 0x1240 splits into high 0x12 and low 0x40. set_counter rebases the count, so 100 ms at 50 ms per
// block gives 0x1234 + 2 = 0x1236.
TEST(SimAcqBlock, CounterAndSizeRegisters) {
  ManualClock clock;
  SimOptions o = with_nbytes(0x1240);
  o.block_period_ms = 50;
  SimAcqBlock b(o, clock);
  EXPECT_EQ(b.load(reg::size_high), 0x12u);
  EXPECT_EQ(b.load(reg::size_low), 0x40u);
  clock.advance_ms(49);
  EXPECT_EQ(b.counter(), 0u);
  clock.advance_ms(1);
  EXPECT_EQ(b.counter(), 1u);
  b.set_counter(0x1234);
  EXPECT_EQ(b.load(reg::count_low), 0x34u);
  EXPECT_EQ(b.load(reg::count_high), 0x12u);
  clock.advance_ms(100);
  EXPECT_EQ(b.counter(), 0x1236u);
  EXPECT_EQ(b.block_for(0x1236).back(), 0x1236);
}

// Only the newest log_limit writes are kept, so after log_limit + 10 stores the first one left
// holds 10. A program pair is stored only on a prg_load store of 0, capped at program_limit.
TEST(SimAcqBlock, InspectionLogsStayBounded) {
  ManualClock clock;
  SimAcqBlock b({}, clock);
  for (uint32_t k = 0; k < SimAcqBlock::log_limit + 10; ++k) b.store(reg::cmd_b_low, k);
  auto w = b.command_b_writes();
  ASSERT_EQ(w.size(), SimAcqBlock::log_limit);
  EXPECT_EQ(w.back().value, SimAcqBlock::log_limit + 9);
  EXPECT_EQ(w.front().value, 10u);

  for (uint32_t k = 0; k < SimAcqBlock::program_limit + 1; ++k) {
    b.store(reg::prg_even, k);
    b.store(reg::prg_odd, k >> 8);
    b.store(reg::prg_load, 0);
  }
  EXPECT_EQ(b.program().size(), SimAcqBlock::program_limit);
  b.store(reg::prg_load, 1);  // only 0 stores the pair
  EXPECT_EQ(b.program().size(), SimAcqBlock::program_limit);
}

}  // namespace
