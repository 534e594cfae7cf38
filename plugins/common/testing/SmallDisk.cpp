/*
 * Gives a test a disk that can be filled. Tmpfs mounts a 256 KiB tmpfs over the folder, and Fill
 * writes a filler file until the disk is full. Injected sets the free space through the file
 * layer's hook instead.
 */
#include "SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <vector>

#include "sys/FileFaults.h"

namespace {

constexpr const char* kTmpfsOptions = "size=256k";
constexpr const char* kFiller = "/.filler";

}  // namespace

SmallDisk::SmallDisk(std::string dir, DiskKind kind) : dir_(std::move(dir)), kind_(kind) {
  // Injected is ready at once; Tmpfs is ready only when mount succeeds, which needs privilege.
  ready_ = kind_ == DiskKind::Injected || mount("tmpfs", dir_.c_str(), "tmpfs", 0, kTmpfsOptions) == 0;
}

SmallDisk::~SmallDisk() {
  if (kind_ == DiskKind::Injected)
    sys::testing::SetFreeSpace(std::nullopt);
  else if (ready_)
    umount2(dir_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  if (kind_ == DiskKind::Injected) {
    sys::testing::SetFreeSpace(0);
    return;
  }
  const int fd = open((dir_ + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Writes stop once the 256 KiB tmpfs is full and write returns -1.
  const std::vector<char> chunk(4096, 'F');
  while (write(fd, chunk.data(), chunk.size()) > 0) {
  }
  close(fd);
}

void SmallDisk::Free() {
  if (kind_ == DiskKind::Injected)
    sys::testing::SetFreeSpace(std::nullopt);
  else
    unlink((dir_ + kFiller).c_str());
}

std::string DiskKindName(const ::testing::TestParamInfo<DiskKind>& info) {
  return info.param == DiskKind::Tmpfs ? "Tmpfs" : "Injected";
}
