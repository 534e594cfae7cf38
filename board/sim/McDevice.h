// A device behind the simulated peripheral controller (the relay board).
#pragma once
#include <cstdint>
#include <span>

namespace Qz::sim {

class McDevice {
 public:
  virtual ~McDevice() = default;
  // Parameter bytes that follow the command byte, or -1 when the command is
  // not this device's.
  virtual int param_count(uint8_t command) const = 0;
  // Runs a whole command (command byte first) and fills the 32 response words.
  virtual void handle(std::span<const uint8_t> command, uint32_t response[32]) = 0;
};

}  // namespace Qz::sim
