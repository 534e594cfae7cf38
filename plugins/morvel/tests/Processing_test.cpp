#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cmath>
#include <memory>
#include <vector>

#include "PluginHost.h"
#include "sys/Clock.h"
#include "ui/headless/Driver.h"

namespace {

// One frame as the host hands it over: four 35-word packets, the first two
// of probe 1, the last two of probe 2.
struct Frame {
  uint32_t channel1 = 1;  // every probe-1 channel word
  uint32_t channel2 = 2;  // every probe-2 channel word
  std::array<uint32_t, 4> aux = {1, 2, 3, 4};
  std::array<bool, 4> bad = {};  // packets whose checksum word is wrong
  std::array<uint32_t, 4> head = {0x5A, 0x5B, 0x5C, 0x5D};
  std::array<int64_t, 4> checksum = {-1, -1, -1, -1};  // >= 0: this word 34 instead

  void Fill(uint32_t* words) const {
    for (int p = 0; p < 4; ++p) {
      uint32_t* pk = words + 35 * p;
      pk[0] = head[p];
      for (int w = 1; w <= 32; ++w) pk[w] = p < 2 ? channel1 : channel2;
      pk[33] = aux[p];
      uint32_t sum = 0;
      for (int w = 0; w < 34; ++w) sum += pk[w] & 0xFF;
      pk[34] = bad[p] ? (sum % 128) ^ 1 : sum % 128;
      if (checksum[p] >= 0) pk[34] = static_cast<uint32_t>(checksum[p]);
    }
  }
};

struct Results {
  uint32_t probe2, probe1, aux4, aux2, aux3, aux1;
  bool operator==(const Results&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Results& r) {
  return o << "{" << r.probe2 << ", " << r.probe1 << ", " << r.aux4 << ", " << r.aux2 << ", " << r.aux3 << ", "
           << r.aux1 << "}";
}

class MorvelIntake : public PluginHostTest {
 protected:
  void SetUp() override {
    lib = std::make_unique<PluginLibrary>(PLUGIN_PATH);
  }
  void TearDown() override {
    lib->Call(spClose);
    EXPECT_TRUE(lib->Unload());
  }

  // Hands one block with a new sequence word over at `depth`.
  void Feed(int32_t depth, const Frame& f = {}) { FeedSeq(++sequence, depth, f); }
  void FeedSeq(uint32_t seq, int32_t depth, const Frame& f = {}) {
    f.Fill(static_cast<uint32_t*>(block.data()));
    block.words[255] = seq;
    state.Depth = depth;
    lib->Call(spDataCycle, 0, &state, block.data());
  }
  Results Compute(int32_t action = spCompute) {
    HostBlock out;
    std::fill(out.words.begin() + 49990, out.words.end(), 0xDEADBEEF);
    lib->Call(action, 0, &state, out.data());
    EXPECT_EQ(out.words[49991], 0xDEADBEEF);
    EXPECT_EQ(out.words[49998], 0xDEADBEEF);
    auto& w = out.words;
    return {w[49992], w[49993], w[49994], w[49995], w[49996], w[49997]};
  }

