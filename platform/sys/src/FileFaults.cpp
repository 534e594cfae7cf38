#include <sys/stat.h>
#include <unistd.h>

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
  struct stat st{};
  const off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos < 0 || fstat(fd, &st) != 0) return n;
  const std::size_t inside = pos < st.st_size ? std::min(n, static_cast<std::size_t>(st.st_size - pos)) : 0;
  const std::size_t grow = std::min(n - inside, *FreeSpace);
  *FreeSpace -= grow;
  return inside + grow;
}

void detail::Released(std::size_t n) {
  if (FreeSpace) *FreeSpace += n;
}

}  // namespace sys
