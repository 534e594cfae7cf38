#pragma once
// Files and folders, by paths in plug-in notation (backslashes; a doubled
// separator counts as one).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace sys {

// The native form of a plug-in path (UTF-8 text; UTF-16 on Windows).
std::filesystem::path NativePath(const std::string& path);

bool DirectoryExists(const std::string& path);
bool FileExists(const std::string& path);
// Creates one folder level; false when it could not be made.
bool CreateDir(const std::string& path);

// A binary file opened for reading and writing, created or replaced, not
// shared. Results of writes and seeks are reported, callers may ignore them.
class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile() { Close(); }
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool Create(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  bool Write(const void* data, size_t n);
  bool SeekToStart();
  bool SeekToEnd();
  void Close();

 private:
  int fd_ = -1;
};

// Writes a whole file, replacing it; false on any failure.
bool WriteWholeFile(const std::string& path, const void* data, size_t n);

}  // namespace sys
