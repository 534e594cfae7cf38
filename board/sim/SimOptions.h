#pragma once
#include <cstdint>

#include "../rele.h"

namespace Qz::sim {

struct SimOptions {
  int32_t nbytes = 4096;          // data-B block size the size registers report
  int relay_board = 1;            // 0 none, 1 the 32-relay board, 2 the 64-relay board
  uint32_t rele_pattern = DefaultReleAnswerPattern;  // the relay controller's answer pattern
  int block_period_ms = 100;      // one new data-B block per period
  int32_t mark_every_counts = 1000;  // a depth mark every so many counter steps
};

}  // namespace Qz::sim
