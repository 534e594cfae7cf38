/*
 * POSIX file layer. Paths with backslashes become native paths, and BinaryFile wraps a raw
 * descriptor that is -1 while closed.
 */
#include "sys/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

std::filesystem::path NativePath(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    char n = c == '\\' ? '/' : c;
    // A run of slashes or backslashes collapses into one slash.
    if (n == '/' && !out.empty() && out.back() == '/') continue;
    out += n;
  }
  return out;
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(NativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path) {
  // Trailing slashes are stripped, keeping a lone root, before mkdir, which makes only the last
  // level.
  std::string p = NativePath(path).string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return mkdir(p.c_str(), 0777) == 0;
}

bool BinaryFile::Create(const std::string& path) {
  Close();
  // O_TRUNC empties an existing file; mode 0666 is narrowed by the umask.
  fd_ = open(NativePath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool BinaryFile::Write(const void* data, size_t n) {
  if (fd_ < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd_, p, n);
    // An interrupted write is retried. A zero or failed write returns false, and bytes written
    // earlier stay in the file.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool BinaryFile::SeekToStart() { return fd_ >= 0 && lseek(fd_, 0, SEEK_SET) == 0; }

bool BinaryFile::SeekToEnd() { return fd_ >= 0 && lseek(fd_, 0, SEEK_END) >= 0; }

void BinaryFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace sys
