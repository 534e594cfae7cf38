// Acquisition block operations: program image, DACs, command B, data B, and
// the data-A read of the depth block.
#include <unistd.h>

#include "QzData.h"
#include "QzData_hooks.h"

namespace Qz {

std::function<void()> dac_pause = [] { ::usleep(100); };

namespace {

// Counter seen by the previous GetDataB; one value for every read mode.
int32_t count_old = 0;

// RAM words of one data-B read; a fixed area so that a read allocates nothing.
constexpr int scratch_words = 32768;
uint32_t scratch[scratch_words];

// Truncation toward zero into 32 bits: negative (and NaN) gives 0, and a value
// past the range saturates instead of being undefined.
uint32_t to_u32(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 4294967296.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

// Both blocks must be there before the first write: an operation either runs
// whole or touches nothing.
bool acq_and_osc_mapped() { return ptr.mapped() && ptr_osc.mapped(); }

void write_osc_channel(uint32_t word) {
  std::lock_guard<std::mutex> hold(ptr_osc.lock);
  ptr_osc.regs->store(reg::chan_cfg_osc, word);
}

// Pointer reset, one dummy read, then n RAM words of four byte reads each,
// lowest byte first. Words past the scratch area are read but not kept.
void read_ram_words(RegisterBlock& r, int n) {
  r.store(reg::ram_rd_reset, 0);
  (void)r.load(reg::ram_rd);
  for (int i = 0; i < n; ++i) {
    uint32_t w = r.load(reg::ram_rd) & 0xFF;
    w |= (r.load(reg::ram_rd) & 0xFF) << 8;
    w |= (r.load(reg::ram_rd) & 0xFF) << 16;
    w |= (r.load(reg::ram_rd) & 0xFF) << 24;
    if (i < scratch_words) scratch[i] = w;
  }
}

void copy_block(std::vector<uint16_t>& out, int32_t nb) {
  int words = nb / 4;
  out.resize(static_cast<size_t>(nb / 2));
  for (int i = 0; i < words; ++i) {
    out[2 * i] = static_cast<uint16_t>(scratch[i] & 0xFFFF);
    out[2 * i + 1] = static_cast<uint16_t>(scratch[i] >> 16);
  }
}

// count_low twice, then count_high twice; the second value of each counts.
uint32_t read_split_counter(RegisterBlock& r) {
  (void)r.load(reg::count_low);
  uint32_t low = r.load(reg::count_low);
  (void)r.load(reg::count_high);
  uint32_t high = r.load(reg::count_high);
  return low + high * 256u;
}

bool usable_block_size(int32_t nb) { return nb >= 64 && nb < 0x20000 && nb % 64 == 0; }

}  // namespace

void reset_data_b_state() {
  std::lock_guard<std::mutex> hold(ptr.lock);
  count_old = 0;
}

int LoadPrg(const uint8_t* data, int32_t size) {
  if (!ptr.mapped()) return 1;
  if (!data) return 0;
  std::lock_guard<std::mutex> hold(ptr.lock);
  RegisterBlock& r = *ptr.regs;
  for (int32_t i = 0; i < size / 2; ++i) {
    r.store(reg::prg_even, data[2 * i]);
    r.store(reg::prg_odd, data[2 * i + 1]);
    r.store(reg::prg_load, 0);
  }
  return 0;
}

uint16_t gain2code(float volts) {
  float product = volts * 4096.0f;
  return static_cast<uint16_t>(to_u32(static_cast<double>(product) / 21.04008016032064) & 0xFFFF);
}

int SetGain(int32_t num, float volts) {
  if (!acq_and_osc_mapped()) return 2;
  uint32_t code = gain2code(volts);
  uint32_t base = 0;
  {
    std::lock_guard<std::mutex> hold(ptr.lock);
    RegisterBlock& r = *ptr.regs;
    r.store(reg::dac_word, (static_cast<uint32_t>(num) - 1u) * 65536u + 0x02001000u + code);
    dac_pause();
    switch (num) {
      case 1: base = 0x5000; break;
      case 2: base = 0x6000; break;
      case 3: base = 0x7000; break;
      default: return 1;
    }
    uint32_t v = base + code;
    r.store(reg::dac_word, v & 0xFF);
    r.store(reg::dac_high, (v >> 8) & 0xFF);
  }
  uint32_t n1 = static_cast<uint32_t>(num) - 1u;
  write_osc_channel((n1 & 7u) * 65536u + 0x6000u + (n1 & 3u) * 1024u);
  return 0;
}

int SetPorog(int32_t num, float volts) {
  if (!acq_and_osc_mapped()) return 2;
  int32_t m = num;
  switch (num) {
    case 2: m = 4; break;
    case 3: m = 2; break;
    case 4: m = 5; break;
    case 5: m = 3; break;
    default: break;
  }
  uint32_t code = to_u32(static_cast<double>(volts) / 5.0 * 255.0);
  uint32_t m1 = static_cast<uint32_t>(m) - 1u;
  int32_t k = m > 3 ? m - 3 : m;
  uint32_t k1 = static_cast<uint32_t>(k) - 1u;
  uint32_t address = 0;
  switch (m) {
    case 1: address = 0x33; break;
    case 2: address = 0x37; break;
    case 3: address = 0x3B; break;
    case 4: address = 0x43; break;
    case 5: address = 0x47; break;
    case 6: address = 0x4B; break;
    default: address = static_cast<uint32_t>(m) & 0xFFu; break;  // a byte, as every address
  }
  // The oscilloscope word goes out between the two DAC steps; hold the
  // acquisition block over the whole sequence (lock order: acq, then osc).
  std::lock_guard<std::mutex> hold(ptr.lock);
  RegisterBlock& r = *ptr.regs;
  r.store(reg::dac_word, 0x01000000u + m1 * 256u + code);
  dac_pause();
  write_osc_channel((m1 & 7u) * 65536u + 0x6000u + (k1 & 3u) * 1024u);
  r.store(reg::dac_word, code);
  r.store(reg::dac_high, address);
  return 0;
}

int SetParam(uint16_t prm) {
  if (!ptr.mapped()) return 2;
  std::lock_guard<std::mutex> hold(ptr.lock);
  ptr.regs->store(reg::cmd_b_low, prm);
  ptr.regs->store(reg::cmd_b_high, static_cast<uint32_t>(prm >> 8));
  return 0;
}

int SendCommandB(int32_t req, int32_t val, int32_t index, const uint8_t* data, int32_t count) {
  if (req != 198) return 1;
  if (!ptr.mapped()) return 2;
  std::lock_guard<std::mutex> hold(ptr.lock);
  RegisterBlock& r = *ptr.regs;
  if (val == 0) {
    r.store(reg::cmd_b_low, static_cast<uint32_t>(index));
    r.store(reg::cmd_b_high, static_cast<uint32_t>(index >> 8));  // sign kept
  } else if (val == 2 && data) {
    for (int32_t i = 0; i < count; ++i) r.store(i % 2 ? reg::cmd_b_high : reg::cmd_b_low, data[i]);
  }
  return 0;
}

int SetMode(int32_t mode) {
  vg_mode = mode;
  return 0;
}

int GetDataB(std::vector<uint16_t>& out, bool& is_new, int32_t& counter) {
  const int32_t nb = nbytes;
  if (!usable_block_size(nb)) return 1;
  if (!ptr.mapped()) return 2;
  const int32_t mode = vg_mode.load();
  const int words = nb / 4;

  std::lock_guard<std::mutex> hold(ptr.lock);
  if (mode < 0 || mode > 3) {
    // An unknown read mode reads nothing and reports no change.
    is_new = false;
    counter = count_old;
    return 3;
  }
  RegisterBlock& r = *ptr.regs;
  is_new = false;
  uint32_t count = 0;
  switch (mode) {
    case 0:
      read_ram_words(r, words);
      count = scratch[words - 1] >> 16;
      if (static_cast<int32_t>(count) != count_old) copy_block(out, nb);
      break;
    case 1:
      (void)r.load(reg::count_low);
      count = r.load(reg::count_low);
      if (static_cast<int32_t>(count) != count_old) {
        read_ram_words(r, words + 127);
        (void)r.load(reg::ram_rd);
        (void)r.load(reg::ram_rd);
        copy_block(out, nb);
      }
      break;
    case 2:
      count = read_split_counter(r);
      if (count < static_cast<uint32_t>(count_old)) {
        read_ram_words(r, words + 128);
        copy_block(out, nb);
      }
      break;
    case 3:
      count = read_split_counter(r);
      read_ram_words(r, words);
      is_new = true;
      copy_block(out, nb);
      break;
  }
  if (static_cast<int32_t>(count) != count_old) {
    is_new = true;
    count_old = static_cast<int32_t>(count);
  }
  counter = static_cast<int32_t>(count);
  return 0;
}

int GetDataA(std::vector<uint16_t>& out) {
  if (!ptr_depth.mapped()) {
    out.assign(DataASize, 0);  // the frame keeps its shape: nothing read
    return 2;
  }
  out.resize(DataASize);
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  RegisterBlock& r = *ptr_depth.regs;
  r.store(reg::select_depth, 1);
  (void)r.load(reg::read_depth);  // dummy read after the select
  for (int k = 0; k < DataASize; ++k) out[k] = static_cast<uint16_t>(r.load(reg::read_depth) & 0xFFFF);
  return 0;
}

}  // namespace Qz
