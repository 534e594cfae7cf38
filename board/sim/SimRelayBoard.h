// Simulated relay board behind the peripheral controller: answers the probes
// (0x09) so that the configured board type is found, and keeps the relay
// state of the 32-relay board (0x05/0x06) or the 64-relay board (0x07/0x08).
#pragma once
#include <array>
#include <cstdint>
#include <mutex>

#include "McDevice.h"
#include "SimOptions.h"

namespace Qz::sim {

class SimRelayBoard final : public McDevice {
 public:
  static constexpr char version_text[] = "QZ relay controller sim 1.0";

  explicit SimRelayBoard(const SimOptions& opts);
  int param_count(uint8_t command) const override;
  void handle(std::span<const uint8_t> command, uint32_t response[32]) override;

  int type() const { return type_; }
  // Relay state, for tests.
  uint32_t relay_word();
  void set_relay_word(uint32_t w);
  std::array<uint8_t, 10> image();
  void set_image(const std::array<uint8_t, 10>& image);
  int writes();  // relay writes (0x05 or 0x07) so far

 private:
  uint32_t probe(uint8_t address) const;

  const int type_;  // 1 the 32-relay board, 2 the 64-relay board
  const uint32_t pattern_;  // bits 8..31 of the controller's answer at address 0x21
  std::mutex lock_;
  uint32_t word_ = 0;
  std::array<uint8_t, 10> image_{};
  int writes_ = 0;
};

}  // namespace Qz::sim
