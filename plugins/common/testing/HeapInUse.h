#pragma once
// The bytes the program holds from the heap now, as its allocator counts
// them (the sanitizers' own allocator in their builds).
#include <cstddef>

size_t HeapInUse();
