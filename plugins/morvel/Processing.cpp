#include "Processing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common.h"
#include "DataBlock.h"
#include "Header.h"
#include "sys/Clock.h"

namespace morvel {
namespace {

// IntervalRecord fields (byte offsets).
constexpr size_t kRecordNumber = 0;
constexpr size_t kProbe1Sums = 2;
constexpr size_t kFlashCount = 126;
constexpr size_t kReserved128 = 128;
constexpr size_t kProbe2Sums = 130;
constexpr size_t kChecksumErrors = 248;
constexpr size_t kReserved250 = 250;
constexpr size_t kReserved254 = 254;

// LabHeader fields (byte offsets; the int32 ones are unaligned).
constexpr size_t kDepthEnd = 103;
constexpr size_t kDepthStart = 107;
constexpr size_t kRecordCount = 115;
constexpr size_t kDepthStep = 119;
constexpr size_t kStartTime = 139;

constexpr size_t kPacketWords = 35;
constexpr size_t kFrameBytes = 4 * kPacketWords * 4;

uint16_t Get16(const uint8_t* buf, size_t off) {
  uint16_t v;
  std::memcpy(&v, buf + off, 2);
  return v;
}
void Put16(uint8_t* buf, size_t off, uint16_t v) { std::memcpy(buf + off, &v, 2); }
int32_t Get32(const uint8_t* buf, size_t off) {
  int32_t v;
  std::memcpy(&v, buf + off, 4);
  return v;
}
void Put32(uint8_t* buf, size_t off, int32_t v) { std::memcpy(buf + off, &v, 4); }

// Nearest integer, a half to the even neighbour.
int64_t RoundEven(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

void CloseInterval() {
  Probe1Total = 0;
  Probe2Total = 0;
  for (size_t i = 0; i < 60; ++i) {
    Put16(IntervalRecord, kProbe1Sums + 2 * i, Probe1Acc[i]);
    Probe1Total = static_cast<uint16_t>(Probe1Total + Probe1Acc[i]);
  }
  for (size_t i = 0; i < 59; ++i) {
    Put16(IntervalRecord, kProbe2Sums + 2 * i, Probe2Acc[i]);
    Probe2Total = static_cast<uint16_t>(Probe2Total + Probe2Acc[i]);
  }
  Put16(IntervalRecord, kFlashCount, static_cast<uint16_t>(static_cast<uint32_t>(IntervalFrames) * 4));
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

void ClearAccumulators() {
  std::fill(std::begin(Probe1Acc), std::end(Probe1Acc), uint16_t{0});
  std::fill(std::begin(Probe2Acc), std::end(Probe2Acc), uint16_t{0});
}

void ResetIntervalCounters() {
  Put16(IntervalRecord, kChecksumErrors, 0);
  Put16(IntervalRecord, kReserved250, 0);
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

  uint16_t errors = Get16(IntervalRecord, kChecksumErrors);
  for (const auto& packet : Packets)
    if (!PacketChecksumOk(packet)) ++errors;
  Put16(IntervalRecord, kChecksumErrors, errors);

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

void WriteResults(void* DataBlock) {
  SetBlockWord(DataBlock, 49992, static_cast<uint32_t>(RoundEven(Probe2Total * NormFactor)));
  SetBlockWord(DataBlock, 49993, static_cast<uint32_t>(RoundEven(Probe1Total * NormFactor)));
  SetBlockWord(DataBlock, 49994, NormAuxSums[3]);
  SetBlockWord(DataBlock, 49995, NormAuxSums[2]);
  SetBlockWord(DataBlock, 49996, NormAuxSums[1]);
  SetBlockWord(DataBlock, 49997, NormAuxSums[0]);
}

uint8_t ToBcd(int v) { return static_cast<uint8_t>(v % 10 + 16 * (v / 10)); }

void StartRecording() {
  // One file at a time: an open one is finished as a stop would.
  StopRecording();
  if (!RunHeaderDialog()) return;
  LabFileOpen = LabFile.Create(LabFileName);
  if (!LabFileOpen) return;
  Put32(LabHeader, kDepthEnd, IntervalStart);
  // Filled again at the stop; until then they describe an empty file.
  Put32(LabHeader, kDepthStart, IntervalStart);
  Put32(LabHeader, kRecordCount, 0);
  Put32(LabHeader, kDepthStep, 10);
  sys::DateTime t = sys::Now();
  const int parts[6] = {t.Hour, t.Minute, t.Second, t.Day, t.Month, t.Year % 100};
  for (size_t i = 0; i < 6; ++i) LabHeader[kStartTime + i] = ToBcd(parts[i]);
  LabFile.Write(LabHeader, sizeof LabHeader);
  Put16(IntervalRecord, kRecordNumber, 0);
  Put16(IntervalRecord, kReserved254, 0);
  Put16(IntervalRecord, kReserved128, 0);
  ResetIntervalCounters();
}

void WriteIntervalRecord() {
  if (!LabFileOpen) return;
  LabFile.SeekToEnd();
  LabFile.Write(IntervalRecord, sizeof IntervalRecord);
  Put16(IntervalRecord, kRecordNumber, static_cast<uint16_t>(Get16(IntervalRecord, kRecordNumber) + 1));
}

void StopRecording() {
  if (!LabFileOpen) return;
  LabFileOpen = false;
  Put32(LabHeader, kDepthStart, Get32(LabHeader, kDepthEnd));
  Put32(LabHeader, kDepthEnd, IntervalStart);
  Put32(LabHeader, kRecordCount, Get16(IntervalRecord, kRecordNumber));
  LabFile.SeekToStart();
  LabFile.Write(LabHeader, sizeof LabHeader);
  LabFile.Close();
}

}  // namespace morvel
