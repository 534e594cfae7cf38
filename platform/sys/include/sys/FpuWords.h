#pragma once
// The floating-point control words of the calling thread, for test hosts
// that play a host whose class library unmasks exceptions (x87 control word
// 0x1332) and check what a plug-in gives back.
#include <cstdint>

namespace sys {

struct FpuWords {
  uint16_t x87 = 0;    // without the bits that read back as set
  uint32_t mxcsr = 0;  // without the exception flags
  bool operator==(const FpuWords&) const = default;
};

inline FpuWords ReadFpuWords() {
  FpuWords w;
  asm volatile("fnstcw %0" : "=m"(w.x87));
  asm volatile("stmxcsr %0" : "=m"(w.mxcsr));
  w.x87 &= 0x1F3F;
  w.mxcsr &= ~0x3Fu;
  return w;
}

inline void LoadFpuWords(FpuWords w) {
  asm volatile("fnclex\n\tfldcw %0" : : "m"(w.x87));
  asm volatile("ldmxcsr %0" : : "m"(w.mxcsr));
}

// Invalid operation, division by zero and overflow unmasked in both units,
// the other exceptions masked, as that host runs.
inline constexpr FpuWords kHostFpuWords{0x1332, 0x1900};

inline void UnmaskFpuExceptions() { LoadFpuWords(kHostFpuWords); }

}  // namespace sys
