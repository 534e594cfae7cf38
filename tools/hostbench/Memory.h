#pragma once
// The process's memory as the system counts it.
#include <string>

namespace hostbench {

struct Memory {
  double privateMb = 0;     // private bytes (commit charge)
  double workingSetMb = 0;  // resident
};

Memory ProcessMemory();
// "private 12.3 MB, working set 45.6 MB"
std::string Describe(const Memory& m);

}  // namespace hostbench
