// Fuzzes the pulsed-neutron plug-in through SHOWPARAM: frames of four
// checksummed packets at changing depths, results into the host's block,
// recordings into .lab files, the decay window's timer and buttons.
#include <cstring>

#include "FuzzHost.h"

namespace fuzzhost {
namespace {

constexpr size_t kPacketWords = 35;
constexpr size_t kLabBlock = 256;
constexpr size_t kRecordCountAt = 115;

// One frame whose packets carry their right checksum, except where the
// input says otherwise.
void Frame(Reader& in, unsigned char* block) {
  const uint8_t bad = in.U8();
  for (size_t p = 0; p < 4; ++p) {
    const size_t first = p * kPacketWords;
    const uint32_t head = in.U8(), channel = in.U16(), step = in.U8(), aux = in.U16();
    PutWord(block, first, head);
    for (size_t w = 1; w <= 32; ++w) PutWord(block, first + w, channel + step * static_cast<uint32_t>(w));
    PutWord(block, first + 33, aux);
    uint32_t sum = 0;
    for (size_t w = 0; w < 34; ++w) sum += GetWord(block, first + w) & 0xFF;
    PutWord(block, first + 34, (sum % 128) ^ ((bad >> p) & 1));
  }
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// Every .lab file is a header and whole records, numbered by their place,
// as many as the header counts.
std::string CheckLabFiles(const std::string& hostDir) {
  for (const FileInfo& f : FilesUnder(hostDir, "DATA")) {
    if (!f.path.ends_with(".lab")) continue;
    const std::string& b = f.bytes;
    if (b.size() < kLabBlock || b.size() % kLabBlock != 0) return f.path + ": not whole 256-byte blocks";
    const size_t records = b.size() / kLabBlock - 1;
    if (Le32(b, kRecordCountAt) != records) return f.path + ": record count differs from the records";
    for (size_t i = 0; i < records; ++i) {
      const size_t at = kLabBlock * (i + 1);
      if ((static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8) != (i & 0xFFFF))
        return f.path + ": record " + std::to_string(i) + " carries another number";
    }
  }
  return {};
}

}  // namespace

const Target& FuzzTarget() {
  static const Target target{
      .library = PLUGIN_PATH,
      .blockBytes = kResultBlockBytes,
      .regions = ResultBlockRegions(1024),
      .sequenceWord = 255,
      .loadFolders = {"DATA/Morvel"},
      .keptPaths = {"Morvel.ini", "DATA", "DATA/Morvel", "DATA/Morvel/Измерения1"},
      .shape = Frame,
      .checkFiles = CheckLabFiles,
  };
  return target;
}

}  // namespace fuzzhost
