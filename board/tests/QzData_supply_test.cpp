// Supply and oscilloscope operations: exact register access sequences against
// scripted blocks.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "RegsRig.h"

namespace {

using namespace qztest;
namespace reg = Qz::reg;
// M and O name the two register blocks these expected traces touch: BlockId::mc for the supply
// controller and BlockId::osc for the oscilloscope.
constexpr BlockId M = BlockId::mc;
constexpr BlockId O = BlockId::osc;

// Qz::cal_val is global state that outlives a test, so each test sets all four entries. SetUI
// scales with entries 0 and 1, and GetUI with entries 2 and 3.
void set_cal(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  Qz::cal_val[0] = a;
  Qz::cal_val[1] = b;
  Qz::cal_val[2] = c;
  Qz::cal_val[3] = d;
}

// Builds the trace every supply command produces. Two status loads come first, seeing busy 1 and
// then ready 0, which is why each test queues {1, 0}. Then comes a store to begin_mc, then one
// fifo store per byte. The bytes are the command byte followed by the voltage and current codes,
// low byte first.
std::vector<Access> mc_bytes(std::initializer_list<uint32_t> bytes) {
  std::vector<Access> t{Ld(M, reg::status_mc, 1), Ld(M, reg::status_mc, 0), St(M, reg::begin_mc, 0)};
  for (uint32_t b : bytes) t.push_back(St(M, reg::fifo_mc, b));
  return t;
}

// One SetUI call: the volts and amps asked for, the two calibration values it scales by, and the
// exact register accesses expected.
struct SetUICase {
  double u, i;
  uint16_t cal0, cal1;
  std::vector<Access> accesses;
};

class SetUISequence : public ::testing::TestWithParam<SetUICase> {};

// Entries 2 and 3 are set to 0x3FF so that a mix-up with the read calibration would change the
// codes. The expected trace holds no resp_mc load, so SetUI must not wait for or read a reply.
TEST_P(SetUISequence, SendsTheCodesLowByteFirstAndReadsNothing) {
  RegsRig rig;
  rig.map_all();
  rig.mc.queue(reg::status_mc, {1, 0});
  set_cal(GetParam().cal0, GetParam().cal1, 0x3FF, 0x3FF);
  EXPECT_EQ(Qz::SetUI(GetParam().u, GetParam().i), 0);
  EXPECT_EQ(rig.trace.take(), GetParam().accesses);
}

// The expected codes follow u / 150 * cal0 and i / 500 * cal1. For example, 75 with cal0 4000
// gives 2000 = 0x07D0, sent as D0 07, and 100 with cal1 3000 gives 600 = 0x0258, sent as 58 02. In
// the third row, 2401 / 150 * 4095 is 65547.3, i.e. 0x1000B, so only 0B 00 goes out.
INSTANTIATE_TEST_SUITE_P(
    Supply, SetUISequence,
    ::testing::Values(
        SetUICase{150.0, 500.0, 0x0FFF, 0x0FFF, mc_bytes({0x13, 0xFF, 0x0F, 0xFF, 0x0F})},
        SetUICase{75.0, 100.0, 4000, 3000, mc_bytes({0x13, 0xD0, 0x07, 0x58, 0x02})},
        // code 65547 sends its low 16 bits; a negative current sends 0
        SetUICase{2401.0, -3.0, 4095, 4095, mc_bytes({0x13, 0x0B, 0x00, 0x00, 0x00})},
        // a zero calibration value gives code 0
        SetUICase{100.0, 100.0, 0, 0, mc_bytes({0x13, 0, 0, 0, 0})},
        // past 32 bits saturates, not a wild conversion; NaN gives 0
        SetUICase{1e300, std::numeric_limits<double>::quiet_NaN(), 4095, 4095,
                  mc_bytes({0x13, 0xFF, 0xFF, 0x00, 0x00})}));

// word is the reply word: its low half scales to u through cal2 and its high half to i through
// cal3. A zero calibration is replaced by 1023, which the _after fields check.
struct GetUICase {
  uint32_t word;
  uint16_t cal2, cal3;
  double u, i;
  uint16_t cal2_after, cal3_after;
};

class GetUIRead : public ::testing::TestWithParam<GetUICase> {};

// The status queue gives ready 0 before the command, then busy, busy, ready. The stream answers
// the first resp_mc load with the dummy 0xDEAD, which GetUI must discard before reading word 0.
// The second stream word is never read. u and i start at -1 to prove both are written.
TEST_P(GetUIRead, ReadsWordZeroAndScales) {
  const GetUICase& c = GetParam();
  RegsRig rig;
  rig.map_all();
  rig.mc.queue(reg::status_mc, {0, 1, 1, 0});
  rig.mc.stream(reg::resp_reset_mc, reg::resp_mc, {c.word, 0x11111111}, 0xDEAD);
  set_cal(0x0FFF, 0x0FFF, c.cal2, c.cal3);
  double u = -1, i = -1;
  EXPECT_EQ(Qz::GetUI(u, i), 0);
  EXPECT_DOUBLE_EQ(u, c.u);
  EXPECT_DOUBLE_EQ(i, c.i);
  EXPECT_EQ(Qz::cal_val[2], c.cal2_after);
  EXPECT_EQ(Qz::cal_val[3], c.cal3_after);
  EXPECT_EQ(rig.trace.take(),
            (std::vector<Access>{Ld(M, reg::status_mc, 0), St(M, reg::begin_mc, 0),
                                 St(M, reg::fifo_mc, 0x04), Ld(M, reg::status_mc, 1),
                                 Ld(M, reg::status_mc, 1), Ld(M, reg::status_mc, 0),
                                 St(M, reg::resp_reset_mc, 0), Ld(M, reg::resp_mc, 0xDEAD),
                                 Ld(M, reg::resp_mc, c.word)}));
}

INSTANTIATE_TEST_SUITE_P(
    Supply, GetUIRead,
    ::testing::Values(GetUICase{0x01F40200, 1023, 1000, 512 * 150.0 / 1023, 250.0, 1023, 1000},
                      GetUICase{0x00070000, 1023, 1000, 0.0, 3.0, 1023, 1000},  // 3.5 truncated
                      GetUICase{0x000003FF, 0, 1000, 150.0, 0.0, 1023, 1000},
                      GetUICase{0x03FF0000, 1023, 0, 0.0, 500.0, 1023, 1023},
                      GetUICase{0xFFFFFFFF, 1, 1, 65535 * 150.0, 65535 * 500.0, 1, 1}));

// Calls GetUI twice to show that the 1023 written in place of a zero calibration is kept in
// cal_val. The later call finds no zero to replace and still scales 0x3FF to 150.
TEST(GetUI, ZeroCalibrationStaysReplaced) {
  RegsRig rig;
  rig.map_all();
  rig.mc.stream(reg::resp_reset_mc, reg::resp_mc, {0x000003FF});
  set_cal(0x0FFF, 0x0FFF, 0, 0);
  double u = 0, i = 0;
  Qz::GetUI(u, i);
  Qz::GetUI(u, i);
  EXPECT_EQ(Qz::cal_val[2], 1023);
  EXPECT_EQ(Qz::cal_val[3], 1023);
  EXPECT_DOUBLE_EQ(u, 150.0);
}

// Word k carries k + 1 in its high half and 0x8000 + k in its low half. Each output slot therefore
// identifies both its word and its half; for example, word 0 is 0x00018000.
std::vector<uint32_t> sample_words() {
  std::vector<uint32_t> w(512);
  for (uint32_t k = 0; k < 512; ++k) w[k] = (k + 1) << 16 | (0x8000 + k);
  return w;
}

// The trace is one rd_reset store followed by 513 sample loads, the first returning the dummy.
// Word k lands with its low half in out[2k] and its high half in out[2k+1], filling slots 0 to
// 1023. The output always ends with 2048 entries. Slots 1024 to 2047 are zero when the vector
// starts empty and keep their old 0x5555 when it was already that size.
TEST(GetDataOSC, ResetDummyAnd512WordsIntoTheFirstHalf) {
  for (bool prefilled : {false, true}) {
    RegsRig rig;
    rig.map_all();
    rig.osc.stream(reg::rd_reset_osc, reg::samples_osc, sample_words(), 0xDEAD);
    std::vector<uint16_t> out;
    if (prefilled) out.assign(2048, 0x5555);
    EXPECT_EQ(Qz::GetDataOSC(out), 0);
    auto t = rig.trace.take();
    ASSERT_EQ(t.size(), 514u);
    EXPECT_EQ(t[0], St(O, reg::rd_reset_osc, 0));
    EXPECT_EQ(count_of(t, O, false, reg::samples_osc), 513u);
    EXPECT_EQ(t[1].value, 0xDEADu);
    ASSERT_EQ(out.size(), 2048u);
    for (int k = 0; k < 512; ++k) {
      ASSERT_EQ(out[2 * k], 0x8000 + k);
      ASSERT_EQ(out[2 * k + 1], k + 1);
    }
    for (int k = 1024; k < 2048; ++k) ASSERT_EQ(out[k], prefilled ? 0x5555 : 0) << k;
  }
}

// Writes the mode to the oscilloscope fifo and then polls the mc status, not the osc status, until
// it reads 0. Each busy 1 in the queue costs one more load.
TEST(SetOscMode, CommandThenWaitOnTheMcBusyBit) {
  RegsRig rig;
  rig.map_all();
  rig.mc.queue(reg::status_mc, {1, 1, 0});
  EXPECT_EQ(Qz::SetOscMode(5, 10), 0);
  EXPECT_EQ(rig.trace.take(),
            (std::vector<Access>{St(O, reg::begin_osc, 0), St(O, reg::fifo_osc, 2),
                                 St(O, reg::fifo_osc, 10), Ld(M, reg::status_mc, 1),
                                 Ld(M, reg::status_mc, 1), Ld(M, reg::status_mc, 0)}));
}

// A mks of -1 reaches the fifo as the whole 32-bit word 0xFFFFFFFF, not cut to a byte.
TEST(SetOscMode, WholeParameterWord) {
  RegsRig rig;
  rig.map_all();
  Qz::SetOscMode(0, -1);
  auto t = rig.trace.take();
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[2], St(O, reg::fifo_osc, 0xFFFFFFFF));
}

