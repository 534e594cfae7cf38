#include "sys/SafeCopy.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace sys {

namespace {

// Fallback where process_vm_readv is not allowed: the kernel reports an
// unreadable source to write() as EFAULT instead of faulting.
size_t CopyThroughPipe(void* dst, const void* src, size_t n) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  size_t done = 0;
  auto* out = static_cast<char*>(dst);
  const auto* in = static_cast<const char*>(src);
  while (done < n) {
    size_t chunk = n - done < 4096 ? n - done : 4096;
    ssize_t w = write(fds[1], in + done, chunk);
    if (w <= 0) break;
    ssize_t r = read(fds[0], out + done, static_cast<size_t>(w));
    if (r != w) break;
    done += static_cast<size_t>(w);
  }
  close(fds[0]);
  close(fds[1]);
  return done;
}

}  // namespace

size_t SafeCopy(void* dst, const void* src, size_t n) {
  size_t done = 0;
  while (done < n) {
    iovec local{static_cast<char*>(dst) + done, n - done};
    iovec remote{const_cast<char*>(static_cast<const char*>(src)) + done, n - done};
    ssize_t r = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (r > 0) {
      done += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && (errno == ENOSYS || errno == EPERM))
      return done + CopyThroughPipe(static_cast<char*>(dst) + done, static_cast<const char*>(src) + done, n - done);
    break;  // EFAULT: the rest is unreadable
  }
  return done;
}

}  // namespace sys
