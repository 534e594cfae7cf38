// Seams of the board operations for tests and the benchmark: the DAC pause
// and the way back to the start state.
#pragma once
#include <functional>

namespace Qz {

// The 100 us pause between the two DAC steps of SetGain and SetPorog.
extern std::function<void()> dac_pause;

// count_old back to 0, as at process start.
void reset_data_b_state();

// Everything Init sets back to its start value: no block mapped, nbytes 0,
// cal_val at its defaults, the depth not restored.
void reset_init_state();

}  // namespace Qz
