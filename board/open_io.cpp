#include "open_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "regs.h"

namespace Qz {

// The physical page address is the mmap offset: it must not turn negative
// past 2 GiB on a 32-bit board.
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

int open_io(uint32_t phys, uint32_t* offset, void** address) {
  int fd = ::open("/dev/mem", O_RDWR | O_SYNC);
  if (fd < 0) return -1;
  uint32_t page_addr = phys & ~(page_size - 1);
  *offset = phys - page_addr;
  void* p = ::mmap(nullptr, page_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                   static_cast<off_t>(page_addr));
  if (p == MAP_FAILED) {
    ::close(fd);
    return -2;
  }
  *address = p;
  return fd;  // stays open with the mapping for the life of the process
}

namespace {

// Registers of a mapped page: volatile, so every access is one real load or
// store, in program order, never merged or dropped.
class MappedBlock final : public RegisterBlock {
 public:
  explicit MappedBlock(void* base) : base_(static_cast<volatile uint8_t*>(base)) {}
  uint32_t load(uint32_t off) override {
    return *reinterpret_cast<volatile uint32_t*>(base_ + off);
  }
  void store(uint32_t off, uint32_t value) override {
    *reinterpret_cast<volatile uint32_t*>(base_ + off) = value;
  }

 private:
  volatile uint8_t* base_;
};

class DevMem final : public BlockMapper {
 public:
  int map(uint32_t phys, uint32_t* offset, RegisterBlock** block) override {
    void* page = nullptr;
    int fd = open_io(phys, offset, &page);
    if (fd < 0) return fd;
    *block = new MappedBlock(static_cast<uint8_t*>(page) + *offset);  // lives as long as the mapping
    return fd;
  }
};

BlockMapper* current = nullptr;

}  // namespace

BlockMapper& DevMemMapper() {
  static DevMem mapper;
  return mapper;
}

BlockMapper& CurrentBlockMapper() { return current ? *current : DevMemMapper(); }

void UseBlockMapper(BlockMapper* mapper) { current = mapper; }

}  // namespace Qz
