// Acquisition block operations: exact register access sequences against
// scripted blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RegsRig.h"

namespace {

using namespace qztest;
namespace reg = Qz::reg;
// Short block names keep the expected traces below compact.
constexpr BlockId A = BlockId::acq;
constexpr BlockId O = BlockId::osc;
constexpr BlockId D = BlockId::depth;

// ---- write sequences -------------------------------------------------------

struct WriteCase {
  std::string name;
  std::function<int()> op;
  int result;
  // The exact accesses expected, in order; an empty list means the operation must touch no
  // register.
  std::vector<Access> accesses;
};

const uint8_t kBytes123[] = {1, 2, 3};
const uint8_t kProgram[] = {10, 11, 12, 13, 14};

std::vector<WriteCase> write_cases() {
  // Worked example from the first case: gain2code(1.0) is 194 (0xC2), and the first dac_word
  // carries it as 0x10C2 with channel minus one in bits 16..23. Channels 0 and 4 put 0xFF and 0x03
  // there instead, and the call returns 1 after that store. In SetPorog the code is the low byte
  // and is later stored whole: 6 V gives 306. SendCommandB with val 0 stores the index and index
  // >> 8, which keeps the sign, so -2 gives 0xFFFFFFFF.
  return {
      {"SetGain_1_1V", [] { return Qz::SetGain(1, 1.0f); }, 0,
       {St(A, reg::dac_word, 0x020010C2), Pause(), St(A, reg::dac_word, 0xC2),
        St(A, reg::dac_high, 0x50), St(O, reg::chan_cfg_osc, 0x00006000)}},
      {"SetGain_2_10V", [] { return Qz::SetGain(2, 10.0f); }, 0,
       {St(A, reg::dac_word, 0x0201179A), Pause(), St(A, reg::dac_word, 0x9A),
        St(A, reg::dac_high, 0x67), St(O, reg::chan_cfg_osc, 0x00016400)}},
      {"SetGain_3_full_scale", [] { return Qz::SetGain(3, 21.04f); }, 0,
       {St(A, reg::dac_word, 0x02021FFF), Pause(), St(A, reg::dac_word, 0xFF),
        St(A, reg::dac_high, 0x7F), St(O, reg::chan_cfg_osc, 0x00026800)}},
      {"SetGain_4_stops_after_pause", [] { return Qz::SetGain(4, 1.0f); }, 1,
       {St(A, reg::dac_word, 0x020310C2), Pause()}},
      {"SetGain_0_stops_after_pause", [] { return Qz::SetGain(0, 1.0f); }, 1,
       {St(A, reg::dac_word, 0x01FF10C2), Pause()}},
      {"SetGain_min_int_wraps", [] { return Qz::SetGain(std::numeric_limits<int32_t>::min(), 0.0f); }, 1,
       {St(A, reg::dac_word, 0x01FF1000), Pause()}},
      {"SetPorog_2_1V", [] { return Qz::SetPorog(2, 1.0f); }, 0,
       {St(A, reg::dac_word, 0x01000333), Pause(), St(O, reg::chan_cfg_osc, 0x00036000),
        St(A, reg::dac_word, 51), St(A, reg::dac_high, 0x43)}},
      {"SetPorog_7_2_5V", [] { return Qz::SetPorog(7, 2.5f); }, 0,
       {St(A, reg::dac_word, 0x0100067F), Pause(), St(O, reg::chan_cfg_osc, 0x00066C00),
        St(A, reg::dac_word, 127), St(A, reg::dac_high, 7)}},
      {"SetPorog_1_code_not_limited", [] { return Qz::SetPorog(1, 6.0f); }, 0,
       {St(A, reg::dac_word, 0x01000132), Pause(), St(O, reg::chan_cfg_osc, 0x00006000),
        St(A, reg::dac_word, 306), St(A, reg::dac_high, 0x33)}},
      {"SetPorog_3_negative_volts", [] { return Qz::SetPorog(3, -1.0f); }, 0,
       {St(A, reg::dac_word, 0x01000100), Pause(), St(O, reg::chan_cfg_osc, 0x00016400),
        St(A, reg::dac_word, 0), St(A, reg::dac_high, 0x37)}},
      {"SetPorog_4", [] { return Qz::SetPorog(4, 5.0f); }, 0,
       {St(A, reg::dac_word, 0x010004FF), Pause(), St(O, reg::chan_cfg_osc, 0x00046400),
        St(A, reg::dac_word, 255), St(A, reg::dac_high, 0x47)}},
      {"SetPorog_5", [] { return Qz::SetPorog(5, 0.0f); }, 0,
       {St(A, reg::dac_word, 0x01000200), Pause(), St(O, reg::chan_cfg_osc, 0x00026800),
        St(A, reg::dac_word, 0), St(A, reg::dac_high, 0x3B)}},
      {"SetPorog_6", [] { return Qz::SetPorog(6, 0.0f); }, 0,
       {St(A, reg::dac_word, 0x01000500), Pause(), St(O, reg::chan_cfg_osc, 0x00056800),
        St(A, reg::dac_word, 0), St(A, reg::dac_high, 0x4B)}},
      // Outside 1..6 the address byte is m itself, still a byte-wide store.
      {"SetPorog_minus_1_address_byte", [] { return Qz::SetPorog(-1, 1.0f); }, 0,
       {St(A, reg::dac_word, 0x00FFFE33), Pause(), St(O, reg::chan_cfg_osc, 0x00066800),
        St(A, reg::dac_word, 51), St(A, reg::dac_high, 0xFF)}},
      {"SetPorog_300_address_byte", [] { return Qz::SetPorog(300, 0.0f); }, 0,
       {St(A, reg::dac_word, 0x01012B00), Pause(), St(O, reg::chan_cfg_osc, 0x00036000),
        St(A, reg::dac_word, 0), St(A, reg::dac_high, 0x2C)}},
      {"SetParam", [] { return Qz::SetParam(0x1234); }, 0,
       {St(A, reg::cmd_b_low, 0x1234), St(A, reg::cmd_b_high, 0x12)}},
      {"SendCommandB_index_sign_kept", [] { return Qz::SendCommandB(198, 0, -2, nullptr, 0); }, 0,
       {St(A, reg::cmd_b_low, 0xFFFFFFFE), St(A, reg::cmd_b_high, 0xFFFFFFFF)}},
      {"SendCommandB_bytes_low_high_low", [] { return Qz::SendCommandB(198, 2, 0, kBytes123, 3); }, 0,
       {St(A, reg::cmd_b_low, 1), St(A, reg::cmd_b_high, 2), St(A, reg::cmd_b_low, 3)}},
      {"SendCommandB_wrong_req", [] { return Qz::SendCommandB(199, 0, 5, kBytes123, 3); }, 1, {}},
      {"SendCommandB_no_bytes", [] { return Qz::SendCommandB(198, 2, 0, kBytes123, 0); }, 0, {}},
      {"SendCommandB_negative_count", [] { return Qz::SendCommandB(198, 2, 0, kBytes123, -4); }, 0, {}},
      {"SendCommandB_other_val", [] { return Qz::SendCommandB(198, 1, 5, kBytes123, 3); }, 0, {}},
      {"LoadPrg_odd_size", [] { return Qz::LoadPrg(kProgram, 5); }, 0,
       {St(A, reg::prg_even, 10), St(A, reg::prg_odd, 11), St(A, reg::prg_load, 0),
        St(A, reg::prg_even, 12), St(A, reg::prg_odd, 13), St(A, reg::prg_load, 0)}},
      {"LoadPrg_one_byte", [] { return Qz::LoadPrg(kProgram, 1); }, 0, {}},
      {"LoadPrg_negative_size", [] { return Qz::LoadPrg(kProgram, -3); }, 0, {}},
  };
}

class WriteSequence : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteSequence, WritesExactlyTheseRegisters) {
  RegsRig rig;
  rig.map_all();
  // Both the return value and the whole trace are compared, so an extra, missing or reordered
  // access fails the case.
  EXPECT_EQ(GetParam().op(), GetParam().result);
  EXPECT_EQ(rig.trace.take(), GetParam().accesses);
}

