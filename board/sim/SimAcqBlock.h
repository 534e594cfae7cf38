// Model of the acquisition block: data-B RAM with its read pointer, block
// size registers, a data-B counter that advances with the clock, and the
// program, DAC and command-B writes kept for inspection.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "../regs.h"
#include "SimClock.h"
#include "SimOptions.h"

namespace Qz::sim {

struct RegWrite {
  uint32_t offset;
  uint32_t value;
  bool operator==(const RegWrite&) const = default;
};

class SimAcqBlock final : public RegisterBlock {
 public:
  static constexpr size_t ram_bytes = 0x20000;
  static constexpr size_t log_limit = 4096;        // kept writes per log, newest
  static constexpr size_t program_limit = 65536;   // kept program pairs, newest

  SimAcqBlock(const SimOptions& opts, const SimClock& clock);

  uint32_t load(uint32_t off) override;
  void store(uint32_t off, uint32_t v) override;

  // The data-B counter now: blocks completed since the start (or since
  // set_counter), one per block period.
  uint32_t counter() const;
  // Moves the counter to n now; it goes on advancing from there.
  void set_counter(uint32_t n);
  // The block of nbytes bytes as 16-bit words that the RAM holds for counter n
  // (its last word is n's low 16 bits).
  std::vector<uint16_t> block_for(uint32_t n) const;

  std::vector<std::pair<uint8_t, uint8_t>> program() const;
  std::vector<RegWrite> dac_writes() const;        // dac_word and dac_high, in order
  std::vector<RegWrite> command_b_writes() const;  // cmd_b_low and cmd_b_high, in order

 private:
  uint32_t counter_locked() const;
  void fill_ram(uint32_t n);
  void fill_block(uint32_t n, uint8_t* bytes) const;
  template <class T>
  static void keep(std::deque<T>& log, const T& item, size_t limit) {
    if (log.size() >= limit) log.pop_front();
    log.push_back(item);
  }

  const SimClock& clock_;
  const int32_t nbytes_;
  const int64_t period_us_;
  mutable std::mutex lock_;
  int64_t t0_us_;
  uint32_t base_count_ = 0;
  std::vector<double> curve_;  // noise-free decay shape, one value per 16-bit word
  std::vector<uint8_t> ram_;
  uint32_t ram_count_ = 0;
  bool ram_filled_ = false;
  int64_t rd_pos_ = -1;  // -1: the next ram_rd is the dummy read
  uint8_t prg_even_ = 0, prg_odd_ = 0;
  std::deque<std::pair<uint8_t, uint8_t>> program_;
  std::deque<RegWrite> dac_, cmd_b_;
};

}  // namespace Qz::sim
