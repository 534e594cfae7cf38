// Fuzzes the neutron-generator plug-in through SHOWPARAM: blocks of eight
// gate records, accumulation and results in the host's block, the command
// word through the host's functions, the gate window's timer and menus, and
// numbered raw recordings.
#include "FuzzHost.h"

namespace fuzzhost {
namespace {

constexpr size_t kRecordWords = 9;
constexpr size_t kRawRecord = 293;

// Eight records in the tool's cycle order from a chosen start, with status
// bits and gate counts from the input.
void Records(Reader& in, unsigned char* block) {
  const uint8_t start = in.U8();
  for (size_t k = 0; k < 8; ++k) {
    const uint32_t index = (start + k) & 7;
    PutWord(block, k * kRecordWords, index << 12 | (in.U16() & 0xFFF));
    const uint32_t gate = in.U16();
    for (size_t j = 1; j < kRecordWords; ++j) PutWord(block, k * kRecordWords + j, gate + static_cast<uint32_t>(j));
  }
}

// Raw files (in the area folders, beside their .txt) hold whole 293-byte
// records only.
std::string CheckRawFiles(const std::string& hostDir) {
  const std::string root = hostDir + "/Tarvex/";
  for (const FileInfo& f : FilesUnder(hostDir, "Tarvex")) {
    if (f.path.find('/', root.size()) == std::string::npos || f.path.ends_with(".txt")) continue;
    if (f.bytes.size() % kRawRecord != 0) return f.path + ": not whole 293-byte records";
  }
  return {};
}

}  // namespace

const Target& FuzzTarget() {
  static const Target target{
      .library = PLUGIN_PATH,
      .blockBytes = kResultBlockBytes,
      .regions = ResultBlockRegions(512),
      .sequenceWord = 127,
      .loadFolders = {},
      .keptPaths = {"Tarvex.ini", "Tarvex", "Tarvex/1"},
      .shape = Records,
      .checkFiles = CheckRawFiles,
  };
  return target;
}

}  // namespace fuzzhost
