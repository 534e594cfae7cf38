// Relay boards behind the peripheral controller: detection, the 32-relay
// board's word, and the 64-relay board's byte image with its translation
// tables and its one-relay-at-a-time switching.
#include "rele.h"

#include <cstring>
#include <mutex>
#include <thread>

#include "mc_port.h"

namespace Qz {

uint32_t rele_answer_pattern = DefaultReleAnswerPattern;

std::function<void()> rele_step_pause = [] {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
};

// Relay driven by bit j of image byte i, at index i * 8 + j; 0 = none.
const uint8_t mcp_out[80] = {
    7,  6,  5,  4,  3,  2,  1,  0,   //
    9,  8,  10, 11, 12, 13, 14, 0,   //
    0,  20, 19, 18, 17, 16, 15, 21,  //
    28, 27, 26, 25, 24, 23, 22, 0,   //
    0,  40, 39, 38, 37, 36, 41, 42,  //
    30, 29, 35, 34, 33, 32, 31, 0,   //
    0,  49, 48, 47, 46, 45, 44, 43,  //
    50, 51, 52, 53, 54, 55, 56, 0,   //
    0,  57, 58, 59, 63, 62, 61, 60,  //
    0,  0,  0,  0,  0,  0,  0,  0,
};

const int32_t r32_ar[20] = {
    0x00000000, 0x00000501, 0x00000505, 0x00028501, 0x00028502, 0x00028505, 0x00028500,
    0x00002A01, 0x00022A01, 0x00022A02, 0x00022A05, 0x00012201, 0x00042A48, 0x18042A48,
    0x18640550, 0x00007201, 0x00007202, 0x18600A01, 0x00004301, 0x00082201,
};

const r64 r64_ar[20] = {
    {0x00000000, 0x00000000}, {0x00000001, 0x00000081}, {0x10000001, 0x00000081},
    {0x00000111, 0x00000681}, {0x08000111, 0x00000681}, {0x10000111, 0x00000681},
    {0x00000111, 0x00000680}, {0x80000011, 0x0000001A}, {0x80000111, 0x0000041A},
    {0x88000111, 0x0000041A}, {0x90000111, 0x0000041A}, {0x00000111, 0x00100018},
    {0x01000011, 0x00000118}, {0x01001011, 0x00000118}, {0x00821511, 0x00000180},
    {0x20000031, 0x20100018}, {0x28000031, 0x20100018}, {0x80001511, 0x0000000A},
    {0x00000001, 0x20000009}, {0x00002011, 0x00000018},
};

namespace {

// One MC command with its 32-word response. The answer is used from a copy
// of our own; data_ram gets it too, under the port lock, since both threads
// run relay commands.
bool relay_query(std::initializer_list<uint8_t> bytes, int32_t response[32]) {
  if (!mc_command(bytes, response, 32)) return false;
  std::lock_guard<std::mutex> hold(ptr_mc.lock);
  std::memcpy(data_ram, response, sizeof data_ram);
  return true;
}

bool relay_on(const r64& s, int n) {
  if (n >= 1 && n <= 32) return (s.lo >> (n - 1)) & 1u;
  if (n >= 33 && n <= 63) return (s.hi >> (n - 33)) & 1u;
  return false;
}

}  // namespace

int32_t cmd_read_verify(uint8_t address) {
  int32_t resp[32] = {};
  if (!relay_query({0x09, address}, resp)) return -1;  // bit 0 set: no answer
  return resp[8];
}

int32_t cmd_read_ver(char text[32]) {
  int32_t resp[32] = {};
  if (!relay_query({0x09, 0x21}, resp)) return -1;
  for (int i = 0; i < 8; ++i) {
    const uint32_t w = static_cast<uint32_t>(resp[9 + i]);
    for (int b = 0; b < 4; ++b) text[4 * i + b] = static_cast<char>((w >> (8 * b)) & 0xFF);
  }
  text[31] = '\0';
  return resp[8];
}

int define_rele_board() {
  const uint32_t a = static_cast<uint32_t>(cmd_read_verify(0x21));
  if ((a >> 8) != (rele_answer_pattern & 0xFFFFFF)) return 0;
  if (a & 1u) return 0;
  if ((cmd_read_verify(0x20) & 1) == 0) return 2;
  if ((cmd_read_verify(0x26) & 1) == 0) return 1;
  return 0;
}

int set_rele(int32_t word) {
  const uint32_t w = static_cast<uint32_t>(word);
  const uint8_t bytes[5] = {0x05, static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>((w >> 8) & 0xFF),
                            static_cast<uint8_t>((w >> 16) & 0xFF), static_cast<uint8_t>(w >> 24)};
  return mc_command(bytes) ? 0 : 1;
}

int32_t get_rele() {
  int32_t resp[32] = {};
  if (!relay_query({0x06}, resp)) return 0;
  return resp[8];
}

int mcp_output(const uint8_t image[10]) {
  uint8_t bytes[11];
  bytes[0] = 0x07;
  std::memcpy(bytes + 1, image, 10);
  return mc_command(bytes) ? 0 : 1;
}

int mcp_input(uint8_t image[10]) {
  int32_t resp[32] = {};
  if (!relay_query({0x08}, resp)) return 1;
  for (int k = 0; k < 10; ++k) {
    const uint32_t w = static_cast<uint32_t>(resp[8 + k / 4]);
    image[k] = static_cast<uint8_t>((w >> (8 * (k % 4))) & 0xFF);
  }
  return 0;
}

int set_rele_64(r64 state) {
  uint8_t image[10] = {};
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 8; ++j)
      if (relay_on(state, mcp_out[i * 8 + j])) image[i] |= static_cast<uint8_t>(1u << j);
  return mcp_output(image);
}

r64 get_rele_64() {
  uint8_t image[10] = {};
  mcp_input(image);
  r64 s{0, 0};
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 8; ++j) {
      if (!((image[i] >> j) & 1u)) continue;
      const int n = mcp_out[i * 8 + j];
      if (n >= 1 && n <= 32) s.lo |= 1u << (n - 1);
      else if (n >= 33 && n <= 63) s.hi |= 1u << (n - 33);
    }
  return s;
}

// One relay per write, each followed by the pause; every relay that is on
// goes off before any target relay goes on. The port is held for one command
// at a time, so the other thread may read the board between two steps.
int set_rele_64_safe(r64 target) {
  r64 cur = get_rele_64();
  for (int i = 0; i < 32; ++i) {
    const uint32_t bit = 1u << i;
    if (cur.lo & bit) {
      cur.lo &= ~bit;
      set_rele_64(cur);
      rele_step_pause();
    }
    if (cur.hi & bit) {
      cur.hi &= ~bit;
      set_rele_64(cur);
      rele_step_pause();
    }
  }
  for (int i = 0; i < 32; ++i) {
    const uint32_t bit = 1u << i;
    if (target.lo & bit) {
      cur.lo |= bit;
      set_rele_64(cur);
      rele_step_pause();
    }
    if (target.hi & bit) {
      cur.hi |= bit;
      set_rele_64(cur);
      rele_step_pause();
    }
  }
  return 0;
}

r64 r32_to_r64(int32_t code) {
  for (int k = 0; k < 20; ++k)
    if (r32_ar[k] == code) return r64_ar[k];
  return {0, 0};
}

int32_t r64_to_r32(r64 state) {
  for (int k = 0; k < 20; ++k)
    if (r64_ar[k] == state) return r32_ar[k];
  return 0;
}

}  // namespace Qz
