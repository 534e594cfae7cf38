/*
 * Simulates the depth register page. Every access first runs advance, which turns the clock time
 * since the last access into cable steps while the sim_on control bit is set, moving down when
 * sim_down is set. move latches the counter at each mark it crosses and applies a waiting preset
 * there. The status mark bit clears once read. read_depth gives either the delayed counter or the
 * data-A stream, depending on select_depth.
 */
#include "SimDepthBlock.h"

namespace Qz::sim {

namespace {
constexpr uint32_t sim_on = 0x40000000u;
constexpr uint32_t sim_down = 0x20000000u;
constexpr uint16_t mark_bit = 0x0001;
constexpr uint16_t data_a_dummy = 0xDEAD;

// Floor division, for mark numbers on both sides of position 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

SimDepthBlock::SimDepthBlock(const SimOptions& opts, const SimClock& clock)
    : opts_(opts), clock_(clock), last_us_(clock.now_us()) {}

void SimDepthBlock::advance() {
  const int64_t now = clock_.now_us();
  const int64_t dt = now - last_us_;
  last_us_ = now;
  // With the control off or no time passed, the unfinished fraction of a step is dropped.
  if (!(control_ & sim_on) || dt <= 0) {
    rest_us_ = 0;
    return;
  }
  // rest_us_ carries the remainder in step-microseconds: 1500 us from zero gives 1 step and keeps
  // 500000.
  const int64_t total = rest_us_ + dt * counts_per_second;
  const int64_t steps = total / 1000000;
  rest_us_ = total % 1000000;
  move((control_ & sim_down) ? -steps : steps);
}

// Moves the cable by steps; every mark passed latches the counter at the
// mark and takes a waiting preset there.
void SimDepthBlock::move(int64_t steps) {
  const int64_t every = opts_.mark_every_counts;
  const int64_t from = pos_;
  const int64_t to = pos_ + steps;
  if (every > 0 && steps != 0) {
    // Marks m * every with from < m*every <= to (up) or to <= m*every < from (down).
    int64_t first, last, dir;
    if (steps > 0) {
      // With marks every 100, moving up from 50 to 250 passes marks 1 and 2, at 100 and 200.
      first = floor_div(from, every) + 1;
      last = floor_div(to, every);
      dir = 1;
    } else {
      // Moving down from 200 to 100 gives first and last both 1: mark 100 is passed, but the
      // starting mark 200 is not.
      first = floor_div(from - 1, every);
      last = floor_div(to - 1, every) + 1;
      dir = -1;
    }
    for (int64_t m = first; dir > 0 ? m <= last : m >= last; m += dir) {
      const int64_t at = m * every;
      counter_ = static_cast<int32_t>(counter_ + (at - pos_));
      pos_ = at;
      if (preset_pending_) {
        counter_ = preset_;
        preset_pending_ = false;
      }
      latch_ = counter_;
      status_ |= mark_bit;
    }
  }
  counter_ = static_cast<int32_t>(counter_ + (to - pos_));
  pos_ = to;
}

uint32_t SimDepthBlock::load(uint32_t off) {
  std::lock_guard<std::mutex> hold(lock_);
  advance();
  switch (off) {
    case reg::status_depth: {
      const uint16_t s = status_;
      status_ &= static_cast<uint16_t>(~mark_bit);  // a mark is reported once
      return s;
    }
    case reg::read_depth:
      if (select_ == 0) {
        const uint32_t v = read_out_;
        read_out_ = static_cast<uint32_t>(counter_);
        return v;
      } else {
        const int k = data_a_index_++;
        // Read 0 after a select is a dummy. Reads 1 to 8 give 0xA000 with the sequence's low byte
        // and the index: sequence 3, read 2 gives 0xA031.
        if (k == 0) return data_a_dummy;
        if (k > 8) return 0;
        return 0xA000u | ((data_a_seq_ & 0xFFu) << 4) | static_cast<uint32_t>(k - 1);
      }
    case reg::latch_depth:
      return static_cast<uint32_t>(latch_);
    default:
      return 0;
  }
}

void SimDepthBlock::store(uint32_t off, uint32_t v) {
  std::lock_guard<std::mutex> hold(lock_);
  advance();
  switch (off) {
    case reg::sim_depth:
      control_ = v;
      break;
    case reg::select_depth:
      select_ = v;
      if (v != 0) {
        data_a_index_ = 0;
        ++data_a_seq_;
      }
      break;
    case reg::preset_depth:
      preset_ = static_cast<int32_t>(v);
      preset_pending_ = true;
      break;
    case reg::load_depth:
      if (v == 0) {
        counter_ = preset_;
        preset_pending_ = false;
      }
      break;
    default:
      break;
  }
}

int32_t SimDepthBlock::counter() {
  std::lock_guard<std::mutex> hold(lock_);
  advance();
  return counter_;
}

int64_t SimDepthBlock::position() {
  std::lock_guard<std::mutex> hold(lock_);
  advance();
  return pos_;
}

void SimDepthBlock::set_position(int64_t pos) {
  std::lock_guard<std::mutex> hold(lock_);
  advance();
  pos_ = pos;
}

uint32_t SimDepthBlock::sim_control() {
  std::lock_guard<std::mutex> hold(lock_);
  return control_;
}

}  // namespace Qz::sim
