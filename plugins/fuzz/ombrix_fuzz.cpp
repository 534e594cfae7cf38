// Fuzzes the induced-polarization plug-in through SHOWPARAM: tool packets
// with their store flag and value, the host state's accumulation time, the
// header dialog at every opening, the decay window's cursor and zoom, and
// vp<n>.dat recordings.
#include "FuzzHost.h"

namespace fuzzhost {
namespace {

// One tool packet: the block is exactly as large as the packet.
constexpr size_t kPacketBytes = 4120;
constexpr size_t kRecordBytes = 4128;
constexpr size_t kPositiveAt = 16, kNegativeAt = 2068;

// A packet whose two curves decay from amplitudes the input gives.
void Packet(Reader& in, unsigned char* block) {
  PutWord(block, 0, in.U32());
  PutWord(block, 2, static_cast<uint32_t>(in.U16()));
  PutWord(block, 3, static_cast<uint32_t>(in.U16()));
  PutWord(block, 516, static_cast<uint32_t>(in.U16()));
  const auto positive = static_cast<int16_t>(in.U16()), negative = static_cast<int16_t>(in.U16());
  const unsigned shift = in.U8() % 16;
  for (size_t i = 0; i < 512; ++i) {
    PutWord(block, kPositiveAt / 4 + i, static_cast<uint16_t>(positive >> ((i >> shift) % 16)));
    PutWord(block, kNegativeAt / 4 + i, static_cast<uint16_t>(negative >> ((i >> shift) % 16)));
  }
  PutWord(block, 1029, in.U8() % 6);
}

// A data file is its header bytes (ending in 0x1E, 0x00; or only 0x00; or
// none), two zero bytes, then whole 4128-byte records.
std::string CheckDataFiles(const std::string& hostDir) {
  for (const FileInfo& f : FilesUnder(hostDir, "Ombrix")) {
    if (f.path.find("/vp") == std::string::npos || !f.path.ends_with(".dat")) continue;
    const std::string& b = f.bytes;
    const size_t end = b.find(std::string("\x1E\0", 2));
    bool whole = false;
    for (size_t header : {size_t{0}, size_t{1}, end == std::string::npos ? b.size() : end + 2})
      whole = whole || (b.size() >= header + 2 && b[header] == 0 && b[header + 1] == 0 &&
                        (b.size() - header - 2) % kRecordBytes == 0);
    if (!whole) return f.path + ": not a header and whole records";
  }
  return {};
}

}  // namespace

const Target& FuzzTarget() {
  static const Target target{
      .library = PLUGIN_PATH,
      .blockBytes = kPacketBytes,
      .regions = {{0, kPacketBytes}, {0, 16}, {2064, 4}, {4116, 4}},
      .sequenceWord = SIZE_MAX,
      .loadFolders = {},
      .keptPaths = {"Ombrix.ini", "Ombrix"},
      .shape = Packet,
      .checkFiles = CheckDataFiles,
  };
  return target;
}

}  // namespace fuzzhost
