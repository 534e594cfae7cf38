#pragma once
// Frame intake, depth-interval accumulation and the data file.
#include <cstdint>

#include "HostActions.h"
#include "Records.h"

namespace morvel {

// What the decay window shows at its tick, taken in one piece under
// MorvelLock: the last closed interval (with the checksum errors counted
// since) and the frame count its sums are normalised to.
struct ShownInterval {
  TIntervalRecord Record;
  int32_t NormFrameCount;
};
ShownInterval TakeShownInterval();

// Interval accumulation, under MorvelLock. StartIntake: the window is
// opened while it was closed, a fresh interval begins and frames are taken
// from now on (DecayWindowOpen).
void StartIntake();
void ProcessFrame(const void* DataBlock, int32_t depth);
void WriteResults(void* DataBlock);
void ClearAccumulators();
void ResetIntervalCounters();
// Packet of 35 words: low bytes of words 0 to 33, modulo 128, against word 34.
bool PacketChecksumOk(const uint32_t* packet);

// The ".lab" data file. StartRecording runs the header dialog, on the
// user-interface thread, and takes MorvelLock after it (the recording in
// progress ended in the start's call): a recording the host ended while the
// dialog was up is finished as soon as its file is made. The others are
// called under MorvelLock, on any thread.
void StartRecording(const HostActions::Mark& start);
void WriteIntervalRecord();
void StopRecording();
// Packed BCD of 0 to 99, tens in the high nibble.
uint8_t ToBcd(int v);

}  // namespace morvel
