// Supply (voltage and current source behind the MC port) and oscilloscope.
#include "QzData.h"
#include "mc_port.h"

namespace Qz {

namespace {

constexpr double full_scale_u = 150.0;
constexpr double full_scale_i = 500.0;

// Scales the value by the calibration word over the full scale and truncates toward zero,
// saturating at the 32-bit top; for example cal 4095 and u = 75 give 4095 * 75 / 150 = 2047.5,
// sent as 2047.
uint32_t supply_code(uint16_t cal, double value, double full_scale) {
  double v = cal * value / full_scale;
  if (!(v > 0.0)) return 0;  // negative (or NaN) sends 0
  if (v >= 4294967296.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

uint8_t byte_of(uint32_t v, int shift) { return static_cast<uint8_t>((v >> shift) & 0xFF); }

}  // namespace

int SetUI(double u, double i) {
  uint32_t cu = supply_code(cal_val[0], u, full_scale_u);
  uint32_t ci = supply_code(cal_val[1], i, full_scale_i);
  // Command 0x13 carries each code as its low byte then its high byte, so only the low 16 bits of
  // each code reach the supply.
  if (!mc_command({0x13, byte_of(cu, 0), byte_of(cu, 8), byte_of(ci, 0), byte_of(ci, 8)}))
    return 2;
  return 0;
}

int GetUI(double& u, double& i) {
  int32_t w = 0;
  if (!mc_command({0x04}, &w, 1)) return 2;
  // A zero divisor is replaced by 1023 in cal_val itself, so the substitute also holds for later
  // calls.
  if (cal_val[2] == 0) cal_val[2] = 1023;
  if (cal_val[3] == 0) cal_val[3] = 1023;
  uint32_t word = static_cast<uint32_t>(w);
  u = static_cast<double>(word & 0xFFFF) * full_scale_u / cal_val[2];
  // The current is computed in integers and truncated: a raw high half of 1023 with cal 1023 gives
  // 1023 * 500 / 1023 = 500.
  i = static_cast<double>(static_cast<int32_t>(word >> 16) * 500 / static_cast<int32_t>(cal_val[3]));
  return 0;
}

int GetDataOSC(std::vector<uint16_t>& out) {
  if (!ptr_osc.mapped()) {
    out.assign(DataOscSize, 0);  // the frame keeps its shape: nothing read
    return 2;
  }
  out.resize(DataOscSize);
  std::lock_guard<std::mutex> hold(ptr_osc.lock);
  RegisterBlock& r = *ptr_osc.regs;
  r.store(reg::rd_reset_osc, 0);
  (void)r.load(reg::samples_osc);  // dummy read after the pointer reset
  // Each of the 512 words holds two samples, low half first, so the loop fills the first 1024
  // entries.
  for (int k = 0; k < 512; ++k) {
    uint32_t w = r.load(reg::samples_osc);
    out[2 * k] = static_cast<uint16_t>(w & 0xFFFF);
    out[2 * k + 1] = static_cast<uint16_t>(w >> 16);
  }
  return 0;
}

int SetOscMode(int32_t /*ch*/, int32_t mks) {
  if (!ptr_osc.mapped() || !ptr_mc.mapped()) return 2;
  {
    std::lock_guard<std::mutex> hold(ptr_osc.lock);
    RegisterBlock& r = *ptr_osc.regs;
    r.store(reg::begin_osc, 0);
    r.store(reg::fifo_osc, 2);
    r.store(reg::fifo_osc, static_cast<uint32_t>(mks));
  }
  // The oscilloscope lock is released before the MC lock is taken, so the two are never held
  // together.
  std::lock_guard<std::mutex> hold(ptr_mc.lock);
  mc_wait_idle();
  return 0;
}

}  // namespace Qz
