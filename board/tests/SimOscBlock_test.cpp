// The simulated oscilloscope block as a register model.
#include "sim/SimOscBlock.h"

#include <gtest/gtest.h>

namespace {

using Qz::sim::OscCommand;
using Qz::sim::SimOscBlock;
namespace reg = Qz::reg;

// After begin_osc the FIFO takes a command word and one parameter, and a third word is dropped.
// The sample time follows the parameter of command 2, so command 7 leaves it at 25.
TEST(SimOscBlock, CommandIsAWordAndItsParameterAfterBegin) {
  SimOscBlock osc({});
  osc.store(reg::begin_osc, 0);
  osc.store(reg::fifo_osc, 2);
  osc.store(reg::fifo_osc, 25);
  osc.store(reg::fifo_osc, 99);  // past the command: dropped
  osc.store(reg::begin_osc, 0);
  osc.store(reg::fifo_osc, 7);
  osc.store(reg::fifo_osc, 8);
  EXPECT_EQ(osc.commands(), (std::vector<OscCommand>{{2, 25}, {7, 8}}));
  EXPECT_EQ(osc.sample_time_us(), 25u);
}

// rd_reset_osc rewinds the reader: one dummy word, then 512 words matching sample_word(k), each
// packing two 12-bit values in its low and high halves.
TEST(SimOscBlock, ResetGivesADummyThen512WordsOfOneSweep) {
  SimOscBlock osc({});
  osc.store(reg::chan_cfg_osc, 0x00026800);
  EXPECT_EQ(osc.channel_config(), 0x00026800u);
  std::vector<uint32_t> expected(512);
  for (int k = 0; k < 512; ++k) expected[k] = osc.sample_word(k);
  osc.store(reg::rd_reset_osc, 0);
  EXPECT_EQ(osc.load(reg::samples_osc), SimOscBlock::dummy_word);
  std::vector<uint32_t> got(512);
  for (auto& w : got) w = osc.load(reg::samples_osc);
  EXPECT_EQ(got, expected);
  for (uint32_t w : got) {
    EXPECT_LE(w & 0xFFFF, 4095u);
    EXPECT_LE(w >> 16, 4095u);
  }
}

}  // namespace
