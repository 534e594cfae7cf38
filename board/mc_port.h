// The MC port: byte commands to the peripheral controller (supply,
// calibration store, relay boards) and its response words.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>

#include "regs.h"

extern Qz::Block ptr_mc;
extern uint32_t page_offset_mc;
// Response words of the last MC command read by the relay functions.
extern int32_t data_ram[32];

// Response read: pointer reset, one dummy read, then 32 words into dst.
// The caller holds ptr_mc.lock. Always 0.
int periferal_data_ram_read(int32_t* dst);

namespace Qz {

// Polls status_mc until bit 0 reads 0, without pause. Caller holds ptr_mc.lock.
void mc_wait_idle();

// One MC byte-command sequence, from the first busy wait to the last response
// read, holding ptr_mc.lock throughout: wait idle, begin_mc 0, the bytes to
// fifo_mc. With response_words 0 it ends there; otherwise it waits idle again,
// resets the response pointer, makes the dummy read and reads response_words
// words (1 or 32) into response. Returns false, touching nothing, when the port
// is not mapped.
bool mc_command(std::span<const uint8_t> bytes, int32_t* response = nullptr,
                int response_words = 0);
inline bool mc_command(std::initializer_list<uint8_t> bytes, int32_t* response = nullptr,
                       int response_words = 0) {
  return mc_command(std::span<const uint8_t>(bytes.begin(), bytes.size()), response,
                    response_words);
}

}  // namespace Qz
