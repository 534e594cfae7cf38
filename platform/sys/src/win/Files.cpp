// Files and folders through the wide-character functions; data files are
// always binary (a text-mode handle would turn every 0x0A into 0x0D 0x0A).
#include "sys/Files.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <climits>

#include "text/utf16.h"

namespace sys {

namespace {

// INVALID_FILE_ATTRIBUTES, for a missing or unqueryable path, makes both checks below return
// false.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(NativePath(path).c_str()); }

}  // namespace

// Slashes become backslashes and doubled ones collapse, except a pair at the very start. The
// result is converted from UTF-8 to UTF-16.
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
  // Trailing backslashes are stripped before CreateDirectoryW, which makes one level and fails if
  // the folder exists.
  std::wstring p = NativePath(path).native();
  while (p.size() > 1 && p.back() == L'\\') p.pop_back();
  return CreateDirectoryW(p.c_str(), nullptr) != 0;
}

bool BinaryFile::Create(const std::string& path) {
  Close();
  int fd = -1;
  // _O_BINARY leaves bytes untranslated, _SH_DENYRW shuts other openers out while open, and
  // _O_NOINHERIT hides the handle from children. On failure fd_ is -1.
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
    // _write takes an unsigned count but returns int, so each call is capped at INT_MAX and the
    // loop resumes where it stopped.
    const unsigned chunk = n > INT_MAX ? INT_MAX : static_cast<unsigned>(n);
    const int w = _write(fd_, p, chunk);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool BinaryFile::SeekToStart() { return fd_ >= 0 && _lseeki64(fd_, 0, SEEK_SET) == 0; }

bool BinaryFile::SeekToEnd() { return fd_ >= 0 && _lseeki64(fd_, 0, SEEK_END) >= 0; }

void BinaryFile::Close() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

}  // namespace sys
