#pragma once
// Frame intake, depth-interval accumulation and the data file.
#include <cstdint>

namespace morvel {

// Interval accumulation.
void ProcessFrame(const void* DataBlock, int32_t depth);
void WriteResults(void* DataBlock);
void ClearAccumulators();
void ResetIntervalCounters();
// Packet of 35 words: low bytes of words 0 to 33, modulo 128, against word 34.
bool PacketChecksumOk(const uint32_t* packet);

// The ".lab" data file.
void StartRecording();
void WriteIntervalRecord();
void StopRecording();
// Packed BCD of 0 to 99, tens in the high nibble.
uint8_t ToBcd(int v);

}  // namespace morvel
