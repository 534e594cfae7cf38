/*
 * Copies each host data block into BlockCopy and sums it into accumulator words of the host's own
 * block, reached through KeptBlock. A block holds eight records. Each is a header word, whose bits
 * 12-14 give the record index 0..7 and whose low bits carry one status value per index, followed
 * by eight gate words whose low and high bytes go to separate accumulators. Every index-7 record
 * adds 8 to word 49800. Once that count reaches the rate's threshold on a block ending with index
 * 7, Publish writes the results, copies the sums to DisplaySums and clears them. The send of F20
 * is returned only when F20 changed.
 */
#include "BlockProcessing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "DataBlock.h"
#include "GeneratorState.h"
#include "HxFunc.h"
#include "RawRecording.h"
#include "sys/FormatFloat.h"
#include "sys/SafeCopy.h"

namespace {

// Each record is nine 4-byte words, one header and eight gates, so eight records use 288 of the
// 480 copied bytes.
constexpr int kRecords = 8;
constexpr int kGateWords = 8;
constexpr size_t kRecordBytes = 36;
// Adding 8 per index-7 record, the count reaches 32 after four such records and 64 after eight.
constexpr uint8_t kThreshold10Hz = 32;
constexpr uint8_t kThreshold20Hz = 64;

// Status words that double as gate sums (gates 60 to 63).
constexpr size_t kTpWord = 49922;
constexpr size_t kVpWord = 49923;
constexpr size_t kStatus6LowWord = 49926;
constexpr size_t kStatus6HighWord = 49927;

uint32_t RecordWord(int k, int i) {
  uint32_t w;
  // memcpy reads the word unaligned, in native byte order. Record k's word i sits at 36k + 4i, so
  // the last one, k = 7 and i = 8, is at 284.
  std::memcpy(&w, BlockCopy.data() + kRecordBytes * static_cast<size_t>(k) + 4 * static_cast<size_t>(i), 4);
  return w;
}

// The host's words are int32 added to without overflow checks: wrap them.
void AddTo(size_t word, uint32_t v) { SetBlockWord(KeptBlock, word, BlockWord(KeptBlock, word) + v); }
int32_t Out(size_t word) { return BlockInt(KeptBlock, word); }
void SetOut(size_t word, int32_t v) { SetBlockWord(KeptBlock, word, static_cast<uint32_t>(v)); }

std::string F(double v) { return sys::FloatToStrFixed(v, 4, 1); }

// nearbyint uses the current rounding mode, which by default rounds ties to even: 2.5 gives 2.
double RoundEven(double v) { return std::nearbyint(v); }

// What the window shows of a block goes through its view: the data path
// may run on another thread than the window.
void ShowPanel(size_t panel, std::string text) { Gate->ShowStatus(panel, std::move(text)); }

void ShowTestColumn(int r, uint32_t h, const uint32_t (&gates)[kGateWords]) {
  if (!TestViewOn) return;
  std::array<uint32_t, 1 + kGateWords> words{h};
  std::copy(std::begin(gates), std::end(gates), words.begin() + 1);
  Gate->ShowTestColumn(r, words);
}

void TakeStatus(int r, uint32_t h) {
  switch (r) {
    case 2:
      HoursRaw = static_cast<uint16_t>(h & 0x3FF);
      break;
    case 3: {
      const uint32_t code = h & 0x3FF;
      AddTo(kVpWord, code);
      // Code 30 shows as 30 / 2 - 5 = 10 V.
      ShowPanel(1, "Vп = " + F(code / 2.0 - 5) + " В");
      break;
    }
    case 4:
      // Ten bits are summed, the low eight shown.
      AddTo(kTpWord, h & 0x3FF);
      // A low byte of 117 shows as 90 - 27 * 10 / 13.5 = 70 C.
      ShowPanel(2, "Тп = " + F(90 - (static_cast<double>(h & 0xFF) - 90) * 10 / 13.5) + " C");
      break;
    case 5:
      GkSum = static_cast<uint16_t>(GkSum + (h & 0xFF));
      break;
    case 6:
      AddTo(kStatus6LowWord, h & 0xF);
      AddTo(kStatus6HighWord, (h >> 4) & 0xF);
      break;
    default:
      break;
  }
}

void Publish() {
  ExpectedIndex = 7;
  int32_t low = 0, high = 0;
  // Words 49809..49873 and 49810..49874, stepping by 2, are 33 words each, summed with 32-bit
  // wrap.
  for (size_t m = 0; m <= 32; ++m) {
    low = static_cast<int32_t>(static_cast<uint32_t>(low) + BlockWord(KeptBlock, 49809 + 2 * m));
    high = static_cast<int32_t>(static_cast<uint32_t>(high) + BlockWord(KeptBlock, 49810 + 2 * m));
  }
  SetOut(49996, low);
  SetOut(49997, high);
  SetOut(49991, Out(49924));
  SetOut(49992, Out(49925));
  // This runs only when the count equals the threshold; a larger count leaves words 49993 and
  // 49994 as they were. n is 4 or 8: a Tp sum of 360 with n = 4 gives 90.
  if (Out(kAccumFirst) == PublishThreshold) {
    const double n = PublishThreshold / 8;
    SetOut(49993, static_cast<int32_t>(RoundEven(90 - (Out(kTpWord) / n - 90) * 10 / 13.5)));
    SetOut(49994, static_cast<int32_t>(RoundEven(Out(kVpWord) / n / 2 - 5)));
  }
  SetOut(kResultGk, GkSum);
  GkSum = 0;
  // All 129 words are cleared, including the status sums at 49922..49927, so the next round starts
  // from zero.
  for (size_t i = 0; i < kAccumCount; ++i) {
    DisplaySums[i] = Out(kAccumFirst + i);
    SetOut(kAccumFirst + i, 0);
  }
  DataReady = true;
}

}  // namespace

