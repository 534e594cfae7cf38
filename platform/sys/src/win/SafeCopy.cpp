// Reads the host's memory without ever touching an unreadable byte: the
// readable stretch is found with VirtualQuery (answered inside the process,
// no server round trip) and copied as it is. ReadProcessMemory would also
// survive a page the host takes away during the call, but it costs a server
// round trip per copy under wine, and the host does not free the block it
// is handing over while the call runs.
#include "sys/SafeCopy.h"

#include <cstring>

#include <windows.h>

namespace sys {

namespace {

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

size_t ReadableLength(const char* src, size_t n) {
  size_t ok = 0;
  while (ok < n) {
    MEMORY_BASIC_INFORMATION m{};
    if (VirtualQuery(src + ok, &m, sizeof m) == 0) break;
    if (m.State != MEM_COMMIT || (m.Protect & kReadable) == 0 || (m.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0)
      break;
    const size_t regionEnd = static_cast<size_t>(static_cast<const char*>(m.BaseAddress) + m.RegionSize - src);
    ok = regionEnd < n ? regionEnd : n;
  }
  return ok;
}

}  // namespace

size_t SafeCopy(void* dst, const void* src, size_t n) {
  const auto* from = static_cast<const char*>(src);
  const size_t readable = ReadableLength(from, n);
  if (readable != 0) std::memcpy(dst, from, readable);
  return readable;
}

}  // namespace sys
