// Relay boards: tables, MC command traces, detection, and the 64-relay
// board's one-relay-at-a-time switching against the simulated controller.
#include "rele.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <atomic>
#include <vector>

#include "QzData.h"
#include "mc_port.h"
#include "sim/SimMcPort.h"
#include "sim/SimRelayBoard.h"
#include "sim/TraceBlock.h"

namespace {

using Qz::r64;
using Qz::sim::Access;
using Qz::sim::BlockId;
namespace reg = Qz::reg;

using Relays = std::set<int>;

// Relay n, counted from 1, is bit n-1 of lo for 1..32 and bit n-33 of hi above that; for example
// relay 40 is hi bit 7.
r64 state_of(const Relays& relays) {
  r64 s{0, 0};
  for (int n : relays) {
    if (n <= 32) s.lo |= 1u << (n - 1);
    else s.hi |= 1u << (n - 33);
  }
  return s;
}

// Bit j of image byte i drives relay mcp_out[i*8+j]. A set bit whose table entry is 0 adds relay
// 0, which the threaded test checks for. The image needs at least 10 bytes.
Relays relays_of(const std::vector<uint8_t>& image) {
  Relays out;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 8; ++j)
      if ((image[i] >> j) & 1u) out.insert(Qz::mcp_out[i * 8 + j]);
  return out;
}

// This is the inverse of relays_of. Table entries of 0 are skipped, so no bit without a relay is
// ever set.
std::array<uint8_t, 10> image_of(const Relays& relays) {
  std::array<uint8_t, 10> image{};
  for (int k = 0; k < 80; ++k)
    if (Qz::mcp_out[k] != 0 && relays.count(Qz::mcp_out[k])) image[k / 8] |= 1u << (k % 8);
  return image;
}

// The relays on for each row of the code tables.
const Relays kRowRelays[20] = {
    {},
    {1, 33, 40},
    {1, 29, 33, 40},
    {1, 5, 9, 33, 40, 42, 43},
    {1, 5, 9, 28, 33, 40, 42, 43},
    {1, 5, 9, 29, 33, 40, 42, 43},
    {1, 5, 9, 40, 42, 43},
    {1, 5, 32, 34, 36, 37},
    {1, 5, 9, 32, 34, 36, 37, 43},
    {1, 5, 9, 28, 32, 34, 36, 37, 43},
    {1, 5, 9, 29, 32, 34, 36, 37, 43},
    {1, 5, 9, 36, 37, 53},
    {1, 5, 25, 36, 37, 41},
    {1, 5, 13, 25, 36, 37, 41},
    {1, 5, 9, 11, 13, 18, 24, 40, 41},
    {1, 5, 6, 30, 36, 37, 53, 62},
    {1, 5, 6, 28, 30, 36, 37, 53, 62},
    {1, 5, 9, 11, 13, 32, 34, 36},
    {1, 33, 36, 62},
    {1, 5, 14, 36, 37},
};

// 63 relays, each on exactly one bit, with byte 9 unused. In the example, byte 0 bit 0 is relay 7
// and byte 8 bit 7 is relay 60.
TEST(ReleTables, EveryRelayHasExactlyOneBit) {
  std::map<int, int> seen;
  for (int k = 0; k < 80; ++k)
    if (Qz::mcp_out[k] != 0) ++seen[Qz::mcp_out[k]];
  EXPECT_EQ(seen.size(), 63u);
  for (int n = 1; n <= 63; ++n) EXPECT_EQ(seen[n], 1) << "relay " << n;
  for (int k = 72; k < 80; ++k) EXPECT_EQ(Qz::mcp_out[k], 0) << "byte 9 drives nothing";
  EXPECT_EQ(relays_of({0x01, 0, 0, 0, 0, 0, 0, 0, 0x80, 0}), (Relays{7, 60}));
}

// Each of the 20 rows maps code to state and back. A code in no row gives all relays off, and a
// state in no row gives code 0. The last case matches row 1 in lo but has an extra bit in hi.
TEST(ReleTables, RowsTranslateBothWays) {
  for (int row = 0; row < 20; ++row) {
    EXPECT_EQ(Qz::r64_ar[row], state_of(kRowRelays[row])) << "row " << row;
    EXPECT_EQ(Qz::r32_to_r64(Qz::r32_ar[row]), Qz::r64_ar[row]) << "row " << row;
    EXPECT_EQ(Qz::r64_to_r32(Qz::r64_ar[row]), Qz::r32_ar[row]) << "row " << row;
  }
  EXPECT_EQ(Qz::r32_to_r64(0x00000503), (r64{0, 0})) << "a code in no row: all off";
  EXPECT_EQ(Qz::r32_to_r64(-1), (r64{0, 0}));
  EXPECT_EQ(Qz::r64_to_r32(state_of({1, 33})), 0) << "a state in no row";
  EXPECT_EQ(Qz::r64_to_r32(r64{0x00000001, 0x80000081}), 0) << "both words must match";
}

