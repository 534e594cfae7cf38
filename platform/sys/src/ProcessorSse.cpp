/*
 * Detects SSE once during static initialization: true on x86-64, from CPUID on 32-bit x86, false
 * elsewhere. ProcessorHasSse returns the stored result.
 */
#include "sys/HostFpuState.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace sys {

namespace {

bool DetectSse() {
#if defined(__x86_64__)
  return true;
#elif defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(1, &a, &b, &c, &d) != 0 && (d & bit_SSE) != 0;
#else
  return false;
#endif
}

const bool g_hasSse = DetectSse();

}  // namespace

bool ProcessorHasSse() { return g_hasSse; }

}  // namespace sys
