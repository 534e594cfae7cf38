#pragma once
// The file layer's parts that each system writes in its own calls, and the
// room for a write as the test hook of sys/FileFaults.h leaves it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys::detail {

// The position and the size of an open file; false when not known.
bool PositionAndSize(int fd, std::uint64_t& position, std::uint64_t& size);
// How many of the n bytes about to be written at the file's position fit.
std::size_t Writable(int fd, std::size_t n);
// A file was cut back by n bytes: their room is free again.
void Released(std::size_t n);

// Puts the file `from` in the place of `to`, replacing it; both paths in
// plug-in notation.
bool ReplaceWith(const std::string& from, const std::string& to);

}  // namespace sys::detail
