#pragma once
// Recording of every processed block, raw, into the numbered data file that
// the header dialog names, with the header text beside it in a ".txt" file.
#include <cstddef>
#include <cstdint>

#include "GeneratorState.h"

inline constexpr size_t kRawBlockBytes = 288;
// Depth, the block's eight gate records, the depth's low byte again.
inline constexpr size_t kRawRecordBytes = 4 + kRawBlockBytes + 1;

// One record for a processed block, under TarvexLock; write errors are not
// reported.
void AppendRawRecord(int32_t Depth, const unsigned char* Block);
