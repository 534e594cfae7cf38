// Init: the start-up order, the block size and calibration reads, the failure
// path, and what a failed start-up leaves mapped.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RegsRig.h"
#include "ServerProcess.h"
#include "depth.h"
#include "rele.h"
#include "sim/SimBoard.h"

namespace {

using namespace qztest;
namespace reg = Qz::reg;
namespace phys = Qz::phys;
constexpr BlockId A = BlockId::acq;
constexpr BlockId M = BlockId::mc;

// Hands out the given blocks (or those of another mapper), fails one chosen
// address, and notes the order of the calls.
class TestMapper final : public Qz::BlockMapper {
 public:
  // Blocks handed out by physical address when there is no delegate. The mapping at fail_phys
  // returns fail_rc instead. fd is what a good mapping returns, so the test can check that Init
  // keeps it.
  std::map<uint32_t, Qz::RegisterBlock*> blocks;
  Qz::BlockMapper* delegate = nullptr;
  uint32_t fail_phys = 0;
  int fail_rc = -1;
  int fd = 7;
  std::vector<uint32_t> calls;

  // Records every address, the failing one included, before handling it.
  int map(uint32_t p, uint32_t* offset, Qz::RegisterBlock** block) override {
    calls.push_back(p);
    if (p == fail_phys) return fail_rc;
    if (delegate) return delegate->map(p, offset, block);
    *offset = 0;
    *block = blocks.at(p);
    return fd;
  }
};

// Init against a mapper, with the depth record and file set aside and
// everything put back afterwards.
class InitTest : public ::testing::Test {
 protected:
  // Moves the depth file into this test's folder and clears the depth record, so Init's restore
  // reads only what the test writes there.
  void SetUp() override {
    Qz::reset_depth_state();
    saved_path_ = Qz::depth_file_path;
    Qz::depth_file_path = dir_.file("depth");
  }
  void TearDown() override {
    Qz::UseBlockMapper(nullptr);
    Qz::reset_depth_state();
    Qz::depth_file_path = saved_path_;
  }
  // The addr table is indexed by the BlockId value, which relies on acq, depth, mc and osc
  // numbering 0 to 3 in that order.
  void use_rig(TestMapper& m) {
    for (BlockId b : {BlockId::acq, BlockId::depth, BlockId::mc, BlockId::osc}) {
      static const uint32_t addr[] = {phys::acq, phys::depth, phys::mc, phys::osc};
      m.blocks[addr[static_cast<int>(b)]] = &rig.traced(b);
    }
    Qz::UseBlockMapper(&m);
  }
  // Runs Init with stdout captured, returns its code and hands back the printed text.
  int init_capturing(std::string* out) {
    ::testing::internal::CaptureStdout();
    int rc = Qz::Init();
    *out = ::testing::internal::GetCapturedStdout();
    return rc;
  }