// Each case name becomes a test name, so it must be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Acq, WriteSequence, ::testing::ValuesIn(write_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Gain2Code, ScalesTruncatesAndKeepsLow16Bits) {
  struct Row {
    float volts;
    uint16_t code;
  };
  // The rows fix the edges: 10 V gives 1946, 300 V keeps only the low 16 bits, infinity gives
  // 0xFFFF, and NaN and negative volts give 0.
  for (Row r : {Row{1.0f, 194}, Row{10.0f, 1946}, Row{21.04f, 4095}, Row{0.0f, 0}, Row{-1.0f, 0},
                Row{300.0f, 58402}, Row{std::numeric_limits<float>::infinity(), 0xFFFF},
                Row{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_EQ(Qz::gain2code(r.volts), r.code) << r.volts;
  }
}

TEST(SetMode, StoresAnyValue) {
  RegsRig rig;
  rig.map_all();
  // Negative and large modes are stored as given, with no range check and no register access.
  for (int32_t m : {3, 0, -7, 1000}) {
    EXPECT_EQ(Qz::SetMode(m), 0);
    EXPECT_EQ(Qz::vg_mode.load(), m);
  }
  EXPECT_TRUE(rig.trace.take().empty());
}

// ---- data B ----------------------------------------------------------------

constexpr uint32_t kDummy = 0x99;

// RAM bytes i & 0xFF, except the last two of the block: the counter.
std::vector<uint32_t> ram_bytes(size_t n, uint16_t counter, size_t block) {
  std::vector<uint32_t> b(n);
  // A filler pattern that differs from byte to byte, so a misplaced word shows up in the
  // comparison.
  for (size_t i = 0; i < n; ++i) b[i] = (i * 7 + 3) & 0xFF;
  // The counter sits at the end of the block, low byte first: for a block of 4096 and counter
  // 0x1234, b[4094] is 0x34 and b[4095] is 0x12. n may exceed block for the modes that read past
  // it.
  b[block - 2] = counter & 0xFF;
  b[block - 1] = counter >> 8;
  return b;
}

std::vector<uint16_t> words_of(const std::vector<uint32_t>& bytes, size_t nbytes) {
  std::vector<uint16_t> w(nbytes / 2);
  // Bytes pair low then high, and only the first nbytes / 2 words are built, because the output
  // covers just the block.
  for (size_t k = 0; k < w.size(); ++k) w[k] = static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  return w;
}

struct DataB {
  // Three words of 0xEEEE that any copy replaces, so an unchanged vector proves nothing was
  // copied.
  std::vector<uint16_t> out = std::vector<uint16_t>(3, 0xEEEE);  // "untouched" marker
  bool is_new = true;
  // -77 is never a real counter, so keeping it proves the call left counter alone.
  int32_t counter = -77;
  int rc = 0;
  std::vector<Access> trace;
};

DataB get_data_b(RegsRig& rig, DataB d = {}) {
  d.rc = Qz::GetDataB(d.out, d.is_new, d.counter);
  d.trace = rig.trace.take();
  return d;
}

const std::vector<uint16_t> kUntouched(3, 0xEEEE);

class DataBRig : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.map_all();
    Qz::nbytes = 4096;
    rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, {}, kDummy);
  }
  // count_old := c, through a mode-3 call that reads c.
  void prime(uint32_t c) {
    rig.acq.queue(reg::count_low, {0, c & 0xFF});
    rig.acq.queue(reg::count_high, {0, c >> 8});
    Qz::vg_mode = 3;
    DataB d;
    Qz::GetDataB(d.out, d.is_new, d.counter);
    rig.trace.take();
  }
  RegsRig rig;
};

