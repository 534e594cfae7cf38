/*
 * Simulates the acquisition register page. The data-B counter is computed from the clock as
 * base_count_ plus whole block periods since t0_us_. Storing 0 to ram_rd_reset fills the RAM with
 * a noisy decay curve for the current counter, and ram_rd then streams it byte by byte after one
 * dummy read. Program pairs and the DAC and command-B writes go into bounded logs. One mutex
 * guards every member, and counter_locked serves callers that already hold it.
 */
#include "SimAcqBlock.h"

#include <algorithm>
#include <cmath>

namespace Qz::sim {

namespace {

constexpr uint32_t dummy_byte = 0xA5;  // what the read after a pointer reset returns

// Small deterministic hash, so a block's noise depends only on its counter.
uint32_t mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

}  // namespace

// nbytes_ is clamped to 0..0xFFFF and the period to at least 1 ms, so counter_locked never divides
// by zero.
SimAcqBlock::SimAcqBlock(const SimOptions& opts, const SimClock& clock)
    : clock_(clock),
      nbytes_(std::clamp<int32_t>(opts.nbytes, 0, 0xFFFF)),
      period_us_(std::max<int64_t>(1, opts.block_period_ms) * 1000),
      t0_us_(clock.now_us()),
      ram_(ram_bytes, 0) {
  // A decay curve over the block: fast fall from the burst, then background.
  size_t words = static_cast<size_t>(nbytes_ / 2);
  curve_.resize(words);
  // tau is one eighth of the word count, at least 4: for 256 words tau is 32, so word 32 holds
  // about 40 + 20000/e ≈ 7398.
  double tau = std::max<double>(4.0, static_cast<double>(words) / 8.0);
  for (size_t k = 0; k < words; ++k) curve_[k] = 40.0 + 20000.0 * std::exp(-static_cast<double>(k) / tau);
}

uint32_t SimAcqBlock::counter_locked() const {
  int64_t elapsed = clock_.now_us() - t0_us_;
  // A clock behind t0_us_ counts as no time; with a 100 ms period, 250 ms elapsed adds 2.
  return base_count_ + static_cast<uint32_t>(std::max<int64_t>(0, elapsed) / period_us_);
}

uint32_t SimAcqBlock::counter() const {
  std::lock_guard<std::mutex> hold(lock_);
  return counter_locked();
}

void SimAcqBlock::set_counter(uint32_t n) {
  std::lock_guard<std::mutex> hold(lock_);
  base_count_ = n;
  t0_us_ = clock_.now_us();
}

void SimAcqBlock::fill_block(uint32_t n, uint8_t* bytes) const {
  size_t words = curve_.size();
  for (size_t k = 0; k < words; ++k) {
    // Counting noise of about the square root of the count.
    double c = curve_[k];
    // u lies in [-0.5, 0.5), so a word moves at most 1.7·sqrt(c) from the curve: about ±170 at c =
    // 10000.
    double u = (mix(n, static_cast<uint32_t>(k)) & 0xFFFF) / 65536.0 - 0.5;
    double v = std::clamp(c + u * 3.4 * std::sqrt(c), 0.0, 65535.0);
    uint16_t w = static_cast<uint16_t>(v);
    bytes[2 * k] = static_cast<uint8_t>(w & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(w >> 8);
  }
  // The counter sits in the upper half of the block's last RAM word.
  if (nbytes_ >= 4) {
    // last is nbytes_ rounded down to a multiple of 4: for nbytes_ 10 it is 8, and bytes 6 and 7
    // take the counter.
    size_t last = static_cast<size_t>(nbytes_ / 4) * 4;
    bytes[last - 2] = static_cast<uint8_t>(n & 0xFF);
    bytes[last - 1] = static_cast<uint8_t>((n >> 8) & 0xFF);
  }
}

std::vector<uint16_t> SimAcqBlock::block_for(uint32_t n) const {
  std::vector<uint8_t> bytes(static_cast<size_t>(nbytes_), 0);
  fill_block(n, bytes.data());
  std::vector<uint16_t> words(bytes.size() / 2);
  for (size_t k = 0; k < words.size(); ++k) words[k] = static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  return words;
}

void SimAcqBlock::fill_ram(uint32_t n) {
  // A second reset under the same counter keeps the RAM as it is rather than rebuilding it.
  if (ram_filled_ && ram_count_ == n) return;
  fill_block(n, ram_.data());
  ram_count_ = n;
  ram_filled_ = true;
}

uint32_t SimAcqBlock::load(uint32_t off) {
  std::lock_guard<std::mutex> hold(lock_);
  switch (off) {
    case reg::ram_rd: {
      if (rd_pos_ < 0) {
        rd_pos_ = 0;
        return dummy_byte;
      }
      // Reads past the end of the RAM wrap to its start.
      uint32_t b = ram_[static_cast<size_t>(rd_pos_) % ram_bytes];
      ++rd_pos_;
      return b;
    }
    case reg::count_low: return counter_locked() & 0xFF;
    case reg::count_high: return counter_locked() >> 8;
    case reg::size_high: return (static_cast<uint32_t>(nbytes_) >> 8) & 0xFF;
    case reg::size_low: return static_cast<uint32_t>(nbytes_) & 0xFF;
    default: return 0;
  }
}

void SimAcqBlock::store(uint32_t off, uint32_t v) {
  std::lock_guard<std::mutex> hold(lock_);
  switch (off) {
    case reg::ram_rd_reset:
      if (v == 0) {
        // The RAM holds the block finished last; it changes only between reads.
        fill_ram(counter_locked());
        rd_pos_ = -1;
      }
      break;
    case reg::prg_even: prg_even_ = static_cast<uint8_t>(v); break;
    case reg::prg_odd: prg_odd_ = static_cast<uint8_t>(v); break;
    case reg::prg_load:
      // Only a store of 0 logs the latched even/odd pair; other values are ignored.
      if (v == 0) keep(program_, {prg_even_, prg_odd_}, program_limit);
      break;
    case reg::dac_word:
    case reg::dac_high: keep(dac_, {off, v}, log_limit); break;
    case reg::cmd_b_low:
    case reg::cmd_b_high: keep(cmd_b_, {off, v}, log_limit); break;
    default: break;
  }
}

std::vector<std::pair<uint8_t, uint8_t>> SimAcqBlock::program() const {
  std::lock_guard<std::mutex> hold(lock_);
  return {program_.begin(), program_.end()};
}

std::vector<RegWrite> SimAcqBlock::dac_writes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return {dac_.begin(), dac_.end()};
}

std::vector<RegWrite> SimAcqBlock::command_b_writes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return {cmd_b_.begin(), cmd_b_.end()};
}

}  // namespace Qz::sim
