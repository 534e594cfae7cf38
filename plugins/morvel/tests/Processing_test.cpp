#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "PluginLibrary.h"
#include "ui/headless/Driver.h"

namespace {

// One frame as the host hands it over: four 35-word packets, the first two
// of probe 1, the last two of probe 2.
struct Frame {
  uint32_t channel1 = 1;  // every probe-1 channel word
  uint32_t channel2 = 2;  // every probe-2 channel word
  std::array<uint32_t, 4> aux = {1, 2, 3, 4};
  std::array<bool, 4> bad = {};  // packets whose checksum word is wrong
  uint32_t head = 0x5A;

  void Fill(uint32_t* words) const {
    for (int p = 0; p < 4; ++p) {
      uint32_t* pk = words + 35 * p;
      pk[0] = head + p;
      for (int w = 1; w <= 32; ++w) pk[w] = p < 2 ? channel1 : channel2;
      pk[33] = aux[p];
      uint32_t sum = 0;
      for (int w = 0; w < 34; ++w) sum += pk[w] & 0xFF;
      pk[34] = bad[p] ? (sum % 128) ^ 1 : sum % 128;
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

class MorvelIntake : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::SetDialogDriver(&driver);
    HostFolderOverride host(tmp.path());
    lib = std::make_unique<PluginLibrary>(PLUGIN_PATH);
  }
  void TearDown() override {
    lib->Call(spClose);
    EXPECT_TRUE(lib->Unload());
    ui::headless::SetDialogDriver(nullptr);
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

  TempDir tmp;
  ui::headless::FunctionDriver driver;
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

TEST_F(MorvelIntake, ResultsRoundHalvesToTheEvenNeighbour) {
  // 32 frames: the factor is 0.5, so odd sums end in a half.
  lib->Call(spOpen);
  const std::array<uint32_t, 4> auxTotals = {5, 7, 3, 1};  // packets 1, 2, 3, 4
  for (int i = 0; i < 32; ++i) {
    Frame f;
    f.channel1 = f.channel2 = 0;
    f.aux = {};
    for (int p = 0; p < 4; ++p) f.aux[p] = i < int(auxTotals[p]) ? 1 : 0;
    if (i == 0) f.channel1 = 1;  // probe-1 total 60: 30
    Feed(3000, f);
  }
  Feed(2990);
  // 2.5 -> 2, 3.5 -> 4, 1.5 -> 2, 0.5 -> 0.
  EXPECT_EQ(Compute(), (Results{0, 30, 0, 4, 2, 2}));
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

}  // namespace
