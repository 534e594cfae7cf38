// The simulated MC port and peripheral controller as a register model.
#include "sim/SimMcPort.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/SimRelayBoard.h"

namespace {

using Qz::sim::SimMcPort;
using Qz::sim::SimOptions;
namespace reg = Qz::reg;

void send(SimMcPort& mc, std::initializer_list<uint32_t> bytes) {
  mc.store(reg::begin_mc, 0);
  for (uint32_t b : bytes) mc.store(reg::fifo_mc, b);
}

int wait_idle(SimMcPort& mc) {
  int polls = 0;
  while (mc.load(reg::status_mc) & 1) ++polls;
  return polls;
}

std::vector<uint32_t> response(SimMcPort& mc, int words) {
  mc.store(reg::resp_reset_mc, 0);
  EXPECT_EQ(mc.load(reg::resp_mc), SimMcPort::dummy_word);
  std::vector<uint32_t> r(static_cast<size_t>(words));
  for (auto& w : r) w = mc.load(reg::resp_mc);
  return r;
}

// The answer becomes readable only once the busy bit is gone.
TEST(SimMcPort, CalibrationAnswerAfterTheBusyPolls) {
  SimMcPort mc({}, nullptr);
  EXPECT_EQ(wait_idle(mc), 0);
  send(mc, {0xAA, 0x08, 0xAA});
  EXPECT_EQ(response(mc, 6), std::vector<uint32_t>(6, 0)) << "nothing readable while busy";
  EXPECT_EQ(wait_idle(mc), SimMcPort::busy_polls);
  auto r = response(mc, 32);
  EXPECT_EQ(r[4], SimMcPort::cal_set_u | uint32_t{SimMcPort::cal_set_i} << 16);
  EXPECT_EQ(r[5], SimMcPort::cal_get_u | uint32_t{SimMcPort::cal_get_i} << 16);
  EXPECT_EQ(mc.commands(), (std::vector<std::vector<uint8_t>>{{0xAA, 0x08, 0xAA}}));
}

TEST(SimMcPort, SupplyReadsBackTheCodesSetThroughTheCalibration) {
  SimMcPort mc({}, nullptr);
  // 1950 and 800 are 75 V and 100 A on the set scale.
  send(mc, {0x13, 1950 & 0xFF, 1950 >> 8, 800 & 0xFF, 800 >> 8});
  EXPECT_DOUBLE_EQ(mc.supply_volts(), 75.0);
  EXPECT_DOUBLE_EQ(mc.supply_amps(), 100.0);
  wait_idle(mc);
  send(mc, {0x04});
  wait_idle(mc);
  uint32_t w = response(mc, 1)[0];
  EXPECT_EQ(w & 0xFFFF, 500u);        // 75 V on the read-back scale of 1000
  EXPECT_EQ(w >> 16, 202u);           // 100 A on the scale of 1008, rounded
}

TEST(SimMcPort, UnknownCommandIsAnsweredWithAllOnesAndExtraBytesAreDropped) {
  SimMcPort mc({}, nullptr);
  send(mc, {0x09, 0x21});  // a relay probe without a relay board
  wait_idle(mc);
  EXPECT_EQ(response(mc, 9)[8], 0xFFFFFFFFu);
  send(mc, {0x13, 1, 2, 3, 4, 0x04, 0x04});  // two stray bytes after a whole command
  EXPECT_EQ(mc.commands(), (std::vector<std::vector<uint8_t>>{{0x13, 1, 2, 3, 4}}));
}

TEST(SimMcPort, RelayCommandsGoToTheDevice) {
  SimOptions o;
  o.relay_board = 1;
  Qz::sim::SimRelayBoard relay(o);
  SimMcPort mc(o, &relay);
  send(mc, {0x05, 0x01, 0x05, 0x00, 0x00});
  EXPECT_EQ(relay.relay_word(), 0x501u);
  wait_idle(mc);
  send(mc, {0x06});
  wait_idle(mc);
  EXPECT_EQ(response(mc, 9)[8], 0x501u);
}

}  // namespace
