/*
 * A per-thread pointer to the outermost FPU guard, set and read by callers.
 */
#include "sys/HostFpuState.h"

namespace sys {

namespace {

thread_local const void* t_outermost = nullptr;

}  // namespace

const void* OutermostFpuGuard() { return t_outermost; }

void SetOutermostFpuGuard(const void* guard) { t_outermost = guard; }

}  // namespace sys
