#pragma once
// Copy from memory the host handed over, which may be unreadable: the copy
// stops at the first unreadable byte instead of crashing.
#include <cstddef>

namespace sys {

// Returns the number of bytes copied (n when all of it was readable).
size_t SafeCopy(void* dst, const void* src, size_t n);

}  // namespace sys
