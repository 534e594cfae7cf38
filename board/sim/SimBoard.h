// The simulated acquisition board: a model of the four register blocks,
// handed to Init through the BlockMapper interface (qzserver --sim).
#pragma once
#include <memory>

#include "../regs.h"
#include "SimAcqBlock.h"
#include "SimClock.h"
#include "SimDepthBlock.h"
#include "SimMcPort.h"
#include "SimOptions.h"
#include "SimOscBlock.h"
#include "SimRelayBoard.h"
#include "TraceBlock.h"

namespace Qz::sim {

class SimBoard final : public BlockMapper {
 public:
  explicit SimBoard(const SimOptions& opts = {}, const SimClock* clock = nullptr);

  int map(uint32_t phys, uint32_t* offset, RegisterBlock** block) override;

  // Records every access of the four blocks into trace (null stops it).
  void set_trace(Trace* trace);

  SimAcqBlock& acq() { return acq_; }
  SimDepthBlock& depth() { return depth_; }
  SimMcPort& mc() { return mc_; }
  SimOscBlock& osc() { return osc_; }
  SimRelayBoard* relay_board() { return relay_.get(); }

 private:
  SimOptions opts_;
  SimClock own_clock_;
  const SimClock& clock_;
  std::unique_ptr<SimRelayBoard> relay_;
  SimAcqBlock acq_;
  SimDepthBlock depth_;
  SimMcPort mc_;
  SimOscBlock osc_;
  TraceBlock t_acq_, t_depth_, t_mc_, t_osc_;
};

}  // namespace Qz::sim