CommandSend TakeBlock(void* Block, int32_t /*Spare4*/, int32_t /*Flag*/, int32_t Depth) {
  // A block that cannot be read whole leaves the rest of the copy as it was.
  sys::SafeCopy(BlockCopy.data(), Block, BlockCopy.size());
  KeptBlock = Block;
  return ProcessBlock(Depth);
}

CommandSend ProcessBlock(int32_t Depth) {
  if (RecordingOn) AppendRawRecord(Depth, BlockCopy.data());
  PublishThreshold = (F20 & kRateMask) == kRate20 ? kThreshold20Hz : kThreshold10Hz;
  ++BlocksSinceTick;
  const bool emissionOff = (F20 & kModeMask) == kModeOff;
  int r = 0;
  for (int k = 0; k < kRecords; ++k) {
    const uint32_t h = RecordWord(k, 0);
    // The index advances before the check, wrapping 7 to 0, so after Publish sets 7 the next
    // record is expected to be 0.
    ExpectedIndex = static_cast<uint8_t>((ExpectedIndex + 1) & 7);
    r = static_cast<int>((h >> 12) & 7);
    if (r != ExpectedIndex) ++IndexErrors;
    if (r == 7) AddTo(kAccumFirst, 8);
    uint32_t gates[kGateWords];
    for (int j = 0; j < kGateWords; ++j) {
      gates[j] = emissionOff ? 0 : RecordWord(k, j + 1);
      // For r = 3 and j = 2 this gives 49800 + 1 + 48 + 4 = 49853 for the low byte and 49854 for
      // the high byte.
      const size_t word = kAccumFirst + 1 + 16 * static_cast<size_t>(r) + 2 * static_cast<size_t>(j);
      AddTo(word, gates[j] & 0xFF);
      AddTo(word + 1, (gates[j] >> 8) & 0xFF);
    }
    ShowTestColumn(r, h, gates);
    TakeStatus(r, h);
  }
  // r is the last record's index, so publication waits for a block ending on index 7.
  if (Out(kAccumFirst) >= PublishThreshold && r == 7) Publish();
  // An empty CommandSend has no function, so its Send does nothing.
  if (F20 == LastSentWord) return {};
  LastSentWord = F20;
  return DataPathSend();
}
