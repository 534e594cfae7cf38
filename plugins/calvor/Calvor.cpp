#include "Calvor.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

std::vector<std::array<uint32_t, 3>>& Calls() {
  static std::vector<std::array<uint32_t, 3>> calls;
  return calls;
}

}  // namespace

int32_t QZ_STDCALL SendParam(uint32_t code, uint32_t zero1, uint32_t zero2) {
  Calls().push_back({code, zero1, zero2});
  return 0;
}

int CalvorCallCount() { return static_cast<int>(Calls().size()); }

void CalvorCallArgs(int i, uint32_t args[3]) {
  const auto& c = Calls().at(static_cast<std::size_t>(i));
  for (int k = 0; k < 3; ++k) args[k] = c[static_cast<std::size_t>(k)];
}

void CalvorReset() { Calls().clear(); }
