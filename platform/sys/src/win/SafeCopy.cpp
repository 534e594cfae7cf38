// Reads the host's memory without ever touching an unreadable byte: the
// readable stretch is found with VirtualQuery, and the copy itself goes
// through ReadProcessMemory, which reports a page that turned unreadable
// meanwhile instead of faulting.
#include "sys/SafeCopy.h"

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

bool Read(const char* src, char* dst, size_t n) {
  SIZE_T got = 0;
  return ReadProcessMemory(GetCurrentProcess(), src, dst, n, &got) != 0 && got == n;
}

}  // namespace

size_t SafeCopy(void* dst, const void* src, size_t n) {
  const auto* from = static_cast<const char*>(src);
  auto* to = static_cast<char*>(dst);
  const size_t readable = ReadableLength(from, n);
  if (readable == 0 || Read(from, to, readable)) return readable;
  // The protection changed after the walk: page by page up to the first
  // page that cannot be read.
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  const size_t page = si.dwPageSize;
  size_t done = 0;
  while (done < readable) {
    const size_t toPageEnd = page - (reinterpret_cast<uintptr_t>(from + done) % page);
    const size_t chunk = toPageEnd < readable - done ? toPageEnd : readable - done;
    if (!Read(from + done, to + done, chunk)) break;
    done += chunk;
  }
  return done;
}

}  // namespace sys
