// Model of the oscilloscope block: command FIFO, channel configuration word,
// and 512 sample words of a waveform behind a pointer reset and a dummy read.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "../regs.h"
#include "SimOptions.h"

namespace Qz::sim {

struct OscCommand {
  uint32_t command;
  uint32_t param;
  bool operator==(const OscCommand&) const = default;
};

class SimOscBlock final : public RegisterBlock {
 public:
  static constexpr int sample_words = 512;
  static constexpr uint32_t dummy_word = 0xDEADBEEF;
  static constexpr size_t log_limit = 4096;

  explicit SimOscBlock(const SimOptions& opts);

  uint32_t load(uint32_t off) override;
  void store(uint32_t off, uint32_t v) override;

  std::vector<OscCommand> commands() const;  // whole commands, oldest first
  uint32_t channel_config() const;           // last chan_cfg_osc word
  uint32_t sample_time_us() const;           // from the last command 2
  // The two 16-bit samples of word k as the next sweep will deliver them.
  uint32_t sample_word(int k) const;

 private:
  uint32_t sample_word_locked(int k, uint32_t sweep) const;

  mutable std::mutex lock_;
  std::vector<uint32_t> fifo_;
  uint32_t chan_cfg_ = 0;
  uint32_t mks_ = 1;
  uint32_t sweep_ = 0;   // sweeps started; moves the waveform's phase
  int pos_ = -1;         // -1: the next samples_osc is the dummy read
  std::deque<OscCommand> log_;
};

}  // namespace Qz::sim
