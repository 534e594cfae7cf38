// Relay boards behind the peripheral controller.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace Qz {

struct r64 {
  uint32_t lo;  // relays 1..32 in bits 0..31
  uint32_t hi;  // relays 33..63 in bits 0..30
  bool operator==(const r64&) const = default;
};

extern int32_t rele_board;  // 0 none, 1 the 32-relay board, 2 the 64-relay board
extern const uint8_t mcp_out[80];
extern const int32_t r32_ar[20];
extern const r64 r64_ar[20];

// The relay controller's 24-bit answer pattern: bits 8..31 of its answer at
// address 0x21. Set by the server option --rele-pattern.
constexpr uint32_t DefaultReleAnswerPattern = 0xA55A21;
extern uint32_t rele_answer_pattern;
// Pause after each relay step of the 64-relay board (50 ms; tests shorten it).
extern std::function<void()> rele_step_pause;

int define_rele_board();
int32_t cmd_read_verify(uint8_t address);
int32_t cmd_read_ver(char text[32]);
int set_rele(int32_t word);
int32_t get_rele();
int mcp_output(const uint8_t image[10]);
int mcp_input(uint8_t image[10]);
int set_rele_64(r64 state);
r64 get_rele_64();
int set_rele_64_safe(r64 target);
r64 r32_to_r64(int32_t code);
int32_t r64_to_r32(r64 state);

}  // namespace Qz
