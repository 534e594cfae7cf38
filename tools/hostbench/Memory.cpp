#include "Memory.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace hostbench {

namespace {

// The committed private pages of the address space: what the system counts
// as private bytes, also where its counter is not kept (wine leaves it 0).
size_t CommittedPrivate() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION m{};
  for (const char* at = nullptr; VirtualQuery(at, &m, sizeof m) == sizeof m;) {
    if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE) total += m.RegionSize;
    const char* next = static_cast<const char*>(m.BaseAddress) + m.RegionSize;
    if (next <= at) break;  // the top of the address space
    at = next;
  }
  return total;
}

}  // namespace

Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  Memory m;
  m.privateMb = static_cast<double>(CommittedPrivate()) / (1024 * 1024);
  if (GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c))
    m.workingSetMb = static_cast<double>(c.WorkingSetSize) / (1024 * 1024);
  return m;
}

std::string Describe(const Memory& m) {
  char text[80];
  std::snprintf(text, sizeof text, "private %.1f MB, working set %.1f MB", m.privateMb, m.workingSetMb);
  return text;
}

}  // namespace hostbench
