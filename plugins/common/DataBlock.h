#pragma once
// Word access to the host's data block: 32-bit little-endian words, word i
// at byte 4*i. memcpy keeps it free of alignment assumptions.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t BlockWord(const void* block, size_t i) {
  uint32_t w;
  std::memcpy(&w, static_cast<const unsigned char*>(block) + 4 * i, 4);
  return w;
}

inline int32_t BlockInt(const void* block, size_t i) { return static_cast<int32_t>(BlockWord(block, i)); }

inline void SetBlockWord(void* block, size_t i, uint32_t w) {
  std::memcpy(static_cast<unsigned char*>(block) + 4 * i, &w, 4);
}
