#include "SimOscBlock.h"

#include <algorithm>
#include <cmath>

namespace Qz::sim {

SimOscBlock::SimOscBlock(const SimOptions&) {}

// A sine around mid-scale whose amplitude follows the selected channel and
// whose period follows the sample time.
uint32_t SimOscBlock::sample_word_locked(int k, uint32_t sweep) const {
  const double pi = 3.14159265358979323846;
  uint32_t channel = (chan_cfg_ >> 16) & 7;
  double amplitude = 300.0 + 250.0 * channel;
  double period = std::clamp(400.0 / std::max<uint32_t>(1, mks_), 8.0, 400.0);
  auto sample = [&](int j) {
    double v = 2048.0 + amplitude * std::sin(2.0 * pi * (j + 7.0 * sweep) / period);
    return static_cast<uint32_t>(std::clamp(v, 0.0, 4095.0));
  };
  return sample(2 * k) | sample(2 * k + 1) << 16;
}

uint32_t SimOscBlock::sample_word(int k) const {
  std::lock_guard<std::mutex> hold(lock_);
  return sample_word_locked(k, sweep_);
}

uint32_t SimOscBlock::load(uint32_t off) {
  std::lock_guard<std::mutex> hold(lock_);
  if (off != reg::samples_osc) return 0;
  if (pos_ < 0) {
    pos_ = 0;
    return dummy_word;
  }
  // The sweep in the sample RAM is the one started by the last pointer reset.
  uint32_t w = sample_word_locked(pos_ % sample_words, sweep_ - 1);
  ++pos_;
  return w;
}

void SimOscBlock::store(uint32_t off, uint32_t v) {
  std::lock_guard<std::mutex> hold(lock_);
  switch (off) {
    case reg::begin_osc:
      if (v == 0) fifo_.clear();
      break;
    case reg::fifo_osc:
      if (fifo_.size() >= 2) break;  // a command is a word and its parameter
      fifo_.push_back(v);
      if (fifo_.size() == 2) {
        if (fifo_[0] == 2) mks_ = fifo_[1];
        if (log_.size() >= log_limit) log_.pop_front();
        log_.push_back({fifo_[0], fifo_[1]});
      }
      break;
    case reg::rd_reset_osc:
      if (v == 0) {
        pos_ = -1;
        ++sweep_;
      }
      break;
    case reg::chan_cfg_osc: chan_cfg_ = v; break;
    default: break;
  }
}

std::vector<OscCommand> SimOscBlock::commands() const {
  std::lock_guard<std::mutex> hold(lock_);
  return {log_.begin(), log_.end()};
}

uint32_t SimOscBlock::channel_config() const {
  std::lock_guard<std::mutex> hold(lock_);
  return chan_cfg_;
}

uint32_t SimOscBlock::sample_time_us() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mks_;
}

}  // namespace Qz::sim