TEST_F(DataBRig, UnusableBlockSizeReturnsAtOnce) {
  // Every size here is refused in both a gated and an ungated mode before any register access,
  // with every output left as given.
  for (int32_t nb : {0, 32, 100, 4095, 0x20000, 0x20040, -64}) {
    Qz::nbytes = nb;
    for (int32_t mode : {0, 3}) {
      Qz::vg_mode = mode;
      DataB d = get_data_b(rig);
      EXPECT_EQ(d.rc, 1) << nb;
      EXPECT_TRUE(d.trace.empty()) << nb;
      EXPECT_EQ(d.out, kUntouched);
      EXPECT_TRUE(d.is_new);
      EXPECT_EQ(d.counter, -77);
    }
  }
}

TEST_F(DataBRig, Mode0ReadsEveryCallAndCopiesOnlyANewCounter) {
  auto bytes = ram_bytes(4096, 0x1234, 4096);
  rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, bytes, kDummy);
  Qz::vg_mode = 0;

  DataB first = get_data_b(rig);
  EXPECT_EQ(first.rc, 0);
  // One reset store, one dummy load, then one load per byte: 4096 bytes give 4098 accesses.
  ASSERT_EQ(first.trace.size(), 1u + 1 + 4096);
  EXPECT_EQ(first.trace[0], St(A, reg::ram_rd_reset, 0));
  EXPECT_EQ(count_of(first.trace, A, false, reg::ram_rd), 4097u);
  EXPECT_EQ(first.trace[1].value, kDummy);
  // The counter comes from the block's last two bytes, 0x34 then 0x12.
  EXPECT_EQ(first.counter, 0x1234);
  EXPECT_TRUE(first.is_new);
  EXPECT_EQ(first.out, words_of(bytes, 4096));

  // The second call reads the whole block again, but the counter has not changed, so nothing is
  // copied.
  DataB second = get_data_b(rig);
  EXPECT_EQ(second.trace.size(), 1u + 1 + 4096);
  EXPECT_EQ(second.counter, 0x1234);
  EXPECT_FALSE(second.is_new);
  EXPECT_EQ(second.out, kUntouched);
}