  RegsRig rig;  // also resets the mapped globals before and after
  TempDir dir_;
  std::string saved_path_;
};

TEST_F(InitTest, MapsInOrderAndReadsSizeAndCalibration) {
  TestMapper m;
  use_rig(m);
  // Each size register gives a junk value first and the real one second.
  rig.acq.queue(reg::size_high, {0xFF, 0x1234});
  rig.acq.queue(reg::size_low, {0xEE, 0x0056});
  rig.mc.queue(reg::status_mc, {1, 0, 1, 1, 0});
  std::vector<uint32_t> words(32, 0);
  words[4] = 0x03FF0FFF;
  words[5] = 0x00C80123;
  rig.mc.stream(reg::resp_reset_mc, reg::resp_mc, words);

  std::string out;
  EXPECT_EQ(init_capturing(&out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(m.calls, (std::vector<uint32_t>{phys::acq, phys::depth, phys::mc, phys::osc}));
  // The low bytes of the second reads, 0x34 and 0x56, join into 0x3456.
  EXPECT_EQ(Qz::nbytes, 0x3456);  // bits 0..7 of each second read
  // Calibration word 4, 0x03FF0FFF, splits into 0x0FFF (low half) and 0x03FF (high half); word 5
  // gives 0x0123 and 0x00C8 the same way.
  EXPECT_EQ(Qz::cal_val[0], 0x0FFF);
  EXPECT_EQ(Qz::cal_val[1], 0x03FF);
  EXPECT_EQ(Qz::cal_val[2], 0x0123);
  EXPECT_EQ(Qz::cal_val[3], 0x00C8);
  EXPECT_EQ(Qz::fd, 7);
  EXPECT_TRUE(Qz::DepthRestored());

  std::vector<Access> expected{Ld(A, reg::size_high, 0xFF), Ld(A, reg::size_high, 0x1234),
                               Ld(A, reg::size_low, 0xEE), Ld(A, reg::size_low, 0x0056),
                               Ld(M, reg::status_mc, 1), Ld(M, reg::status_mc, 0),
                               St(M, reg::begin_mc, 0), St(M, reg::fifo_mc, 0xAA),
                               St(M, reg::fifo_mc, 0x08), St(M, reg::fifo_mc, 0xAA),
                               Ld(M, reg::status_mc, 1), Ld(M, reg::status_mc, 1),
                               Ld(M, reg::status_mc, 0), St(M, reg::resp_reset_mc, 0),
                               Ld(M, reg::resp_mc, 0xDEADBEEF)};
  for (uint32_t w : words) expected.push_back(Ld(M, reg::resp_mc, w));
  auto t = rig.trace.take();
  // The trace must run longer than the expected part, because relay detection comes after it.
  ASSERT_GT(t.size(), expected.size());
  EXPECT_EQ(std::vector<Access>(t.begin(), t.begin() + static_cast<long>(expected.size())), expected);
  // relay detection follows on the MC port
  EXPECT_EQ(t[expected.size()], Ld(M, reg::status_mc, 0));
}

// Descriptor 0 counts as a successful mapping: all four blocks are mapped and the depth is
// restored.
TEST_F(InitTest, DescriptorZeroIsAValidMapping) {
  TestMapper m;
  m.fd = 0;
  use_rig(m);
  std::string out;
  EXPECT_EQ(init_capturing(&out), 0);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(Qz::ptr.mapped() && Qz::ptr_depth.mapped() && ptr_mc.mapped() && Qz::ptr_osc.mapped());
  EXPECT_TRUE(Qz::DepthRestored());
}

struct DefaultsRow {
  float cm_per_count;
  int32_t mark_period;
  float cm_after;
  int32_t period_after;
};

class InitDepthDefaults : public InitTest, public ::testing::WithParamInterface<DefaultsRow> {};

// A cm_per_count at or below the 0.01 threshold is forced to 1.0, and 0.0101 is kept. A
// mark_period of 0 is forced to 1000, while 1, 7 and -5 are kept. The window is never touched.
TEST_P(InitDepthDefaults, ForcesOnlyWhatIsOutOfRange) {
  Qz::_depth_struct s{};
  s.cm_per_count = GetParam().cm_per_count;
  s.mark_period = GetParam().mark_period;
  s.mark_window = 25;
  Qz::set_depth_struct(s);
  TestMapper m;
  use_rig(m);
  Qz::Init();
  Qz::_depth_struct live{};
  Qz::get_depth_struct(&live);
  EXPECT_EQ(live.cm_per_count, GetParam().cm_after);
  EXPECT_EQ(live.mark_period, GetParam().period_after);
  EXPECT_EQ(live.mark_window, 25);
}

INSTANTIATE_TEST_SUITE_P(Depth, InitDepthDefaults,
                         ::testing::Values(DefaultsRow{0.0f, 0, 1.0f, 1000},
                                           DefaultsRow{0.005f, 7, 1.0f, 7},
                                           DefaultsRow{0.01f, 1, 1.0f, 1},  // float 0.01 < double 0.01
                                           DefaultsRow{0.0101f, 0, 0.0101f, 1000},
                                           DefaultsRow{-2.0f, -5, 1.0f, -5},
                                           DefaultsRow{2.5f, 1000, 2.5f, 1000}));

struct FailRow {
  const char* name;
  uint32_t fail_phys;
  int rc;
  bool acq, depth, mc;  // mapped afterwards
  bool calibrated;      // cal_val and rele_board from the board
};

class InitFailure : public InitTest, public ::testing::WithParamInterface<FailRow> {};

// The mapping fails at one step. Init returns that step's code and prints the failure line. Blocks
// mapped before the failure stay mapped, and osc never is. nbytes is read only once acq is mapped.
// Calibration and relay type come from the board only in the osc row. No row restores the depth,
// so correction stays 0 even though the file holds -20.
TEST_P(InitFailure, LogsReturnsTheFailureAndStops) {
  const FailRow& row = GetParam();
  Qz::sim::ManualClock clock;
  Qz::sim::SimOptions opts;
  opts.relay_board = 1;
  Qz::sim::SimBoard board(opts, &clock);
  qztest::write_file(Qz::depth_file_path, "1234 -20");
  TestMapper m;
  m.delegate = &board;
  m.fail_phys = row.fail_phys;
  m.fail_rc = row.rc;
  Qz::UseBlockMapper(&m);

  std::string out;
  EXPECT_EQ(init_capturing(&out), row.rc);
  EXPECT_EQ(out, "\nopen_io FAIL\n");
  EXPECT_EQ(Qz::ptr.mapped(), row.acq);
  EXPECT_EQ(Qz::ptr_depth.mapped(), row.depth);
  EXPECT_EQ(ptr_mc.mapped(), row.mc);
  EXPECT_FALSE(Qz::ptr_osc.mapped());
  EXPECT_EQ(Qz::nbytes, row.acq ? 4096 : 0);
  EXPECT_EQ(Qz::cal_val[0], row.calibrated ? Qz::sim::SimMcPort::cal_set_u : 0x0FFF);
  EXPECT_EQ(Qz::cal_val[3], row.calibrated ? Qz::sim::SimMcPort::cal_get_i : 0x03FF);
  EXPECT_EQ(Qz::rele_board, row.calibrated ? 1 : 0);
  EXPECT_FALSE(Qz::DepthRestored());
  EXPECT_EQ(Qz::depth.correction, 0) << "the depth is not restored";

  // The operations on unmapped blocks refuse and the rest still run.
  std::vector<uint16_t> osc;
  EXPECT_NE(Qz::GetDataOSC(osc), 0);
  // An unmapped oscillograph still fills 2048 zeros into the output.
  EXPECT_EQ(osc, std::vector<uint16_t>(2048, 0));
  EXPECT_NE(Qz::SetGain(1, 1.0f), 0);
  double u = -1, i = -1;
  // GetUI succeeds only when the MC block is mapped, and otherwise leaves u untouched.
  EXPECT_EQ(Qz::GetUI(u, i) == 0, row.mc);
  if (!row.mc) {
    EXPECT_EQ(u, -1);
  }
  std::vector<uint16_t> a;
  EXPECT_EQ(Qz::GetDataA(a) == 0, row.depth);
  std::vector<uint16_t> b;
  bool is_new = false;
  int32_t counter = -1;
  EXPECT_EQ(Qz::GetDataB(b, is_new, counter) == 0, row.acq);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InitFailure,
    ::testing::Values(FailRow{"acq", phys::acq, -1, false, false, false, false},
                      FailRow{"depth", phys::depth, -2, true, false, false, false},
                      FailRow{"mc", phys::mc, -1, true, true, false, false},
                      FailRow{"osc", phys::osc, -2, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// On the full simulated board, Init restores counter 1234 and correction -20 from the file. It
// takes the block size and all four calibration values from the simulator.
TEST_F(InitTest, RestoresTheDepthLastOnTheSimulatedBoard) {
  Qz::sim::ManualClock clock;
  Qz::sim::SimBoard board({}, &clock);
  qztest::write_file(Qz::depth_file_path, "1234 -20");
  Qz::UseBlockMapper(&board);
  std::string out;
  EXPECT_EQ(init_capturing(&out), 0);
  EXPECT_TRUE(Qz::DepthRestored());
  EXPECT_EQ(Qz::depth.correction, -20);
  EXPECT_EQ(board.depth().counter(), 1234);
  EXPECT_EQ(Qz::nbytes, 4096);
  EXPECT_EQ(Qz::cal_val[0], Qz::sim::SimMcPort::cal_set_u);
  EXPECT_EQ(Qz::cal_val[1], Qz::sim::SimMcPort::cal_set_i);
  EXPECT_EQ(Qz::cal_val[2], Qz::sim::SimMcPort::cal_get_u);
  EXPECT_EQ(Qz::cal_val[3], Qz::sim::SimMcPort::cal_get_i);
}

TEST_F(InitTest, FindsTheSimulatedRelayBoardThroughTheMcPort) {
  // For each relay type, the init state is reset so that rele_board comes from this Init alone.
  for (int type : {0, 1, 2}) {
    Qz::reset_init_state();
    Qz::sim::SimOptions opts;
    opts.relay_board = type;
    Qz::sim::ManualClock clock;
    Qz::sim::SimBoard board(opts, &clock);
    Qz::UseBlockMapper(&board);
    std::string out;
    EXPECT_EQ(init_capturing(&out), 0);
    EXPECT_EQ(Qz::rele_board, type);
    Qz::UseBlockMapper(nullptr);
  }
}

}  // namespace
