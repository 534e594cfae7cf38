// Fuzzes the current-monitor plug-in through SHOWPARAM: tool types at
// opening and values computed from the host's block.
#include "FuzzHost.h"

namespace fuzzhost {
namespace {

// The block reaches word 61, the divisor.
constexpr size_t kBlockBytes = 62 * 4;

// Word 0, the divisor (word 61) and every tool type's own word.
void Words(Reader& in, unsigned char* block) {
  PutWord(block, 0, in.U32());
  PutWord(block, 61, in.U32());
  const uint32_t k = in.U32();
  for (size_t word : {29, 16, 7, 32, 35, 36}) PutWord(block, word, k);
}

}  // namespace

const Target& FuzzTarget() {
  static const Target target{
      .library = PLUGIN_PATH,
      .blockBytes = kBlockBytes,
      .regions = {{0, kBlockBytes}},
      .sequenceWord = SIZE_MAX,
      .loadFolders = {},
      .keptPaths = {},
      .shape = Words,
      .checkFiles = {},
  };
  return target;
}

}  // namespace fuzzhost