// With count_old at 0, a first block whose counter is 0 counts as unchanged.
TEST_F(DataBRig, Mode0CounterZeroAtStartIsNotNew) {
  rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, ram_bytes(4096, 0, 4096), kDummy);
  Qz::vg_mode = 0;
  DataB d = get_data_b(rig);
  EXPECT_FALSE(d.is_new);
  EXPECT_EQ(d.counter, 0);
  EXPECT_EQ(d.out, kUntouched);
}

TEST_F(DataBRig, Mode1ReadsTheLongerBlockOnlyWhenTheCounterChanged) {
  auto bytes = ram_bytes((1024 + 127) * 4, 0xBEEF, 4096);
  rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, bytes, kDummy);
  Qz::vg_mode = 1;
  rig.acq.queue(reg::count_low, {0x111, 0x12345});  // the second value, whole

  DataB d = get_data_b(rig);
  ASSERT_GE(d.trace.size(), 3u);
  EXPECT_EQ(d.trace[0], Ld(A, reg::count_low, 0x111));
  // Mode 1 loads count_low twice and takes the second value whole as the counter, even above 16
  // bits (0x12345).
  EXPECT_EQ(d.trace[1], Ld(A, reg::count_low, 0x12345));
  EXPECT_EQ(d.trace[2], St(A, reg::ram_rd_reset, 0));
  // After the reset come the dummy and (1024 + 127) * 4 + 2 data loads, more than the 4096-byte
  // block, yet out holds only the block's words.
  EXPECT_EQ(count_of(d.trace, A, false, reg::ram_rd), 1u + (1024 + 127) * 4 + 2);
  EXPECT_EQ(d.trace.size(), 3u + 1 + (1024 + 127) * 4 + 2);
  EXPECT_EQ(d.counter, 0x12345);
  EXPECT_TRUE(d.is_new);
  EXPECT_EQ(d.out, words_of(bytes, 4096));

  rig.acq.queue(reg::count_low, {0, 0x12345});
  DataB same = get_data_b(rig);
  // With the counter unchanged, only the two count loads happen and the RAM is not touched.
  EXPECT_EQ(same.trace, (std::vector<Access>{Ld(A, reg::count_low, 0), Ld(A, reg::count_low, 0x12345)}));
  EXPECT_FALSE(same.is_new);
  EXPECT_EQ(same.out, kUntouched);
  EXPECT_EQ(same.counter, 0x12345);
}

