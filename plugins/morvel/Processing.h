#pragma once
// Frame intake, depth-interval accumulation and the data file.
#include <cstdint>

namespace morvel {

void ProcessFrame(const void* DataBlock, int32_t depth);
void WriteResults(void* DataBlock);
void ClearAccumulators();
void StartRecording();
void StopRecording();

}  // namespace morvel
