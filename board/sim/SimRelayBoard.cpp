/*
 * Simulates a relay board that answers commands the MC port forwards to it. param_count() tells
 * the port which commands the configured board type accepts: 0x09 for both types, 0x05/0x06 for
 * type 1 and 0x07/0x08 for type 2. handle() writes its answers into the 32-word response. The
 * relay state sits under lock_, which the test accessors also take.
 */
#include "SimRelayBoard.h"

#include <cstring>

namespace Qz::sim {

namespace {
constexpr uint32_t no_answer = 1;  // bit 0 set: nobody at that address
}

SimRelayBoard::SimRelayBoard(const SimOptions& opts)
    : type_(opts.relay_board == 2 ? 2 : 1), pattern_(opts.rele_pattern & 0xFFFFFF) {}

int SimRelayBoard::param_count(uint8_t command) const {
  switch (command) {
    case 0x09: return 1;
    case 0x05: return type_ == 1 ? 4 : -1;
    case 0x06: return type_ == 1 ? 0 : -1;
    case 0x07: return type_ == 2 ? 10 : -1;
    case 0x08: return type_ == 2 ? 0 : -1;
    default: return -1;
  }
}

uint32_t SimRelayBoard::probe(uint8_t address) const {
  switch (address) {
    // Address 0x21 answers for both board types, and its bit 0 is always clear.
    case 0x21: return pattern_ << 8;
    case 0x20: return type_ == 2 ? 0 : no_answer;
    case 0x26: return type_ == 1 ? 0 : no_answer;
    default: return no_answer;
  }
}

// The response is cleared even for an empty or unknown command.
void SimRelayBoard::handle(std::span<const uint8_t> command, uint32_t response[32]) {
  std::memset(response, 0, 32 * sizeof(uint32_t));
  if (command.empty()) return;
  std::lock_guard<std::mutex> hold(lock_);
  // Parameter bytes missing from a short command read as 0.
  const auto param = [&](size_t k) -> uint32_t { return k < command.size() ? command[k] : 0; };
  switch (command[0]) {
    case 0x09:
      response[8] = probe(static_cast<uint8_t>(param(1)));
      if (param(1) == 0x21) {
        char text[32] = {};
        std::memcpy(text, version_text, sizeof version_text);
        std::memcpy(&response[9], text, sizeof text);  // words 9..16, lowest byte first
      }
      break;
    case 0x05:
      word_ = param(1) | param(2) << 8 | param(3) << 16 | param(4) << 24;
      ++writes_;
      break;
    case 0x06:
      response[8] = word_;
      break;
    case 0x07:
      for (size_t k = 0; k < image_.size(); ++k) image_[k] = static_cast<uint8_t>(param(1 + k));
      ++writes_;
      break;
    case 0x08:
      // Packs the ten bytes four to a word, lowest byte first, into words 8..10; byte 9, for
      // example, lands in bits 8..15 of word 10.
      for (size_t k = 0; k < image_.size(); ++k) response[8 + k / 4] |= uint32_t{image_[k]} << (8 * (k % 4));
      break;
    default:
      break;
  }
}

uint32_t SimRelayBoard::relay_word() {
  std::lock_guard<std::mutex> hold(lock_);
  return word_;
}

void SimRelayBoard::set_relay_word(uint32_t w) {
  std::lock_guard<std::mutex> hold(lock_);
  word_ = w;
}

std::array<uint8_t, 10> SimRelayBoard::image() {
  std::lock_guard<std::mutex> hold(lock_);
  return image_;
}

void SimRelayBoard::set_image(const std::array<uint8_t, 10>& image) {
  std::lock_guard<std::mutex> hold(lock_);
  image_ = image;
}

int SimRelayBoard::writes() {
  std::lock_guard<std::mutex> hold(lock_);
  return writes_;
}

}  // namespace Qz::sim
