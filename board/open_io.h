// Mapping of one physical page of the board's FPGA logic through /dev/mem.
#pragma once
#include <cstdint>

namespace Qz {

// Maps the page holding phys; returns the descriptor of /dev/mem (0 or more)
// with the offset of phys in the page and the page's address, or a negative
// value with nothing mapped.
int open_io(uint32_t phys, uint32_t* offset, void** address);

}  // namespace Qz
