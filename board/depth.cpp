// Depth from the counter, and the mark correction that pulls it onto the grid
// of expected mark positions. Every function here works on the live record and
// the statics below; the caller holds ptr_depth.lock (Init, which runs alone,
// needs none).
#include "depth.h"

#include <cmath>
#include <limits>

#include "QzData.h"

namespace Qz {

_depth_struct depth{};

namespace {

uint16_t in_win = 0;   // 0x8000 while the corrected depth lies in a mark window
uint16_t wait_mm = 0;  // 0x4000 from entering a window until its mark is taken
bool f_set_new_depth = false;
int32_t depth_to_set = 0;

// Float to int32: toward zero, saturated at the limits, NaN gives 0.
int32_t to_int32(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// Sums of int32 values wrap as they do on the board, without overflow in C++.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

void enter_window() {
  if (in_win == 0) wait_mm = 0x4000;
  in_win = 0x8000;
}

}  // namespace

void process_depth(int32_t counter, uint16_t status) {
  depth.cur_depth = to_int32(static_cast<float>(counter) * depth.cm_per_count);

  const int64_t d = wrap32(int64_t{depth.cur_depth} + depth.correction - depth.base_depth);
  const int64_t p = depth.mark_period;
  const int64_t w = depth.mark_window;
  int64_t f = 0;
  int64_t g = 0;
  if (p == 0) {
    // No grid without a period; SetDepthParams and Init never leave it 0.
    in_win = 0;
  } else {
    f = d % p;  // truncating: the sign of d
    auto in = [](int64_t v, int64_t lo, int64_t hi) { return lo <= v && v <= hi; };
    if (in(f, 0, w) || in(f + p, 0, w)) {  // past a mark
      enter_window();
      if (in(f + p, 0, w)) f += p;
      g = -1;
    } else if (in(f, -w, 0) || in(f - p, -w, 0)) {  // before a mark
      enter_window();
      if (in(f, -w, 0)) g = -1;
      if (in(f - p, -w, 0)) {
        f = p - f;
        g = 1;
      }
    } else {
      in_win = 0;
    }
  }

  if (status & 1u) {
    if (in_win != 0 && wait_mm != 0) {
      depth.correction = wrap32(depth.correction + g * f);
      wait_mm = 0;
    }
    if (f_set_new_depth) {
      f_set_new_depth = false;
      depth.base_depth = depth_to_set;
      depth.correction = 0;
      wait_mm = 0;
      in_win = 0;
    }
  }

  depth.flags = static_cast<uint16_t>(in_win | status | wait_mm);
}

void set_depth_struct(_depth_struct d) {
  depth.cm_per_count = d.cm_per_count;
  depth.mark_window = d.mark_window;
  depth.mark_period = d.mark_period;
  depth.mode = d.mode;
  depth.reverse = d.reverse;
}

void get_depth_struct(_depth_struct* d) { *d = depth; }

int set_new_depth(int32_t new_depth, bool now) {
  const int32_t c = to_int32(static_cast<float>(new_depth) / depth.cm_per_count);
  if (now) {
    depth.base_depth = new_depth;
    depth.correction = 0;
    wait_mm = 0;
    in_win = 0;
    set_depth_counter(c, true);
  } else {
    f_set_new_depth = true;
    depth_to_set = new_depth;
    set_depth_counter(c, false);
  }
  return 0;
}

int set_depth_mode(int32_t mode) {
  if (mode < 1 || mode > 3) return 18;
  depth.mode = mode;
  return 0;
}

int set_depth_reverse(int32_t reverse) {
  depth.reverse = reverse;
  return 0;
}

void reset_depth_state() {
  depth = {};
  my_depth = {};
  in_win = 0;
  wait_mm = 0;
  f_set_new_depth = false;
  depth_to_set = 0;
}

}  // namespace Qz
