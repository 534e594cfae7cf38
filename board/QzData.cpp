// Placeholder until the register blocks land: nothing is mapped.
#include "QzData.h"

namespace Qz {

Block ptr, ptr_depth, ptr_osc;
int fd = -1, fd_depth = -1, fd_osc = -1;
uint32_t page_offset = 0, page_offset_depth = 0, page_offset_osc = 0;
int32_t nbytes = 0;
uint16_t cal_val[4] = {0x0FFF, 0x0FFF, 0x03FF, 0x03FF};
std::atomic<int32_t> vg_mode{0};

namespace {
std::atomic<bool> depth_restored{false};
}

bool DepthRestored() { return depth_restored; }

int Init() { return 0; }

}  // namespace Qz