// A controller whose probe answers are given per address; other commands
// answer zero words.
class ScriptedDevice final : public Qz::sim::McDevice {
 public:
  // Answer word for each probed address; an address not listed answers 1.
  std::map<uint8_t, uint32_t> answers;
  // Fills response words 9 to 16, the version text.
  uint32_t text_word = 0;
  // Addresses in the order they were probed, used to check where detection stops.
  std::vector<uint8_t> probed;
  // Number of parameter bytes after each command byte; any other command gets -1.
  int param_count(uint8_t command) const override {
    switch (command) {
      case 0x09: return 1;
      case 0x05: return 4;
      case 0x07: return 10;
      case 0x06:
      case 0x08: return 0;
      default: return -1;
    }
  }
  // Every response is cleared first, and only the 0x09 probe fills it: word 8 holds the answer.
  // Word 31 is set to 0x31 so a test can see the whole response reached data_ram.
  void handle(std::span<const uint8_t> cmd, uint32_t response[32]) override {
    std::fill(response, response + 32, 0u);
    if (cmd[0] != 0x09) return;
    probed.push_back(cmd[1]);
    auto it = answers.find(cmd[1]);
    response[8] = it == answers.end() ? 1u : it->second;
    for (int k = 9; k <= 16; ++k) response[k] = text_word;
    response[31] = 0x31;
  }
};

// The MC port of the simulated controller with a device behind it, traced.
class McRig : public ::testing::Test {
 protected:
  // The code under test reaches the port only through ptr_mc.regs, so the traced wrapper is
  // installed there, under the same lock the code uses.
  void attach(Qz::sim::McDevice* device) {
    port_ = std::make_unique<Qz::sim::SimMcPort>(opts_, device);
    traced_ = std::make_unique<Qz::sim::TraceBlock>(*port_, BlockId::mc);
    std::lock_guard<std::mutex> hold(ptr_mc.lock);
    ptr_mc.regs = traced_.get();
  }
  // The board type goes into the options before the board is built from them.
  void attach_board(int type) {
    opts_.relay_board = type;
    board_ = std::make_unique<Qz::sim::SimRelayBoard>(opts_);
    attach(board_.get());
  }
  // Each pause between switching steps records how many 0x07 image writes came before it, then
  // runs on_pause_ if a test set one.
  void SetUp() override {
    saved_pause_ = Qz::rele_step_pause;
    Qz::rele_step_pause = [this] {
      pauses_.push_back(relay_writes().size());
      if (on_pause_) on_pause_();
    };
  }
  // The hook, the port mapping and rele_board are put back so no state leaks into the next test.
  void TearDown() override {
    Qz::rele_step_pause = saved_pause_;
    std::lock_guard<std::mutex> hold(ptr_mc.lock);
    ptr_mc.regs = nullptr;
    Qz::rele_board = 0;
  }
  // Only the register accesses made inside op are recorded.
  std::vector<Access> traced(const std::function<void()>& op) {
    Qz::sim::Trace t;
    traced_->set_trace(&t);
    op();
    traced_->set_trace(nullptr);
    return t.take();
  }
  // Relay sets of the 64-relay board after each 0x07 write, in order.
  std::vector<Relays> relay_writes() const {
    std::vector<Relays> out;
    // Each 0x07 command carries the 10-byte relay image after its command byte.
    for (const auto& c : port_->commands())
      if (c[0] == 0x07) out.push_back(relays_of({c.begin() + 1, c.end()}));
    return out;
  }
  size_t commands() const { return port_->commands().size(); }

  Qz::sim::SimOptions opts_;
  std::unique_ptr<Qz::sim::SimRelayBoard> board_;
  std::unique_ptr<Qz::sim::SimMcPort> port_;
  std::unique_ptr<Qz::sim::TraceBlock> traced_;
  std::function<void()> saved_pause_;
  std::vector<size_t> pauses_;  // writes done at each pause
  std::function<void()> on_pause_;
};

