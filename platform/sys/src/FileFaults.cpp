/*
 * A test hook's free-space budget: SetFreeSpace arms it, Writable charges only the bytes that grow
 * the file, and Released refunds the bytes a truncation frees.
 */
#include <algorithm>

#include "FileRoom.h"
#include "sys/FileFaults.h"

namespace sys {

namespace {

std::optional<std::size_t> FreeSpace;

}  // namespace

void testing::SetFreeSpace(std::optional<std::size_t> bytes) { FreeSpace = bytes; }

std::size_t detail::Writable(int fd, std::size_t n) {
  if (!FreeSpace) return n;
  std::uint64_t pos = 0, size = 0;
  if (!PositionAndSize(fd, pos, size)) return n;
  // Example: position 8, size 10, n 5 and 2 bytes free give inside 2 and grow 2, so it returns 4
  // and the budget drops to 0.
  const std::size_t inside = pos < size ? static_cast<std::size_t>(std::min<std::uint64_t>(n, size - pos)) : 0;
  const std::size_t grow = std::min(n - inside, *FreeSpace);
  *FreeSpace -= grow;
  return inside + grow;
}

void detail::Released(std::size_t n) {
  if (FreeSpace) *FreeSpace += n;
}

}  // namespace sys
