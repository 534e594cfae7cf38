// Register blocks of the acquisition board's FPGA logic and their register map.
#pragma once
#include <cstdint>
#include <mutex>

namespace Qz {

// One 4 KB register page: plain 32-bit loads and stores at byte offsets.
class RegisterBlock {
 public:
  virtual ~RegisterBlock() = default;
  virtual uint32_t load(uint32_t offset) = 0;
  virtual void store(uint32_t offset, uint32_t value) = 0;
};

// A block as the board operations see it: its registers (null while unmapped)
// and the lock that keeps one thread's access sequence on it whole.
struct Block {
  RegisterBlock* regs = nullptr;
  std::mutex lock;
  bool mapped() const { return regs != nullptr; }
};

// Where Init gets its blocks: the real /dev/mem pages or the simulated board.
class BlockMapper {
 public:
  virtual ~BlockMapper() = default;
  // Returns a descriptor (0 or more) and the block, or a negative value with
  // nothing mapped.
  virtual int map(uint32_t phys, uint32_t* offset, RegisterBlock** block) = 0;
};

BlockMapper& DevMemMapper();
// The mapper Init uses; DevMemMapper() unless another one was chosen.
BlockMapper& CurrentBlockMapper();
void UseBlockMapper(BlockMapper* mapper);

constexpr uint32_t page_size = 4096;

namespace phys {
constexpr uint32_t acq = 0x43C00000;
constexpr uint32_t depth = 0x43C10000;
constexpr uint32_t mc = 0x43C20000;
constexpr uint32_t osc = 0x43C30000;
}  // namespace phys

namespace reg {
// acquisition block
constexpr uint32_t ram_rd_reset = 0x04;
constexpr uint32_t prg_load = 0x10;
constexpr uint32_t ram_rd = 0x14;
constexpr uint32_t prg_even = 0x18;
constexpr uint32_t prg_odd = 0x1C;
constexpr uint32_t dac_word = 0x20;
constexpr uint32_t dac_high = 0x24;
constexpr uint32_t cmd_b_low = 0x28;   // write
constexpr uint32_t count_high = 0x28;  // read
constexpr uint32_t cmd_b_high = 0x2C;  // write
constexpr uint32_t count_low = 0x2C;   // read
constexpr uint32_t size_high = 0x30;
constexpr uint32_t size_low = 0x34;
// depth block
constexpr uint32_t sim_depth = 0x04;     // write
constexpr uint32_t status_depth = 0x04;  // read
constexpr uint32_t read_depth = 0x08;
constexpr uint32_t select_depth = 0x0C;
constexpr uint32_t preset_depth = 0x10;  // write
constexpr uint32_t latch_depth = 0x10;   // read
constexpr uint32_t load_depth = 0x14;
// MC port
constexpr uint32_t fifo_mc = 0x00;
constexpr uint32_t status_mc = 0x04;  // read
constexpr uint32_t begin_mc = 0x04;   // write
constexpr uint32_t resp_mc = 0x08;
constexpr uint32_t resp_reset_mc = 0x0C;
// oscilloscope block
constexpr uint32_t fifo_osc = 0x00;
constexpr uint32_t begin_osc = 0x04;
constexpr uint32_t samples_osc = 0x08;
constexpr uint32_t rd_reset_osc = 0x0C;
constexpr uint32_t chan_cfg_osc = 0x10;
}  // namespace reg

}  // namespace Qz