  std::unique_ptr<PluginLibrary> lib;
  HostBlock block;
  THostState state{};
  uint32_t sequence = 0;
};

// The default frame: totals 60 and 118, aux 1, 2, 3, 4 per frame; results
// normalised to 16 frames do not depend on how many frames were summed.
constexpr Results kDefaultFrameResults{16 * 118, 16 * 60, 16 * 4, 16 * 2, 16 * 3, 16 * 1};

TEST_F(MorvelIntake, ComputeBeforeAnyCloseWritesZeros) {
  lib->Call(spOpen);
  Feed(1000);
  Feed(1005);
  EXPECT_EQ(Compute(), (Results{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Compute(spComputeAlt), (Results{0, 0, 0, 0, 0, 0}));
}

TEST_F(MorvelIntake, AnIntervalClosesWhenTheToolHasRisenTenCentimetres) {
  // Frame k carries the value k + 1 in every channel, so the closed
  // interval's totals tell which frames it held.
  struct Case {
    const char* name;
    std::vector<int32_t> depths;
    std::vector<int> closedFrames;  // frame indices of the last closed interval
  };
  const Case cases[] = {
      {"three frames then a close", {1234, 1230, 1225, 1224}, {0, 1, 2}},
      {"just short of the step", {1234, 1225}, {}},
      {"a fall of 35 cm closes one interval", {1000, 995, 965}, {0, 1}},
      {"the next frame at that depth closes the next", {1000, 995, 965, 965}, {2}},
      {"and the one after that", {1000, 995, 965, 965, 965}, {3}},
      {"a rising depth never closes", {1000, 1010, 1100, 5000}, {}},
      {"rising frames stay in the open interval", {1000, 1050, 990}, {0, 1}},
      {"negative depths", {-5, -10, -15}, {0, 1}},
      {"lowest depth", {INT32_MIN + 5, INT32_MIN}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib->Call(spClose);
    lib->Call(spOpen);
    // Close an interval first, so a case without a close of its own shows
    // that the last closed one stays.
    Frame zero;
    zero.channel1 = zero.channel2 = 0;
    zero.aux = {};
    Feed(50000, zero);
    Feed(49990);
    Feed(49980, zero);  // closes the interval of one default frame
    ASSERT_EQ(Compute(), kDefaultFrameResults);
    lib->Call(spClose);
    lib->Call(spOpen);

    for (size_t k = 0; k < c.depths.size(); ++k) {
      Frame f;
      f.channel1 = f.channel2 = static_cast<uint32_t>(k + 1);
      f.aux = {uint32_t(k + 1), 0, 0, 0};
      Feed(c.depths[k], f);
    }
    if (c.closedFrames.empty()) {
      EXPECT_EQ(Compute(), kDefaultFrameResults);
      continue;
    }
    uint32_t sum = 0;
    for (int k : c.closedFrames) sum += k + 1;
    double factor = 16.0 / c.closedFrames.size();
    auto norm = [&](uint32_t v) { return static_cast<uint32_t>(std::nearbyint((v & 0xFFFF) * factor)); };
    EXPECT_EQ(Compute(), (Results{norm(59 * sum), norm(60 * sum), 0, 0, 0, norm(sum)}));
  }
}

TEST_F(MorvelIntake, ExampleIntervalOfThreeFrames) {
  lib->Call(spOpen);
  for (int32_t d : {1234, 1230, 1225, 1224}) Feed(d);
  // Totals 180 and 354 over 3 frames, times 16/3.
  EXPECT_EQ(Compute(), (Results{1888, 960, 64, 32, 48, 16}));
}

TEST_F(MorvelIntake, SixteenFramesGiveTheRawSums) {
  lib->Call(spOpen);
  for (int i = 0; i < 16; ++i) {
    Frame f;
    f.channel1 = 7;
    f.channel2 = 11;
    f.aux = {100, 200, 300, 400};
    Feed(2000 + i, f);
  }
  Feed(1990);
  EXPECT_EQ(Compute(), (Results{16 * 59 * 11, 16 * 60 * 7, 6400, 3200, 4800, 1600}));
}

// Interval lengths of powers of two make exact halves; every result here
// would come out one higher rounded half away from zero, but for 1.5.
// spComputeAlt writes the same results as spCompute.
TEST_F(MorvelIntake, ResultsRoundHalvesToTheEvenNeighbour) {
  struct Case {
    const char* what;
    int frames;
    int probe1Frames;  // frames whose probe-1 channels are 1, the others 0
    int probe2Frames;
    std::array<uint32_t, 4> auxTotals;  // packets 1, 2, 3, 4
    Results want;
  };
  const Case cases[] = {
      // Factor 0.5: totals 60 and 0; aux 2.5, 3.5, 1.5, 0.5.
      {"32 frames", 32, 1, 0, {5, 7, 3, 1}, {0, 30, 0, 4, 2, 2}},
      // Factor 0.125: totals 180 and 708 give 22.5 and 88.5; aux 2.5, 1.5,
      // 0.5, 6.5.
      {"128 frames", 128, 3, 12, {20, 12, 4, 52}, {88, 22, 6, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lib->Call(spClose);
    lib->Call(spOpen);
    for (int i = 0; i < c.frames; ++i) {
      Frame f;
      f.channel1 = i < c.probe1Frames ? 1 : 0;
      f.channel2 = i < c.probe2Frames ? 1 : 0;
      for (size_t p = 0; p < 4; ++p) f.aux[p] = i < int(c.auxTotals[p]) ? 1 : 0;
      Feed(3000, f);
    }
    Feed(2990);
    EXPECT_EQ(Compute(), c.want);
    EXPECT_EQ(Compute(spComputeAlt), c.want);
  }
}

TEST_F(MorvelIntake, SumsKeepSixteenBitsAndWrapAround) {
  lib->Call(spOpen);
  for (int i = 0; i < 16; ++i) {
    Frame f;
    f.channel1 = 0x10000 + 100;  // only the low half counts
    f.channel2 = 0xFFFF0000u + 70;
    f.aux = {0xFFFF0001u, 5000, 0, 0};
    Feed(100, f);
  }
  Feed(90);
  // Per channel 1600 and 1120; totals 96000 and 66080 wrap to 30464 and 544;
  // aux 16 and 80000 -> 14464.
  EXPECT_EQ(Compute(), (Results{544, 30464, 0, 14464, 0, 16}));
}

TEST_F(MorvelIntake, OnlyNewSequenceWordsWhileTheWindowIsOpenAreFrames) {
  // Frames before the window opened and repeats of the sequence word must
  // not start or fill an interval.
  FeedSeq(7, 9000);
  lib->Call(spOpen);
  FeedSeq(7, 5000);  // same word as before the open: ignored
  FeedSeq(8, 1000);
  FeedSeq(8, 500);  // repeated: ignored, would close otherwise
  EXPECT_EQ(Compute(), (Results{0, 0, 0, 0, 0, 0}));
  FeedSeq(9, 990);
  EXPECT_EQ(Compute(), kDefaultFrameResults);
}

TEST_F(MorvelIntake, ASequenceWordOfZeroRightAfterLoadIsNoFrame) {
  lib->Call(spOpen);
  FeedSeq(0, 1000);  // not new: LastSequence starts at 0
  FeedSeq(1, 500);   // so this is the first frame
  FeedSeq(2, 490);
  EXPECT_EQ(Compute(), kDefaultFrameResults);
}

TEST_F(MorvelIntake, ASecondOpenKeepsTheIntervalInProgress) {
  lib->Call(spOpen);
  Feed(1000);
  lib->Call(spOpen);
  Feed(995);
  Frame f;
  f.channel1 = f.channel2 = 0;
  f.aux = {};
  Feed(990, f);  // closes 1000 and 995
  EXPECT_EQ(Compute(), kDefaultFrameResults);
}

TEST_F(MorvelIntake, ResultsOfTheLastIntervalSurviveCloseAndOpen) {
  lib->Call(spOpen);
  Feed(1000);
  Feed(990);
  lib->Call(spClose);
  EXPECT_EQ(Compute(), kDefaultFrameResults);
  lib->Call(spOpen);
  Feed(100);
  EXPECT_EQ(Compute(), kDefaultFrameResults);
}

TEST_F(MorvelIntake, AReopenedWindowStartsFreshAuxSums) {
  // The aux sums of an interval cut short by spClose do not leak into the
  // first interval after the next spOpen.
  lib->Call(spOpen);
  Frame big;
  big.aux = {1000, 1000, 1000, 1000};
  Feed(1000, big);
  lib->Call(spClose);
  lib->Call(spOpen);
  Feed(500);
  Feed(490);
  EXPECT_EQ(Compute(), kDefaultFrameResults);
}

// The .lab file as the header dialog names it by default.
class MorvelDataFile : public MorvelIntake {
 protected:
  void SetUp() override {
    MorvelIntake::SetUp();
    sys::SetClock([] { return sys::DateTime{2024, 12, 31, 23, 59, 58}; });
  }
  std::string Folder() const { return host.Dir() + "/DATA/Morvel/Измерения1/"; }
  std::string Lab(const std::string& name = "Data1") const { return Folder() + name + ".lab"; }
  std::string Bytes(const std::string& name = "Data1") const { return ReadFile(Lab(name)); }

  static uint16_t U16(const std::string& b, size_t off) {
    return static_cast<uint16_t>(uint8_t(b.at(off)) | uint8_t(b.at(off + 1)) << 8);
  }
  static int32_t I32(const std::string& b, size_t off) {
    return static_cast<int32_t>(U16(b, off) | uint32_t(U16(b, off + 2)) << 16);
  }
  // Record i of the file (0: the header).
  static std::string Block(const std::string& b, size_t i) { return b.substr(256 * i, 256); }
};

constexpr size_t kDepthEnd = 103, kDepthStart = 107, kRecordCount = 115, kDepthStep = 119, kStartTime = 139;
constexpr size_t kProbe1 = 2, kFlashes = 126, kProbe2 = 130, kErrors = 248;

TEST_F(MorvelDataFile, ThreeClosesMakeThreeNumberedRecordsAndAFinishedHeader) {
  lib->Call(spOpen);
  Feed(2000);
  lib->Call(spStartRecording);
  ASSERT_TRUE(std::filesystem::exists(Lab()));
  EXPECT_EQ(Bytes().size(), 256u);  // the header, written at once
  // Frame k: probe-1 channel words k + 1, probe-2 channel words 100 + k.
  const std::vector<int32_t> depths = {1995, 1990, 1985, 1980, 1975, 1970, 1970};
  for (size_t k = 0; k < depths.size(); ++k) {
    Frame f;
    f.channel1 = uint32_t(k + 1);
    f.channel2 = uint32_t(100 + k);
    Feed(depths[k], f);
  }
  lib->Call(spStopRecording);

  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 1024u);
  const std::string h = Block(b, 0);
  EXPECT_EQ(U16(h, 0), 0xAAAA);
  EXPECT_EQ(U16(h, 2), 0x5555);
  EXPECT_EQ(I32(h, kDepthStart), 2000);
  EXPECT_EQ(I32(h, kDepthEnd), 1970);
  EXPECT_EQ(I32(h, kRecordCount), 3);
  EXPECT_EQ(I32(h, kDepthStep), 10);
  EXPECT_EQ(I32(h, kDepthEnd), I32(h, kDepthStart) - 10 * I32(h, kRecordCount));
  for (size_t off : {4, 50, 102, 111, 123, 138, 145, 149, 168, 200, 255}) EXPECT_EQ(h[off], 0) << off;

  // Intervals: [2000: default frame, 1995: frame 0], [1990: 1, 1985: 2],
  // [1980: 3, 1975: 4]; the frames at 1970 stay open.
  struct Want {
    uint16_t flashes, probe1, probe2;
  };
  const Want want[3] = {{8, 1 + 1, 2 + 100}, {8, 2 + 3, 101 + 102}, {8, 4 + 5, 103 + 104}};
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const std::string rec = Block(b, r + 1);
    EXPECT_EQ(U16(rec, 0), r);
    for (size_t i = 0; i < 60; ++i) ASSERT_EQ(U16(rec, kProbe1 + 2 * i), want[r].probe1) << i;
    EXPECT_EQ(U16(rec, kProbe1 + 120), 0);  // slots 60 and 61
    EXPECT_EQ(U16(rec, kProbe1 + 122), 0);
    EXPECT_EQ(U16(rec, kFlashes), want[r].flashes);
    EXPECT_EQ(U16(rec, 128), 0);
    for (size_t i = 0; i < 59; ++i) ASSERT_EQ(U16(rec, kProbe2 + 2 * i), want[r].probe2) << i;
    EXPECT_EQ(U16(rec, kErrors), 0);
    for (size_t off : {250, 252, 254}) EXPECT_EQ(U16(rec, off), 0) << off;
  }
}

TEST_F(MorvelDataFile, StartAndStopWithoutACloseLeaveTheHeaderOnly) {
  lib->Call(spOpen);
  Feed(1500);
  lib->Call(spStartRecording);
  Feed(1495);
  lib->Call(spStopRecording);
  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 256u);
  EXPECT_EQ(I32(b, kRecordCount), 0);
  EXPECT_EQ(I32(b, kDepthStart), 1500);
  EXPECT_EQ(I32(b, kDepthEnd), 1500);
}

TEST_F(MorvelDataFile, StartTimeIsPackedBcd) {
  struct Case {
    sys::DateTime t;
    std::array<uint8_t, 6> bytes;
  };
  const Case cases[] = {
      {{2024, 12, 31, 23, 59, 58}, {0x23, 0x59, 0x58, 0x31, 0x12, 0x24}},
      {{2009, 1, 2, 3, 4, 5}, {0x03, 0x04, 0x05, 0x02, 0x01, 0x09}},
      {{2100, 10, 10, 0, 0, 0}, {0x00, 0x00, 0x00, 0x10, 0x10, 0x00}},
  };
  int n = 0;
  for (const Case& c : cases) {
    sys::SetClock([t = c.t] { return t; });
    lib->Call(spStartRecording);
    lib->Call(spStopRecording);
    const std::string b = Bytes(n == 0 ? "Data1" : "Data1_" + std::to_string(n));
    ++n;
    ASSERT_EQ(b.size(), 256u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(uint8_t(b[kStartTime + i]), c.bytes[i]) << c.t.Year << " byte " << i;
  }
}

TEST_F(MorvelDataFile, ChecksumFailuresAreCountedAndTheFrameStillSummed) {
  struct Case {
    const char* name;
    Frame frame;
    uint16_t errors;
  };
  Frame twoBad;
  twoBad.bad = {false, true, false, true};
  // Packet 1: head 200, channels 0, aux 100: low bytes add up to 300.
  Frame sum300;
  sum300.channel1 = 0;
  sum300.head[0] = 200;
  sum300.aux[0] = 100;
  Frame sum300Good = sum300, sum300Bad = sum300, highBits = sum300, upperBytes = sum300;
  sum300Good.checksum[0] = 44;
  sum300Bad.checksum[0] = 172;
  highBits.checksum[0] = 44 + 0x10000;
  // Only the low byte of each word enters the sum.
  upperBytes.head[0] = 0xFF00 + 200;
  upperBytes.checksum[0] = 44;
  const Case cases[] = {
      {"all good", Frame{}, 0},
      {"packets 2 and 4 bad", twoBad, 2},
      {"sum 300 against 44", sum300Good, 0},
      {"sum 300 against 172", sum300Bad, 1},
      {"bits above bit 6 never match", highBits, 1},
      {"upper bytes of the words are left out", upperBytes, 0},
  };
  lib->Call(spOpen);
  Feed(10000);
  lib->Call(spStartRecording);
  int32_t depth = 10000;
  for (const Case& c : cases) {
    // Each case is an interval of its own: a good frame that closes the one
    // before, then the case's frame.
    Feed(depth -= 10);
    Feed(depth, c.frame);
  }
  // The frame that closes an interval is tested before the close, so its
  // failures still count in the closed interval.
  Frame allBad;
  allBad.bad = {true, true, true, true};
  Feed(depth - 10, allBad);
  lib->Call(spStopRecording);
  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 256u * (2 + std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string rec = Block(b, i + 2);
    const uint16_t closing = i + 1 == std::size(cases) ? 4 : 0;
    EXPECT_EQ(U16(rec, kErrors), cases[i].errors + closing) << cases[i].name;
    EXPECT_EQ(U16(rec, kFlashes), 8) << cases[i].name;
    EXPECT_EQ(U16(rec, kProbe2), 4) << cases[i].name;  // summed whatever the checksums
  }
}

TEST_F(MorvelDataFile, CreatingTheFileMidIntervalRestartsOnlyItsCounters) {
  lib->Call(spOpen);
  Frame bad;
  bad.bad = {true, true, true, true};
  bad.aux = {1000, 1000, 1000, 1000};
  Feed(700, bad);
  Feed(700, bad);
  lib->Call(spStartRecording);
  Frame f;
  f.bad = {true, false, false, false};
  Feed(700, f);
  Feed(690);  // closes three frames
  lib->Call(spStopRecording);
  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 512u);
  EXPECT_EQ(U16(b, 256 + kErrors), 1);
  EXPECT_EQ(U16(b, 256 + kFlashes), 12);
  EXPECT_EQ(U16(b, 256 + kProbe1), 3);
  // Aux sums of the one frame since the creation, times 16/3.
  EXPECT_EQ(Compute(), (Results{16 * 118, 16 * 60, 21, 11, 16, 5}));
}

TEST_F(MorvelDataFile, ASecondStopChangesNothing) {
  lib->Call(spOpen);
  Feed(400);
  lib->Call(spStartRecording);
  Feed(390);
  lib->Call(spStopRecording);
  const std::string first = Bytes();
  ASSERT_EQ(first.size(), 512u);
  Feed(380);  // closes an interval: no file to write it into
  lib->Call(spStopRecording);
  EXPECT_EQ(Bytes(), first);
}

TEST_F(MorvelDataFile, ARecordingBeforeTheFirstFrameStartsAtDepthZero) {
  lib->Call(spOpen);
  lib->Call(spStartRecording);
  Feed(300);
  Feed(290);
  lib->Call(spStopRecording);
  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 512u);
  EXPECT_EQ(I32(b, kDepthStart), 0);
  EXPECT_EQ(I32(b, kDepthEnd), 290);
}

TEST_F(MorvelDataFile, ADialogClosedWithoutOkCreatesNothing) {
  lib->Call(spStartRecording);
  lib->Call(spStopRecording);
  const std::string first = Bytes();
  driver.Modal = [](ui::Form&) {};  // closed by its close box
  lib->Call(spOpen);
  Feed(200);
  lib->Call(spStartRecording);
  Feed(190);
  lib->Call(spStopRecording);
  EXPECT_EQ(Bytes(), first);
  EXPECT_FALSE(std::filesystem::exists(Lab("Data1_1")));
}

TEST_F(MorvelDataFile, AFileThatCannotBeCreatedStartsNoRecording) {
  std::filesystem::create_directories(Lab());  // a folder in the way
  lib->Call(spOpen);
  Feed(200);
  lib->Call(spStartRecording);
  Feed(190);
  lib->Call(spStopRecording);
  EXPECT_TRUE(std::filesystem::is_directory(Lab()));
  EXPECT_FALSE(std::filesystem::exists(Lab("Data1_1")));
}

TEST_F(MorvelDataFile, CloseDuringARecordingThenStopFinishesTheFile) {
  lib->Call(spOpen);
  Feed(800);
  lib->Call(spStartRecording);
  Feed(790);
  lib->Call(spClose);
  Feed(700);  // window closed: no interval, no record
  lib->Call(spStopRecording);
  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 512u);
  EXPECT_EQ(I32(b, kRecordCount), 1);
  EXPECT_EQ(I32(b, kDepthEnd), 790);
  // The file was closed: it can be removed and nothing writes to it again.
  lib->Call(spOpen);
  Feed(600);
  Feed(590);
  EXPECT_EQ(Bytes(), b);
}

TEST_F(MorvelDataFile, StartingAgainWhileRecordingFinishesTheOpenFile) {
  lib->Call(spOpen);
  Feed(900);
  lib->Call(spStartRecording);
  Feed(890);
  Feed(880);
  lib->Call(spStartRecording);  // Data1 is finished, Data1_1 begins
  Feed(870);
  lib->Call(spStopRecording);

  const std::string first = Bytes();
  ASSERT_EQ(first.size(), 3 * 256u);
  EXPECT_EQ(I32(first, kRecordCount), 2);
  EXPECT_EQ(I32(first, kDepthStart), 900);
  EXPECT_EQ(I32(first, kDepthEnd), 880);
  const std::string second = Bytes("Data1_1");
  ASSERT_EQ(second.size(), 2 * 256u);
  EXPECT_EQ(I32(second, kRecordCount), 1);
  EXPECT_EQ(I32(second, kDepthStart), 880);
  EXPECT_EQ(I32(second, kDepthEnd), 870);
  EXPECT_EQ(U16(second, 256), 0);  // numbering starts again
}

}  // namespace
