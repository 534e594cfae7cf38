#include "Processing.h"

#include <algorithm>
#include <cmath>

#include "Common.h"
#include "DataBlock.h"
#include "Header.h"
#include "sys/Clock.h"

namespace morvel {
namespace {

constexpr size_t kPacketWords = 35;
constexpr size_t kFrameBytes = 4 * kPacketWords * 4;

// Nearest integer, a half to the even neighbour.
int64_t RoundEven(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

void CloseInterval() {
  Probe1Total = 0;
  Probe2Total = 0;
  for (size_t i = 0; i < 60; ++i) {
    IntervalRecord.SetProbe1Sum(i, Probe1Acc[i]);
    Probe1Total = static_cast<uint16_t>(Probe1Total + Probe1Acc[i]);
  }
  for (size_t i = 0; i < 59; ++i) {
    IntervalRecord.SetProbe2Sum(i, Probe2Acc[i]);
    Probe2Total = static_cast<uint16_t>(Probe2Total + Probe2Acc[i]);
  }
  IntervalRecord.SetFlashCount(static_cast<uint16_t>(static_cast<uint32_t>(IntervalFrames) * 4));
  NormFactor = static_cast<double>(NormFrameCount) / IntervalFrames;
  for (size_t k = 0; k < 4; ++k) NormAuxSums[k] = static_cast<uint16_t>(RoundEven(AuxSums[k] * NormFactor));
}

void AccumulateFrame() {
  for (size_t i = 0; i < 60; ++i) Probe1Acc[i] = static_cast<uint16_t>(Probe1Acc[i] + Probe1Channels[i]);
  for (size_t i = 0; i < 59; ++i) Probe2Acc[i] = static_cast<uint16_t>(Probe2Acc[i] + Probe2Channels[i]);
  // Packet order 1, 3, 2, 4: the two probes' first packets come first.
  constexpr size_t kAuxPacket[4] = {0, 2, 1, 3};
  for (size_t k = 0; k < 4; ++k) AuxSums[k] = static_cast<uint16_t>(AuxSums[k] + Packets[kAuxPacket[k]][33]);
  ++IntervalFrames;
}

void FillProbeChannels() {
  for (size_t i = 0; i < 32; ++i) {
    Probe1Channels[i] = Packets[0][1 + i];
    Probe1Channels[32 + i] = Packets[1][1 + i];
    Probe2Channels[i] = Packets[2][1 + i];
    Probe2Channels[32 + i] = Packets[3][1 + i];
  }
}

}  // namespace

ShownInterval TakeShownInterval() {
  const std::lock_guard<std::mutex> lock(MorvelLock);
  return {IntervalRecord, NormFrameCount};
}

void ClearAccumulators() {
  std::fill(std::begin(Probe1Acc), std::end(Probe1Acc), uint16_t{0});
  std::fill(std::begin(Probe2Acc), std::end(Probe2Acc), uint16_t{0});
}

void ResetIntervalCounters() {
  IntervalRecord.SetChecksumErrors(0);
  IntervalRecord.ClearReserved250();
  std::fill(std::begin(AuxSums), std::end(AuxSums), uint16_t{0});
}

bool PacketChecksumOk(const uint32_t* packet) {
  uint32_t sum = 0;
  for (size_t i = 0; i < 34; ++i) sum += packet[i] & 0xFF;
  return sum % 128 == packet[34];
}

void ProcessFrame(const void* DataBlock, int32_t depth) {
  static_assert(sizeof(Packets) == kFrameBytes);
  for (size_t p = 0; p < 4; ++p)
    for (size_t w = 0; w < kPacketWords; ++w) Packets[p][w] = BlockWord(DataBlock, p * kPacketWords + w);
  FillProbeChannels();

  // The first frame after the window opened starts afresh: what an
  // interrupted interval counted must not leak into the new one.
  if (FirstFrame) ResetIntervalCounters();

  uint16_t errors = IntervalRecord.ChecksumErrors();
  for (const auto& packet : Packets)
    if (!PacketChecksumOk(packet)) ++errors;
  IntervalRecord.SetChecksumErrors(errors);

  // Compared in 64 bits so that a start near the lowest depth cannot wrap.
  if (FirstFrame || int64_t{depth} <= int64_t{IntervalStart} - 10) {
    if (!FirstFrame) {
      CloseInterval();
      if (LabFileOpen) WriteIntervalRecord();
      ResetIntervalCounters();
    }
    IntervalStart = FirstFrame ? depth : IntervalStart - 10;
    FirstFrame = false;
    IntervalFrames = 0;
    ClearAccumulators();
  }
  AccumulateFrame();
}

void StartIntake() {
  if (DecayWindowOpen) return;
  ClearAccumulators();
  FirstFrame = true;
  IntervalStart = 0;
  IntervalFrames = 0;
  NormFrameCount = 16;
  DecayWindowOpen = true;
}

void WriteResults(void* DataBlock) {
  SetBlockWord(DataBlock, 49992, static_cast<uint32_t>(RoundEven(Probe2Total * NormFactor)));
  SetBlockWord(DataBlock, 49993, static_cast<uint32_t>(RoundEven(Probe1Total * NormFactor)));
  SetBlockWord(DataBlock, 49994, NormAuxSums[3]);
  SetBlockWord(DataBlock, 49995, NormAuxSums[2]);
  SetBlockWord(DataBlock, 49996, NormAuxSums[1]);
  SetBlockWord(DataBlock, 49997, NormAuxSums[0]);
}

uint8_t ToBcd(int v) { return static_cast<uint8_t>(v % 10 + 16 * (v / 10)); }

void StartRecording(const HostActions::Mark& start) {
  if (!RunHeaderDialog()) return;
  const std::lock_guard<std::mutex> lock(MorvelLock);
  if (!LabFile.Create(LabFileName)) return;
  LabHeader.SetDepthEnd(IntervalStart);
  // Filled again at the stop; until then they describe an empty file.
  LabHeader.SetDepthStart(IntervalStart);
  LabHeader.SetRecordCount(0);
  LabHeader.SetDepthStep(10);
  sys::DateTime t = sys::Now();
  LabHeader.SetStartTime({ToBcd(t.Hour), ToBcd(t.Minute), ToBcd(t.Second), ToBcd(t.Day), ToBcd(t.Month),
                          ToBcd(t.Year % 100)});
  // A file without its whole header is no recording: the header written
  // at the stop would land on its first record.
  if (!LabFile.Append(LabHeader.data(), TLabHeader::Size)) {
    LabFile.Close();
    sys::RemoveFile(LabFileName);
    return;
  }
  LabFileOpen = true;
  IntervalRecord.SetRecordNumber(0);
  IntervalRecord.ClearReserved254();
  IntervalRecord.ClearReserved128();
  ResetIntervalCounters();
  if (start.RecordingEndedSince()) StopRecording();
}

void WriteIntervalRecord() {
  if (!LabFileOpen) return;
  // A record the disk had no room for is neither in the file nor counted:
  // the header's count and each record's number stay true to the file.
  if (LabFile.Append(IntervalRecord.data(), TIntervalRecord::Size))
    IntervalRecord.SetRecordNumber(static_cast<uint16_t>(IntervalRecord.RecordNumber() + 1));
}

void StopRecording() {
  if (!LabFileOpen) return;
  LabFileOpen = false;
  LabHeader.SetDepthStart(LabHeader.DepthEnd());
  LabHeader.SetDepthEnd(IntervalStart);
  LabHeader.SetRecordCount(IntervalRecord.RecordNumber());
  LabFile.SeekToStart();
  LabFile.Write(LabHeader.data(), TLabHeader::Size);
  LabFile.Close();
}

}  // namespace morvel
