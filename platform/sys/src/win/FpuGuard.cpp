#include "sys/HostFpuState.h"

#include <windows.h>

namespace sys {

namespace {

// A slot of the system's thread-local storage for the module's life; none
// (nothing kept) before the module's objects are made or after they went.
DWORD g_slot = TLS_OUT_OF_INDEXES;

struct SlotOwner {
  SlotOwner() { g_slot = TlsAlloc(); }
  ~SlotOwner() {
    if (g_slot != TLS_OUT_OF_INDEXES) TlsFree(g_slot);
    g_slot = TLS_OUT_OF_INDEXES;
  }
};
[[maybe_unused]] const SlotOwner kSlotOwner;

}  // namespace

const void* OutermostFpuGuard() { return g_slot != TLS_OUT_OF_INDEXES ? TlsGetValue(g_slot) : nullptr; }

void SetOutermostFpuGuard(const void* guard) {
  if (g_slot != TLS_OUT_OF_INDEXES) TlsSetValue(g_slot, const_cast<void*>(guard));
}

}  // namespace sys
