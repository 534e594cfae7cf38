// Depth counting with mark correction.
#pragma once
#include <cstdint>

namespace Qz {

struct _depth_struct {
  float cm_per_count;
  int32_t mark_window;
  int32_t mark_period;
  int32_t mode;
  int32_t reverse;
  int32_t cur_depth;
  int32_t correction;
  int32_t base_depth;
  uint32_t flags;
};

extern _depth_struct depth;     // the live record
extern _depth_struct my_depth;  // the board operations' copy

void process_depth(int32_t counter, uint16_t status);
void set_depth_struct(_depth_struct d);
void get_depth_struct(_depth_struct* d);
int set_new_depth(int32_t depth, bool now);
int set_depth_mode(int32_t mode);
int set_depth_reverse(int32_t reverse);

// Back to the start values (every field and static 0); for tests.
void reset_depth_state();

}  // namespace Qz
