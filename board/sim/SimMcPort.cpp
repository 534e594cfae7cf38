/*
 * Simulates the MC port and the controller behind it. store() collects command bytes after a begin
 * write and asks own_param_count() how many parameter bytes follow, checking its own commands
 * before the attached device. When the last byte arrives, execute() fills pending_, logs the
 * command and sets busy_. Each status_mc read counts busy_ down, and the last busy read copies
 * pending_ into response_. resp_mc then returns a dummy word after a pointer reset, followed by
 * the response words in order. Every register access and getter holds lock_.
 */
#include "SimMcPort.h"

#include <algorithm>
#include <cmath>

namespace Qz::sim {

namespace {
// Once the FIFO holds this many bytes, further stored bytes are dropped.
constexpr size_t fifo_limit = 64;
}

SimMcPort::SimMcPort(const SimOptions&, McDevice* device) : device_(device) {}

// Returns the number of parameter bytes after the command byte, or -1 when neither this port nor
// the device knows the command.
int SimMcPort::own_param_count(uint8_t command) const {
  switch (command) {
    case 0xAA: return 2;  // calibration read
    case 0x04: return 0;  // supply read-back
    case 0x13: return 4;  // supply set
    default: return device_ ? device_->param_count(command) : -1;
  }
}

double SimMcPort::supply_volts() const {
  std::lock_guard<std::mutex> hold(lock_);
  // 3900 (cal_set_u) gives 150 V and 1950 gives 75 V.
  return set_u_code_ * 150.0 / cal_set_u;
}

double SimMcPort::supply_amps() const {
  std::lock_guard<std::mutex> hold(lock_);
  return set_i_code_ * 500.0 / cal_set_i;
}

// Called from execute() while store() already holds lock_, so it takes no lock itself. Example:
// set_u_code_ 3900 gives 150 V and read-back code 1000 in the low half; set_i_code_ 2000 gives 250
// and code 504 in the high half.
uint32_t SimMcPort::read_back_word() const {
  double u = set_u_code_ * 150.0 / cal_set_u;
  double i = set_i_code_ * 500.0 / cal_set_i;
  auto code = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 0xFFFFL)); };
  return code(u * cal_get_u / 150.0) | code(i * cal_get_i / 500.0) << 16;
}

void SimMcPort::execute() {
  // A command that answers nothing still reads as zeros.
  std::fill(std::begin(pending_), std::end(pending_), 0u);
  switch (fifo_[0]) {
    case 0xAA:
      if (fifo_[1] == 0x08 && fifo_[2] == 0xAA) {
        pending_[4] = cal_set_u | static_cast<uint32_t>(cal_set_i) << 16;
        pending_[5] = cal_get_u | static_cast<uint32_t>(cal_get_i) << 16;
      }
      break;
    case 0x04: pending_[0] = read_back_word(); break;
    case 0x13:
      // Each code arrives low byte first.
      set_u_code_ = static_cast<uint16_t>(fifo_[1] | fifo_[2] << 8);
      set_i_code_ = static_cast<uint16_t>(fifo_[3] | fifo_[4] << 8);
      break;
    default:
      if (device_) device_->handle(fifo_, pending_);
      break;
  }
  // The log is bounded at log_limit entries, and the oldest entry is dropped first.
  if (log_.size() >= log_limit) log_.pop_front();
  log_.push_back(fifo_);
  busy_ = busy_polls;
}

uint32_t SimMcPort::load(uint32_t off) {
  std::lock_guard<std::mutex> hold(lock_);
  switch (off) {
    case reg::status_mc:
      // With busy_polls 3, three reads return 1, the third makes the answer visible, and the next
      // read returns 0.
      if (busy_ > 0) {
        // The answer becomes readable once the controller is done.
        if (--busy_ == 0) std::copy(std::begin(pending_), std::end(pending_), response_);
        return 1;
      }
      return 0;
    case reg::resp_mc:
      if (resp_pos_ < 0) {
        resp_pos_ = 0;
        return dummy_word;
      }
      // Past word 31 this returns 0 and the position stops advancing.
      return resp_pos_ < 32 ? response_[resp_pos_++] : 0;
    default: return 0;
  }
}

void SimMcPort::store(uint32_t off, uint32_t v) {
  std::lock_guard<std::mutex> hold(lock_);
  switch (off) {
    case reg::begin_mc:
      if (v == 0) {
        fifo_.clear();
        expected_ = -1;
        ignoring_ = false;
      }
      break;
    case reg::fifo_mc: {
      if (ignoring_ || fifo_.size() >= fifo_limit) break;
      fifo_.push_back(static_cast<uint8_t>(v & 0xFF));
      if (fifo_.size() == 1) {
        expected_ = own_param_count(fifo_[0]);
        if (expected_ < 0) {
          // No one knows the command: the controller answers all ones.
          std::fill(std::begin(pending_), std::end(pending_), 0xFFFFFFFFu);
          busy_ = busy_polls;
          ignoring_ = true;
          break;
        }
      }
      // Example: 0x13 expects 4, so the fifth byte runs it.
      if (static_cast<int>(fifo_.size()) == expected_ + 1) {
        execute();
        ignoring_ = true;  // bytes past the command are dropped until the next begin
      }
      break;
    }
    case reg::resp_reset_mc:
      // This resets only the read position; response_ keeps its words.
      if (v == 0) resp_pos_ = -1;
      break;
    default: break;
  }
}

std::vector<std::vector<uint8_t>> SimMcPort::commands() const {
  std::lock_guard<std::mutex> hold(lock_);
  return {log_.begin(), log_.end()};
}

}  // namespace Qz::sim
