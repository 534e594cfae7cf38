#pragma once
// What the induced-polarization data calls show in the decay window. The
// window's side hands it to the user-interface thread when the call came
// on another.
#include <cstdint>

#include "DecayPacket.h"

class DecayView {
 public:
  virtual ~DecayView() = default;
  // The two curves, the first packet's autoscale after an opening, the
  // labels and the cursor readout.
  virtual void ShowPacket(const TDecayPacket& packet) = 0;
  // The accumulation-time bar.
  virtual void ShowAccumTime(int32_t AccumTime) = 0;
};