// An expected access to the MC block: load or store, register offset, value.
Access ld(uint32_t off, uint32_t v) { return {BlockId::mc, false, off, v}; }
Access st(uint32_t off, uint32_t v) { return {BlockId::mc, true, off, v}; }

// One idle status poll, begin, then command 0x05 and the four bytes of 0x18640550, lowest first:
// 0x50, 0x05, 0x64, 0x18. There is no busy wait after sending.
TEST_F(McRig, SetReleSendsTheWordLowestByteFirstWithoutWaiting) {
  attach_board(1);
  auto acc = traced([] { EXPECT_EQ(Qz::set_rele(0x18640550), 0); });
  const std::vector<Access> want = {ld(reg::status_mc, 0),  st(reg::begin_mc, 0),
                                    st(reg::fifo_mc, 0x05), st(reg::fifo_mc, 0x50),
                                    st(reg::fifo_mc, 0x05), st(reg::fifo_mc, 0x64),
                                    st(reg::fifo_mc, 0x18)};
  EXPECT_EQ(acc, want);
  EXPECT_EQ(board_->relay_word(), 0x18640550u);
}

// Counted as: one idle poll, begin and command 0x06 (3); three busy polls and one idle poll (4);
// pointer reset (1); then the dummy and 32 words (33). Word 8 is the relay word and lands in
// data_ram[8]; data_ram[0] becomes 0, overwriting the 0x55 fill.
TEST_F(McRig, GetReleReadsTheWholeResponseIntoDataRam) {
  attach_board(1);
  board_->set_relay_word(0x00028501);
  std::fill(std::begin(data_ram), std::end(data_ram), 0x55);
  int32_t word = 0;
  auto acc = traced([&] { word = Qz::get_rele(); });
  EXPECT_EQ(word, 0x00028501);
  EXPECT_EQ(data_ram[8], 0x00028501);
  EXPECT_EQ(data_ram[0], 0);
  // wait, begin, command, wait while busy, pointer reset, dummy + 32 reads
  ASSERT_EQ(acc.size(), 3u + 4u + 1u + 33u);
  EXPECT_EQ(acc[0], ld(reg::status_mc, 0));
  EXPECT_EQ(acc[1], st(reg::begin_mc, 0));
  EXPECT_EQ(acc[2], st(reg::fifo_mc, 0x06));
  for (int k = 3; k < 6; ++k) EXPECT_EQ(acc[k], ld(reg::status_mc, 1));
  EXPECT_EQ(acc[6], ld(reg::status_mc, 0));
  EXPECT_EQ(acc[7], st(reg::resp_reset_mc, 0));
  EXPECT_EQ(acc[8], ld(reg::resp_mc, Qz::sim::SimMcPort::dummy_word));
  EXPECT_EQ(acc[8 + 1 + 8], ld(reg::resp_mc, 0x00028501));
}

// Words 9 to 16 give 32 text bytes, lowest byte first. Only 31 are kept, and byte 31 is forced to
// zero even though the last word supplies 'D'.
TEST_F(McRig, VersionTextEndsWithAZeroByte) {
  ScriptedDevice dev;
  dev.answers[0x21] = 0x1234;
  dev.text_word = 0x44434241;  // "ABCD", lowest byte first
  attach(&dev);
  char text[32];
  std::fill(std::begin(text), std::end(text), 'x');
  EXPECT_EQ(Qz::cmd_read_ver(text), 0x1234);
  EXPECT_EQ(std::string(text, 31), "ABCDABCDABCDABCDABCDABCDABCDABC");
  EXPECT_EQ(text[31], '\0');
  EXPECT_EQ(dev.probed, (std::vector<uint8_t>{0x21}));
  EXPECT_EQ(data_ram[31], 0x31);
}

struct ProbeRow {
  const char* name;
  std::map<uint8_t, uint32_t> answers;  // a missing address answers bit 0 set
  int board;
  std::vector<uint8_t> probed;
};

