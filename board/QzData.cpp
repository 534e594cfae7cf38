// Mapped blocks, the values read at start-up, and Init.
#include <cstdio>

#include "QzData.h"
#include "QzData_hooks.h"
#include "depth.h"
#include "mc_port.h"
#include "rele.h"

namespace Qz {

Block ptr, ptr_depth, ptr_osc;
int fd = -1, fd_depth = -1, fd_osc = -1;
int fd_mc = -1;  // descriptor of the MC port's page
uint32_t page_offset = 0, page_offset_depth = 0, page_offset_osc = 0;
int32_t nbytes = 0;
uint16_t cal_val[4] = {0x0FFF, 0x0FFF, 0x03FF, 0x03FF};
std::atomic<int32_t> vg_mode{0};

namespace {

std::atomic<bool> depth_restored{false};

// The mapper fills block only on success, so a failed map leaves it unmapped.
int map_block(uint32_t phys, uint32_t* offset, Block& block) {
  RegisterBlock* regs = nullptr;
  int rc = CurrentBlockMapper().map(phys, offset, &regs);
  if (rc >= 0 && regs) {
    std::lock_guard<std::mutex> hold(block.lock);
    block.regs = regs;
  } else if (rc >= 0) {
    rc = -1;  // a mapper that hands back no block has mapped nothing
  }
  return rc;
}

int open_io_failed(int rc) {
  std::fputs("\nopen_io FAIL\n", stdout);
  std::fflush(stdout);
  return rc;
}

// The depth lock guards the depth record as well as the depth block.
void force_depth_defaults() {
  std::lock_guard<std::mutex> hold(ptr_depth.lock);
  get_depth_struct(&my_depth);
  if (static_cast<double>(my_depth.cm_per_count) < 0.01) {
    my_depth.cm_per_count = 1.0f;
    set_depth_struct(my_depth);
  }
  get_depth_struct(&my_depth);
  if (my_depth.mark_period == 0) {
    my_depth.mark_period = 1000;
    set_depth_struct(my_depth);
  }
}

void read_block_size() {
  std::lock_guard<std::mutex> hold(ptr.lock);
  RegisterBlock& r = *ptr.regs;
  (void)r.load(reg::size_high);  // each size register is read twice, the second value counts
  uint32_t high = r.load(reg::size_high);
  (void)r.load(reg::size_low);
  uint32_t low = r.load(reg::size_low);
  nbytes = static_cast<int32_t>((high & 0xFF) * 256 + (low & 0xFF));
}

void read_calibration() {
  int32_t resp[32] = {};
  if (!mc_command({0xAA, 0x08, 0xAA}, resp, 32)) return;
  uint32_t w4 = static_cast<uint32_t>(resp[4]), w5 = static_cast<uint32_t>(resp[5]);
  cal_val[0] = static_cast<uint16_t>(w4 & 0xFFFF);
  cal_val[1] = static_cast<uint16_t>(w4 >> 16);
  cal_val[2] = static_cast<uint16_t>(w5 & 0xFFFF);
  cal_val[3] = static_cast<uint16_t>(w5 >> 16);
}

}  // namespace

bool DepthRestored() { return depth_restored; }

int Init() {
  force_depth_defaults();

  fd = map_block(phys::acq, &page_offset, ptr);
  if (fd < 0) return open_io_failed(fd);
  read_block_size();

  fd_depth = map_block(phys::depth, &page_offset_depth, ptr_depth);
  if (fd_depth < 0) return open_io_failed(fd_depth);
  fd_mc = map_block(phys::mc, &page_offset_mc, ptr_mc);
  if (fd_mc < 0) return open_io_failed(fd_mc);

  read_calibration();
  rele_board = define_rele_board();

  fd_osc = map_block(phys::osc, &page_offset_osc, ptr_osc);
  if (fd_osc < 0) return open_io_failed(fd_osc);

  restore_depth();
  depth_restored = true;
  return 0;
}

void reset_init_state() {
  for (Block* b : {&ptr, &ptr_depth, &ptr_osc, &ptr_mc}) {
    std::lock_guard<std::mutex> hold(b->lock);
    b->regs = nullptr;
  }
  fd = fd_depth = fd_osc = fd_mc = -1;
  page_offset = page_offset_depth = page_offset_osc = page_offset_mc = 0;
  nbytes = 0;
  cal_val[0] = 0x0FFF;
  cal_val[1] = 0x0FFF;
  cal_val[2] = 0x03FF;
  cal_val[3] = 0x03FF;
  rele_board = 0;
  depth_restored = false;
}

}  // namespace Qz
