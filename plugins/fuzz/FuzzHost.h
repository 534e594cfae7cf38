#pragma once
// A recording host for fuzzing one plug-in: each input is a small program of
// host actions (SHOWPARAM calls with blocks and host state filled from the
// input, window events, dialog answers, file-system changes) played against
// the plug-in in a scratch host folder.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzzhost {

// Reads the input front to back; past its end every value is 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  uint32_t U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // Up to n bytes, fewer at the input's end.
  std::string Bytes(size_t n);

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
};

// A byte range of the host's block that fuzz data is written into.
struct Region {
  size_t offset, size;
};

// The block Morvel and Tarvex are given: its words reach 49997, where their
// results go. Fuzz data goes into the tool data at its start (`dataBytes`),
// into the words from 49800 on (accumulators and results) and anywhere.
inline constexpr size_t kResultBlockBytes = 49998 * 4;
std::vector<Region> ResultBlockRegions(size_t dataBytes);

// What the host owes one plug-in, and how to make data it can use.
struct Target {
  std::string library;       // path of the built plug-in
  size_t blockBytes;         // the host's data block, exactly as large as the contract guarantees
  std::vector<Region> regions;
  size_t sequenceWord;       // the word a new block changes (SIZE_MAX: none)
  // Folders the library has at the start of each input (what its load made),
  // and the files and folders it keeps in the host folder, relative to it.
  std::vector<std::string> loadFolders;
  std::vector<std::string> keptPaths;
  // Writes one well-formed piece of tool data into the block from the input.
  std::function<void(Reader&, unsigned char* block)> shape;
  // Checks the data files left in the host folder once every recording ended;
  // returns a fault description, empty when the files are sound.
  std::function<std::string(const std::string& hostDir)> checkFiles;
};

// The plug-in this fuzz program drives; each target's file defines it. The
// host loads it once, into a scratch host folder, and plays every input
// against it (libFuzzer's entry points are in FuzzHost.cpp).
const Target& FuzzTarget();

// Files under the host folder's `sub` (recursively), with their sizes and
// contents, for the targets' file checks.
struct FileInfo {
  std::string path;
  std::string bytes;
};
std::vector<FileInfo> FilesUnder(const std::string& hostDir, const std::string& sub);

// Little-endian word access for the targets' shape functions.
void PutWord(unsigned char* block, size_t word, uint32_t value);
uint32_t GetWord(const unsigned char* block, size_t word);

}  // namespace fuzzhost