TEST_F(DataBRig, Mode2CopiesOnlyWhenTheCounterFalls) {
  auto bytes = ram_bytes((1024 + 128) * 4, 0x4321, 4096);
  rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, bytes, kDummy);
  Qz::vg_mode = 2;
  struct Step {
    uint32_t low, high;
    int32_t counter;
    bool is_new, copied;
  };
  // count_old 0 at first; counters 5, 9, 3 as the edge list has them, then a
  // split counter 0x1234 and one whose sign bit is set (above, as unsigned).
  const Step steps[] = {{5, 0, 5, true, false},          {9, 0, 9, true, false},
                        {3, 0, 3, true, true},           {3, 0, 3, false, false},
                        {0x34, 0x12, 0x1234, true, false}, {0x00, 0x800000, INT32_MIN, true, false},
                        {0x07, 0, 7, true, true}};
  // The counter is low | high << 8, so 0x34/0x12 gives 0x1234 and high 0x800000 gives INT32_MIN.
  // is_new follows any change, but the block is copied only when the counter falls as unsigned: 9
  // to 3 and 0x80000000 to 7 copy, while 3 to 3 does neither.
  for (const Step& s : steps) {
    rig.acq.queue(reg::count_low, {0xAA, s.low});
    rig.acq.queue(reg::count_high, {0xBB, s.high});
    DataB d = get_data_b(rig);
    SCOPED_TRACE(s.counter);
    ASSERT_GE(d.trace.size(), 4u);
    // The first load of each count register is thrown away, and the second carries the value.
    EXPECT_EQ(d.trace[0], Ld(A, reg::count_low, 0xAA));
    EXPECT_EQ(d.trace[1], Ld(A, reg::count_low, s.low));
    EXPECT_EQ(d.trace[2], Ld(A, reg::count_high, 0xBB));
    EXPECT_EQ(d.trace[3], Ld(A, reg::count_high, s.high));
    EXPECT_EQ(d.counter, s.counter);
    EXPECT_EQ(d.is_new, s.is_new);
    if (s.copied) {
      EXPECT_EQ(d.trace[4], St(A, reg::ram_rd_reset, 0));
      // Four count loads, the reset store, the dummy, then (1024 + 128) * 4 data loads.
      EXPECT_EQ(d.trace.size(), 4u + 1 + 1 + (1024 + 128) * 4);
      EXPECT_EQ(d.out, words_of(bytes, 4096));
    } else {
      EXPECT_EQ(d.trace.size(), 4u);
      EXPECT_EQ(d.out, kUntouched);
    }
  }
}

TEST_F(DataBRig, Mode3CopiesEveryCallEvenWithAnUnchangedCounter) {
  auto bytes = ram_bytes(4096, 0x0101, 4096);
  rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, bytes, kDummy);
  // prime(42) leaves the counter unchanged for both calls, yet each call copies.
  prime(42);
  for (int call = 0; call < 2; ++call) {
    rig.acq.queue(reg::count_low, {0, 42});
    rig.acq.queue(reg::count_high, {0, 0});
    DataB d = get_data_b(rig);
    EXPECT_EQ(d.rc, 0);
    EXPECT_TRUE(d.is_new);
    EXPECT_EQ(d.counter, 42);
    EXPECT_EQ(d.out, words_of(bytes, 4096));
    ASSERT_EQ(d.trace.size(), 4u + 1 + 1 + 4096);
    EXPECT_EQ(d.trace[4], St(A, reg::ram_rd_reset, 0));
  }
}

TEST_F(DataBRig, CountOldIsSharedAcrossModes) {
  // Mode 0 compares against the count_old that mode 3 left, so the same counter is not new.
  prime(0x1234);  // mode 3 leaves count_old at 0x1234
  rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, ram_bytes(4096, 0x1234, 4096), kDummy);
  Qz::vg_mode = 0;
  DataB d = get_data_b(rig);
  EXPECT_FALSE(d.is_new);
  EXPECT_EQ(d.out, kUntouched);
}

TEST_F(DataBRig, ModeOutsideZeroToThreeTouchesNothingAndReportsNoChange) {
  prime(321);
  // Outside modes 0..3 nothing is accessed, the call returns nonzero, and counter reports
  // count_old, which is 321 from prime.
  for (int32_t mode : {4, -1, 1000, INT32_MIN}) {
    Qz::vg_mode = mode;
    DataB d = get_data_b(rig);
    EXPECT_NE(d.rc, 0);
    EXPECT_TRUE(d.trace.empty()) << mode;
    EXPECT_EQ(d.out, kUntouched);
    EXPECT_FALSE(d.is_new);
    EXPECT_EQ(d.counter, 321);
  }
}

