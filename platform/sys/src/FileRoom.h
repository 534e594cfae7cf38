#pragma once
// Room for a write, as the test hook of sys/FileFaults.h leaves it.
#include <cstddef>

namespace sys::detail {

// How many of the n bytes about to be written at the file's position fit.
std::size_t Writable(int fd, std::size_t n);
// A file was cut back by n bytes: their room is free again.
void Released(std::size_t n);

}  // namespace sys::detail
