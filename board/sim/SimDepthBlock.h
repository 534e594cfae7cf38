// Simulated depth block: a depth counter driven by the simulation control,
// depth marks at fixed cable positions with the mark latch, preset and load,
// and the data-A word stream behind the same read register.
#pragma once
#include <cstdint>
#include <mutex>

#include "../regs.h"
#include "SimClock.h"
#include "SimOptions.h"

namespace Qz::sim {

class SimDepthBlock final : public RegisterBlock {
 public:
  // Counter steps per second while the simulation control is on.
  static constexpr int64_t counts_per_second = 1000;

  SimDepthBlock(const SimOptions& opts, const SimClock& clock);
  uint32_t load(uint32_t off) override;
  void store(uint32_t off, uint32_t v) override;

  // Model state, for tests.
  int32_t counter();
  int64_t position();  // cable position in counter steps; marks at multiples of mark_every_counts
  void set_position(int64_t pos);
  uint32_t sim_control();

 private:
  void advance();  // moves the counter for the time passed since the last access
  void move(int64_t steps);

  std::mutex lock_;
  const SimOptions& opts_;
  const SimClock& clock_;
  int64_t last_us_;
  int64_t rest_us_ = 0;  // time not yet worth a whole step
  uint32_t control_ = 0;
  int64_t pos_ = 0;
  int32_t counter_ = 0;
  uint32_t read_out_ = 0;  // counter read pipeline: each read gives the previous snapshot
  int32_t latch_ = 0;
  uint16_t status_ = 0;
  int32_t preset_ = 0;
  bool preset_pending_ = false;  // a preset without load: taken at the next mark
  uint32_t select_ = 0;
  int data_a_index_ = 0;  // reads since data A was selected
  uint32_t data_a_seq_ = 0;
};

}  // namespace Qz::sim