// ok21 is the answer pattern moved up one byte. Address 0x21 must match it with bit 0 clear, or
// detection stops at 0. Then 0x20 with bit 0 clear gives 2 without probing 0x26, and its other
// bits don't matter. Otherwise 0x26 with bit 0 clear gives 1, and anything else gives 0.
TEST_F(McRig, DetectionFollowsTheProbeAnswers) {
  const uint32_t ok21 = Qz::rele_answer_pattern << 8;
  const ProbeRow rows[] = {
      {"64_relay", {{0x21, ok21}, {0x20, 0}, {0x26, 0}}, 2, {0x21, 0x20}},
      {"64_relay_other_bits", {{0x21, ok21}, {0x20, 0xFFFFFFFE}}, 2, {0x21, 0x20}},
      {"32_relay", {{0x21, ok21}, {0x20, 1}, {0x26, 0}}, 1, {0x21, 0x20, 0x26}},
      {"neither", {{0x21, ok21}, {0x20, 1}, {0x26, 1}}, 0, {0x21, 0x20, 0x26}},
      {"controller_bit0_set", {{0x21, ok21 | 1}, {0x20, 0}}, 0, {0x21}},
      {"wrong_pattern", {{0x21, (Qz::rele_answer_pattern ^ 0x800000) << 8}, {0x20, 0}}, 0, {0x21}},
      {"all_zero", {{0x21, 0}, {0x20, 0}, {0x26, 0}}, 0, {0x21}},
  };
  for (const ProbeRow& r : rows) {
    SCOPED_TRACE(r.name);
    ScriptedDevice dev;
    dev.answers = r.answers;
    attach(&dev);
    EXPECT_EQ(Qz::define_rele_board(), r.board);
    EXPECT_EQ(dev.probed, r.probed);
  }
}

// Here the simulated relay board answers the probes. With no device, or no port mapped at all, the
// result is 0.
TEST_F(McRig, TheSimulatedControllerIsFoundAsConfigured) {
  for (int type : {1, 2}) {
    attach_board(type);
    EXPECT_EQ(Qz::define_rele_board(), type);
  }
  attach(nullptr);  // no relay board behind the controller
  EXPECT_EQ(Qz::define_rele_board(), 0);
  {
    std::lock_guard<std::mutex> hold(ptr_mc.lock);
    ptr_mc.regs = nullptr;
  }
  EXPECT_EQ(Qz::define_rele_board(), 0) << "no port mapped";
}

// The ten image bytes come back in order and are packed into response words lowest byte first:
// data_ram[8] holds bytes 0..3 and data_ram[10] holds bytes 8..9.
TEST_F(McRig, BoardImageBytesInOrder) {
  attach_board(2);
  const std::array<uint8_t, 10> image = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
  board_->set_image(image);
  uint8_t got[10] = {};
  EXPECT_EQ(Qz::mcp_input(got), 0);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), got));
  EXPECT_EQ(static_cast<uint32_t>(data_ram[8]), 0x44332211u);
  EXPECT_EQ(static_cast<uint32_t>(data_ram[10]), 0x0000AA99u);

  Qz::set_rele_64(state_of({7, 60, 1, 63}));
  EXPECT_EQ(board_->image(), image_of({7, 60, 1, 63}));
  EXPECT_EQ(board_->image()[0], 0x41);  // relay 7 bit 0, relay 1 bit 6
  EXPECT_EQ(board_->image()[8], 0x90);  // relay 63 bit 4, relay 60 bit 7
  EXPECT_EQ(Qz::get_rele_64(), state_of({7, 60, 1, 63}));
}

struct SafeRow {
  const char* name;
  Relays before;
  int32_t code;
  std::vector<Relays> writes;  // relays on after each write
  int32_t reported;            // GetRele afterwards
};

// Every relay that is on goes off, one per write, including relays the target keeps. Then the
// target's relays come on one per write, with a pause after each write. Trace for row_1: {5,36}
// goes to {5}, then {}, then 1, 33 and 40 in turn. A code in no row leaves everything off, so
// GetRele reports 0.
TEST_F(McRig, SixtyFourRelaysSwitchOneAtATimeOffBeforeOn) {
  const SafeRow rows[] = {
      {"row_1", {5, 36}, 0x00000501, {{5}, {}, {1}, {1, 33}, {1, 33, 40}}, 0x00000501},
      {"kept_relays_go_off_too", {1, 33, 40}, 0x00000505,
       {{33, 40}, {40}, {}, {1}, {1, 33}, {1, 33, 40}, {1, 29, 33, 40}}, 0x00000505},
      {"code_0", {1, 33, 40}, 0, {{33, 40}, {40}, {}}, 0},
      {"code_in_no_row", {1, 5, 9}, 0x00000503, {{5, 9}, {9}, {}}, 0},
      {"nothing_to_do", {}, 0, {}, 0},
  };
  for (const SafeRow& r : rows) {
    SCOPED_TRACE(r.name);
    attach_board(2);
    Qz::rele_board = 2;
    board_->set_image(image_of(r.before));
    pauses_.clear();
    EXPECT_EQ(Qz::SetRele(r.code), 0);
    EXPECT_EQ(relay_writes(), r.writes);
    std::vector<size_t> want_pauses;
    for (size_t k = 1; k <= r.writes.size(); ++k) want_pauses.push_back(k);
    EXPECT_EQ(pauses_, want_pauses) << "one pause after every write";
    int32_t code = -1;
    EXPECT_EQ(Qz::GetRele(code), 0);
    EXPECT_EQ(code, r.reported);
  }
}

