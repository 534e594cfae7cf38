// Model of the MC port and the peripheral controller behind it: command
// bytes through a FIFO, a busy bit for a few polls after each command,
// response words behind a pointer reset and a dummy read, the calibration
// store and the supply. Commands of other devices (the relay board) go to
// the McDevice.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "../regs.h"
#include "McDevice.h"
#include "SimOptions.h"

namespace Qz::sim {

class SimMcPort final : public RegisterBlock {
 public:
  // Calibration store: full-scale codes of the supply's set (voltage, current)
  // and read-back (voltage, current) paths, answered to 0xAA 0x08 0xAA.
  static constexpr uint16_t cal_set_u = 3900, cal_set_i = 4000;
  static constexpr uint16_t cal_get_u = 1000, cal_get_i = 1008;
  static constexpr int busy_polls = 3;          // status_mc reads 1 this often after a command
  static constexpr uint32_t dummy_word = 0xDEADBEEF;  // the read after a pointer reset
  static constexpr size_t log_limit = 4096;

  SimMcPort(const SimOptions& opts, McDevice* device);

  uint32_t load(uint32_t off) override;
  void store(uint32_t off, uint32_t v) override;

  // Whole commands received (command byte first), oldest first.
  std::vector<std::vector<uint8_t>> commands() const;
  // What the supply puts out now, from the last codes set.
  double supply_volts() const;
  double supply_amps() const;

 private:
  int own_param_count(uint8_t command) const;
  void execute();
  uint32_t read_back_word() const;

  McDevice* device_;
  mutable std::mutex lock_;
  std::vector<uint8_t> fifo_;
  int expected_ = -1;  // parameter bytes of the command in the FIFO; -1 none yet
  bool ignoring_ = false;
  int busy_ = 0;
  uint32_t pending_[32] = {};   // answer of the running command
  uint32_t response_[32] = {};  // answer visible through resp_mc
  int resp_pos_ = -1;            // -1: the next resp_mc is the dummy read
  uint16_t set_u_code_ = 0, set_i_code_ = 0;
  std::deque<std::vector<uint8_t>> log_;
};

}  // namespace Qz::sim
