#pragma once
// The host's class library runs with floating-point exceptions unmasked
// (its x87 control word is 0x1332). A plug-in's own arithmetic — log10(0),
// an overflow, a NaN — must never raise in the host: while it lives, this
// masks every exception in the x87 unit and in SSE, and at its end it gives
// the host its x87 environment and MXCSR back as they were, without the
// flags the plug-in's work raised (which would fire once unmasked).
#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

class HostFpuState {
 public:
  HostFpuState() {
    // fnstenv also masks every x87 exception; precision and rounding stay.
    asm volatile("fnstenv %0" : "=m"(x87_));
    if (HasSse()) {
      asm volatile("stmxcsr %0" : "=m"(mxcsr_));
      uint32_t masked = mxcsr_ | kSseMasks;
      asm volatile("ldmxcsr %0" : : "m"(masked));
    }
  }
  ~HostFpuState() {
    asm volatile("fldenv %0" : : "m"(x87_));
    if (HasSse()) asm volatile("ldmxcsr %0" : : "m"(mxcsr_));
  }
  HostFpuState(const HostFpuState&) = delete;
  HostFpuState& operator=(const HostFpuState&) = delete;

 private:
  static constexpr uint32_t kSseMasks = 0x1F80;

  static bool HasSse() {
#if defined(__x86_64__)
    return true;
#else
    static const bool sse = [] {
      unsigned a = 0, b = 0, c = 0, d = 0;
      return __get_cpuid(1, &a, &b, &c, &d) != 0 && (d & bit_SSE) != 0;
    }();
    return sse;
#endif
  }

  unsigned char x87_[28];  // control, status and tag words and the last instruction
  uint32_t mxcsr_ = 0;
};
#else
// No x87 or SSE state to keep elsewhere.
class HostFpuState {};
#endif