// Seven writes give seven reads. The all-off state matches row 0 (code 0), {1,33,40} matches row 1
// (0x501), and the final state is row 2 (0x505).
TEST_F(McRig, TheBoardMayBeReadBetweenTwoSteps) {
  attach_board(2);
  Qz::rele_board = 2;
  board_->set_image(image_of({1, 33, 40}));
  std::vector<int32_t> seen;
  on_pause_ = [&] {
    int32_t code = -1;
    Qz::GetRele(code);
    seen.push_back(code);
  };
  Qz::SetRele(0x00000505);
  // Intermediate states are in no row, except the all-off one and the
  // row-1 state met on the way to row 2.
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0, 0, 0, 0x501, 0x505}));
}

// The exchange thread reads the relays while the command thread switches
// them: every command reaches the controller whole.
TEST_F(McRig, ReadsOfTheOtherThreadNeverSplitACommand) {
  attach_board(2);
  Qz::rele_board = 2;
  board_->set_image(image_of({5, 36}));
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::thread exchange([&] {
    while (!stop) {
      int32_t code = 0;
      Qz::GetRele(code);
      ++reads;
    }
  });
  // Each pause waits until the other thread has finished two more reads, so reads are sure to fall
  // between the steps.
  on_pause_ = [&] {  // let the reader in between the steps
    const int seen = reads;
    while (reads < seen + 2) std::this_thread::yield();
  };
  for (int32_t code : {0x00028505, 0x18640550, 0x00000501}) Qz::SetRele(code);
  stop = true;
  exchange.join();
  EXPECT_EQ(board_->image(), image_of({1, 33, 40}));
  // Each image command must arrive as 11 bytes with no bit outside the relay table. Every other
  // command is the lone 0x08 read.
  for (const auto& c : port_->commands()) {
    if (c[0] == 0x07) {
      EXPECT_EQ(c.size(), 11u);
      const Relays on = relays_of({c.begin() + 1, c.end()});
      EXPECT_FALSE(on.count(0)) << "a byte of another command in the image";
    } else {
      EXPECT_EQ(c, (std::vector<uint8_t>{0x08}));
    }
  }
}

// The 32-relay board stores the code as its relay word and is switched without pauses.
TEST_F(McRig, ThirtyTwoRelayBoardTakesTheCodeUnchanged) {
  attach_board(1);
  Qz::rele_board = 1;
  EXPECT_EQ(Qz::SetRele(0x18640550), 0);
  EXPECT_EQ(board_->relay_word(), 0x18640550u);
  EXPECT_TRUE(pauses_.empty());
  int32_t code = 0;
  EXPECT_EQ(Qz::GetRele(code), 0);
  EXPECT_EQ(code, 0x18640550);
}

// rele_board 0 gives status 1 and any other value than 1 or 2 gives status 2. In both cases the
// output code is left alone and nothing reaches the port. With board 1 but no port mapped, both
// calls fail.
TEST_F(McRig, WithoutABoardNothingIsSent) {
  attach_board(1);
  const struct {
    int32_t board;
    int status;
  } rows[] = {{0, 1}, {3, 2}, {-1, 2}};
  for (const auto& r : rows) {
    Qz::rele_board = r.board;
    int32_t code = 77;
    EXPECT_EQ(Qz::SetRele(0x501), r.status);
    EXPECT_EQ(Qz::GetRele(code), r.status);
    EXPECT_EQ(code, 77) << "output untouched";
  }
  EXPECT_EQ(commands(), 0u);

  Qz::rele_board = 1;
  {
    std::lock_guard<std::mutex> hold(ptr_mc.lock);
    ptr_mc.regs = nullptr;
  }
  int32_t code = 77;
  EXPECT_NE(Qz::SetRele(0x501), 0);
  EXPECT_NE(Qz::GetRele(code), 0);
  EXPECT_EQ(code, 77);
}

}  // namespace
