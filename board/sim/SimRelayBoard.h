// Placeholder: answers nothing until the real model lands.
#pragma once
#include "McDevice.h"
#include "SimOptions.h"

namespace Qz::sim {

class SimRelayBoard final : public McDevice {
 public:
  explicit SimRelayBoard(const SimOptions&) {}
  int param_count(uint8_t) const override { return -1; }
  void handle(std::span<const uint8_t>, uint32_t*) override {}
};

}  // namespace Qz::sim