// The largest block size the check lets through reads more words in mode 2
// than the scratch area holds; the extra words are read but not kept.
TEST_F(DataBRig, LargestAcceptedBlockInMode2StaysInsideTheScratchArea) {
  // 0x1FFC0 passes the size check that 0x20000 fails. In mode 2 it leads to (0x7FF0 + 128) * 4
  // data loads.
  const int32_t nb = 0x1FFC0;
  Qz::nbytes = nb;
  auto bytes = ram_bytes((nb / 4 + 128) * 4, 0x0202, nb);
  rig.acq.stream(reg::ram_rd_reset, reg::ram_rd, bytes, kDummy);
  prime(9);
  Qz::vg_mode = 2;
  rig.acq.queue(reg::count_low, {0, 1});
  rig.acq.queue(reg::count_high, {0, 0});
  DataB d = get_data_b(rig);
  EXPECT_EQ(count_of(d.trace, A, false, reg::ram_rd), 1u + (nb / 4 + 128) * 4);
  EXPECT_EQ(d.out, words_of(bytes, nb));
}

// ---- data A ----------------------------------------------------------------

TEST(GetDataA, SelectsDataAThenDummyAndEightReads) {
  RegsRig rig;
  rig.map_all();
  // The first value is the dummy load and is dropped. Each later word keeps only its low 16 bits,
  // so 0xABCD8008 gives 0x8008.
  rig.depth.queue(reg::read_depth, {0xFFFF0000, 0x10001, 0x20002, 0x30003, 0x40004, 0x50005,
                                    0x60006, 0x70007, 0xABCD8008});
  std::vector<uint16_t> out;
  EXPECT_EQ(Qz::GetDataA(out), 0);
  auto t = rig.trace.take();
  // One select store and nine read_depth loads.
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t[0], St(D, reg::select_depth, 1));
  EXPECT_EQ(count_of(t, D, false, reg::read_depth), 9u);
  EXPECT_EQ(out, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 0x8008}));
}

// ---- unmapped blocks -------------------------------------------------------

struct RefusalCase {
  std::string name;
  std::function<void(RegsRig&)> map;  // what is mapped
  std::function<int()> op;
};

std::vector<RefusalCase> refusal_cases() {
  auto none = [](RegsRig&) {};
  // Every block but osc is mapped, so SetGain and SetPorog must refuse before touching the mapped
  // acq block.
  auto no_osc = [](RegsRig& r) { r.map_acq().map_depth().map_mc(); };
  return {
      {"LoadPrg", none, [] { return Qz::LoadPrg(kProgram, 5); }},
      {"SetGain", none, [] { return Qz::SetGain(1, 1.0f); }},
      {"SetGain_without_osc", no_osc, [] { return Qz::SetGain(1, 1.0f); }},
      {"SetPorog", none, [] { return Qz::SetPorog(1, 1.0f); }},
      {"SetPorog_without_osc", no_osc, [] { return Qz::SetPorog(1, 1.0f); }},
      {"SetParam", none, [] { return Qz::SetParam(1); }},
      {"SendCommandB", none, [] { return Qz::SendCommandB(198, 0, 1, nullptr, 0); }},
      {"GetDataB_valid_size", none,
       [] {
         // A valid size makes the refusal come from the unmapped block and not from the size
         // check.
         Qz::nbytes = 4096;
         std::vector<uint16_t> out;
         bool n = false;
         int32_t c = 0;
         return Qz::GetDataB(out, n, c);
       }},
      {"GetDataA", none, [] { std::vector<uint16_t> out; return Qz::GetDataA(out); }},
  };
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, UnmappedBlockIsNeverTouched) {
  RegsRig rig;
  GetParam().map(rig);
  // Any nonzero value counts as a refusal, and the trace must stay empty.
  EXPECT_NE(GetParam().op(), 0);
  EXPECT_TRUE(rig.trace.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Acq, Refusal, ::testing::ValuesIn(refusal_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
