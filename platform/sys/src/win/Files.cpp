// Files and folders through the wide-character functions; data files are
// always binary (a text-mode handle would turn every 0x0A into 0x0D 0x0A).
#include "sys/Files.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "../FileRoom.h"
#include "text/utf16.h"

namespace sys {

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(NativePath(path).c_str()); }

}  // namespace

std::filesystem::path NativePath(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    char n = c == '/' ? '\\' : c;
    // A leading pair stays: it starts a network name.
    if (n == '\\' && out.size() > 1 && out.back() == '\\') continue;
    out += n;
  }
  return std::filesystem::path(plat::Utf8ToWide(out));
}

bool DirectoryExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateDir(const std::string& path) {
  std::wstring p = NativePath(path).native();
  while (p.size() > 1 && p.back() == L'\\') p.pop_back();
  return CreateDirectoryW(p.c_str(), nullptr) != 0;
}

bool BinaryFile::Create(const std::string& path) {
  Close();
  int fd = -1;
  if (_wsopen_s(&fd, NativePath(path).c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                _S_IREAD | _S_IWRITE) != 0)
    fd = -1;
  fd_ = fd;
  return fd_ >= 0;
}

bool BinaryFile::Write(const void* data, size_t n) {
  if (fd_ < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const size_t room = detail::Writable(fd_, std::min<size_t>(n, INT_MAX));
    if (room == 0) {
      errno = ENOSPC;
      return false;
    }
    const int w = _write(fd_, p, static_cast<unsigned>(room));
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool BinaryFile::Append(const void* data, size_t n) {
  if (fd_ < 0) return false;
  const __int64 end = _lseeki64(fd_, 0, SEEK_END);
  if (end < 0) return false;
  if (Write(data, n)) return true;
  const __int64 reached = _lseeki64(fd_, 0, SEEK_CUR);
  if (_chsize_s(fd_, end) == 0) {
    if (reached > end) detail::Released(static_cast<size_t>(reached - end));
    _lseeki64(fd_, end, SEEK_SET);
  }
  return false;
}

bool BinaryFile::SeekToStart() { return fd_ >= 0 && _lseeki64(fd_, 0, SEEK_SET) == 0; }

bool BinaryFile::SeekToEnd() { return fd_ >= 0 && _lseeki64(fd_, 0, SEEK_END) >= 0; }

void BinaryFile::Close() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(NativePath(path).c_str()) != 0; }

bool detail::PositionAndSize(int fd, std::uint64_t& position, std::uint64_t& size) {
  const __int64 pos = _lseeki64(fd, 0, SEEK_CUR);
  const __int64 length = _filelengthi64(fd);
  if (pos < 0 || length < 0) return false;
  position = static_cast<std::uint64_t>(pos);
  size = static_cast<std::uint64_t>(length);
  return true;
}

// Back only once the move is on the disk.
bool detail::ReplaceWith(const std::string& from, const std::string& to) {
  return MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace sys