// map chooses which blocks the rig maps before op runs. op returns a nonzero code only when the
// refusal looked right.
struct RefusalCase {
  const char* name;
  void (*map)(RegsRig&);
  int (*op)();
};

class SupplyRefusal : public ::testing::TestWithParam<RefusalCase> {};

// No map_all here, so every block is left unmapped unless map adds one. Each operation must return
// nonzero without a single register access.
TEST_P(SupplyRefusal, UnmappedBlockIsNeverTouched) {
  RegsRig rig;
  GetParam().map(rig);
  EXPECT_NE(GetParam().op(), 0);
  EXPECT_TRUE(rig.trace.take().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Supply, SupplyRefusal,
    ::testing::Values(
        RefusalCase{"SetUI", [](RegsRig&) {}, [] { return Qz::SetUI(1, 1); }},
        RefusalCase{"GetUI", [](RegsRig&) {},
                    [] {
                      // A refused GetUI must leave both outputs untouched; otherwise the lambda
                      // returns 0 and the test fails.
                      double u = 7, i = 7;
                      int rc = Qz::GetUI(u, i);
                      return rc != 0 && u == 7 && i == 7 ? rc : 0;
                    }},
        RefusalCase{"GetDataOSC", [](RegsRig&) {},
                    [] {
                      // Even when refused, GetDataOSC hands back 2048 zeros, so a caller always
                      // receives a frame of full size.
                      std::vector<uint16_t> out;
                      int rc = Qz::GetDataOSC(out);
                      return rc != 0 && out == std::vector<uint16_t>(2048, 0) ? rc : 0;
                    }},
        RefusalCase{"SetOscMode_without_mc", [](RegsRig& r) { r.map_osc(); },
                    [] { return Qz::SetOscMode(0, 10); }},
        RefusalCase{"SetOscMode_without_osc", [](RegsRig& r) { r.map_mc(); },
                    [] { return Qz::SetOscMode(0, 10); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
