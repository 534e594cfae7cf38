#pragma once
// The floating-point control words of the host stand-in's thread, to play a
// host whose class library unmasks exceptions (x87 control word 0x1332).
#include <cstdint>

namespace plughost {

struct FpuWords {
  uint16_t x87 = 0;    // without the bits that read back as set
  uint32_t mxcsr = 0;  // without the exception flags
};

inline FpuWords ReadFpuWords() {
  FpuWords w;
  asm volatile("fnstcw %0" : "=m"(w.x87));
  asm volatile("stmxcsr %0" : "=m"(w.mxcsr));
  w.x87 &= 0x1F3F;
  w.mxcsr &= ~0x3Fu;
  return w;
}

// Invalid operation, division by zero and overflow unmasked in both units,
// the other exceptions masked, as that host runs.
inline void UnmaskFpuExceptions() {
  const uint16_t x87 = 0x1332;
  const uint32_t mxcsr = 0x1900;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace plughost
