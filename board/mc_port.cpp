/*
 * Drives the peripheral controller's register page. mc_command queues command bytes to fifo_mc
 * under ptr_mc.lock, then reads response words back through resp_mc after a pointer reset and one
 * discarded read.
 */
#include "mc_port.h"

Qz::Block ptr_mc;
uint32_t page_offset_mc = 0;
int32_t data_ram[32] = {};

int periferal_data_ram_read(int32_t* dst) {
  Qz::RegisterBlock& r = *ptr_mc.regs;
  r.store(Qz::reg::resp_reset_mc, 0);
  (void)r.load(Qz::reg::resp_mc);  // dummy read after the pointer reset
  for (int k = 0; k < 32; ++k) dst[k] = static_cast<int32_t>(r.load(Qz::reg::resp_mc));
  return 0;
}

namespace Qz {

void mc_wait_idle() {
  while (ptr_mc.regs->load(reg::status_mc) & 1u) {
  }
}

bool mc_command(std::span<const uint8_t> bytes, int32_t* response, int response_words) {
  if (!ptr_mc.mapped()) return false;
  std::lock_guard<std::mutex> hold(ptr_mc.lock);
  RegisterBlock& r = *ptr_mc.regs;
  mc_wait_idle();
  r.store(reg::begin_mc, 0);
  for (uint8_t b : bytes) r.store(reg::fifo_mc, b);
  // A count of zero or less sends the bytes without reading anything back.
  if (response_words <= 0) return true;
  mc_wait_idle();
  // Any count of 32 or more reads exactly 32 words.
  if (response_words >= 32) {
    periferal_data_ram_read(response);
    return true;
  }
  r.store(reg::resp_reset_mc, 0);
  (void)r.load(reg::resp_mc);
  for (int k = 0; k < response_words; ++k) response[k] = static_cast<int32_t>(r.load(reg::resp_mc));
  return true;
}

}  // namespace Qz
