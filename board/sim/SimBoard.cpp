/*
 * Hands out the four simulated blocks by page address, each behind its TraceBlock so set_trace can
 * record accesses. The relay board exists only when the options ask for it.
 */
#include "SimBoard.h"

namespace Qz::sim {

// Members initialize in declaration order, so opts_ and own_clock_ are ready before the blocks
// take references to them.
SimBoard::SimBoard(const SimOptions& opts, const SimClock* clock)
    : opts_(opts),
      clock_(clock ? *clock : own_clock_),
      relay_(opts.relay_board ? std::make_unique<SimRelayBoard>(opts) : nullptr),
      acq_(opts_, clock_),
      depth_(opts_, clock_),
      mc_(opts_, relay_.get()),
      osc_(opts_),
      t_acq_(acq_, BlockId::acq),
      t_depth_(depth_, BlockId::depth),
      t_mc_(mc_, BlockId::mc),
      t_osc_(osc_, BlockId::osc) {}

int SimBoard::map(uint32_t phys, uint32_t* offset, RegisterBlock** block) {
  uint32_t page = phys & ~(page_size - 1);
  switch (page) {
    case phys::acq: *block = &t_acq_; break;
    case phys::depth: *block = &t_depth_; break;
    case phys::mc: *block = &t_mc_; break;
    case phys::osc: *block = &t_osc_; break;
    default: return -1;
  }
  *offset = phys - page;
  return 100;  // a descriptor-like value; nothing is opened
}

void SimBoard::set_trace(Trace* trace) {
  for (TraceBlock* t : {&t_acq_, &t_depth_, &t_mc_, &t_osc_}) t->set_trace(trace);
}

}  // namespace Qz::sim
