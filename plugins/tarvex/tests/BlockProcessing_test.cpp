// Block processing as the host sees it: sums in the host's own block, the
// results published there every 4 or 8 blocks, the status panels, and the
// command word leaving through the host after a block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "TarvexUiHost.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"
#include "ui/Timer.h"

namespace {

ui::MenuItem& Item(const char* name) { return *TarvexHost::Window()->Find<ui::MenuItem>(name); }
std::string PanelText(size_t i) { return TarvexHost::Window()->Find<ui::StatusBar>("StatusBar1")->Panel(i).Text; }
void Tick() { ASSERT_TRUE(ui::Timers::Find("FormPim", "Timer1")->Fire()); }

int32_t Word(GateBlock& b, size_t i) { return static_cast<int32_t>(b.At(i)); }

// One host block fed again and again with new sequence words, as a host
// keeps its block at one address.
struct Fixture {
  explicit Fixture(const char* ini) {
    if (ini != nullptr) host.WriteIni(ini);
    host.Open();
  }
  void Feed(int n) {
    for (int i = 0; i < n; ++i) host.Feed(block);
  }
  TarvexHost host;
  GateBlock block;
};

// Sums of the default block after n blocks: gate g counts g + 1 low and
// g + 100 high.
int32_t LowSum(int g, int n) { return n * (g + 1); }
int32_t HighSum(int g, int n) { return n * (g + 100); }

TEST(TarvexProcessing, PublicationEveryFourOrEightBlocksByLaunchRate) {
  struct Case {
    const char* ini;
    int n;  // blocks per publication
  };
  const Case cases[] = {
      {"[work]\r\nF20=4096\r\n", 4},   // 10 Hz
      {"[work]\r\nF20=8192\r\n", 8},   // 20 Hz
      {"[work]\r\nF20=0\r\n", 4},      // rate bits 0 count as 10 Hz
      {"[work]\r\nF20=12288\r\n", 4},  // rate bits 3 as well
      {"[work]\r\nF20=40960\r\n", 8},  // bit 15 does not change the rate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Fixture f(c.ini);
    f.Feed(c.n - 1);
    // Not yet published: the sums are still in the block.
    EXPECT_EQ(Word(f.block, 49800), 8 * (c.n - 1));
    EXPECT_EQ(Word(f.block, 49801), LowSum(0, c.n - 1));
    EXPECT_EQ(Word(f.block, 49802), HighSum(0, c.n - 1));
    EXPECT_EQ(Word(f.block, 49801 + 2 * 55), LowSum(55, c.n - 1));
    EXPECT_EQ(Word(f.block, 49996), 0);
    f.Feed(1);
    for (size_t w = 49800; w <= 49928; ++w) ASSERT_EQ(Word(f.block, w), 0) << "word " << w;
    EXPECT_EQ(Word(f.block, 49991), HighSum(61, c.n));
    EXPECT_EQ(Word(f.block, 49992), LowSum(62, c.n));
    // Gate 60 "З(30)" and gate 61 "З(60)" sums, N = n: Round(90 - (160 - 90) * 10 / 13.5)
    // and Round(62 / 2 - 5).
    EXPECT_EQ(Word(f.block, 49993), 38);
    EXPECT_EQ(Word(f.block, 49994), 26);
    EXPECT_EQ(Word(f.block, 49995), 0);
    int32_t low = 0, high = 0;
    for (int g = 4; g <= 36; ++g) low += LowSum(g, c.n), high += HighSum(g, c.n);
    EXPECT_EQ(Word(f.block, 49996), low);
    EXPECT_EQ(Word(f.block, 49997), high);
    // The next round publishes the same figures again.
    f.block.At(49991) = 0;
    f.Feed(c.n - 1);
    EXPECT_EQ(Word(f.block, 49991), 0);
    f.Feed(1);
    EXPECT_EQ(Word(f.block, 49991), HighSum(61, c.n));
    EXPECT_EQ(Word(f.block, 49800), 0);
  }
}

// Status values in the record headers, with the emission off so that the
// gate words count as 0 and only the status values reach the shared words.
TEST(TarvexProcessing, StatusValuesAccumulateAndShowAtOnce) {
  Fixture f("[work]\r\nF20=4096\r\n");
  Item("N4").Click();  // without emission
  sys::Formats().DecimalSeparator = ',';
  f.block.Header(2, 0x2000 | 0x155);
  f.block.Header(3, 0x3000 | 100);
  f.block.Header(4, 0x4000 | 0x300 | 117);  // ten bits summed, eight shown
  f.block.Header(5, 0x5000 | 0xF25);
  f.block.Header(6, 0x6000 | 0x5A);
  f.Feed(3);
  EXPECT_EQ(PanelText(1), "Vп = 45,0 В");
  EXPECT_EQ(PanelText(2), "Тп = 70,0 C");
  EXPECT_EQ(Word(f.block, 49923), 3 * 100);
  EXPECT_EQ(Word(f.block, 49922), 3 * (0x300 + 117));
  EXPECT_EQ(Word(f.block, 49926), 3 * 0xA);
  EXPECT_EQ(Word(f.block, 49927), 3 * 0x5);
  EXPECT_EQ(Word(f.block, 49800), 24);
  for (int g = 0; g < 60; ++g) {
    ASSERT_EQ(Word(f.block, 49801 + 2 * static_cast<size_t>(g)), 0) << g;
    ASSERT_EQ(Word(f.block, 49802 + 2 * static_cast<size_t>(g)), 0) << g;
  }
  f.Feed(1);
  EXPECT_EQ(Word(f.block, 49995), 4 * 0x25);
  EXPECT_EQ(Word(f.block, 49994), 45);
  // The accumulated code uses ten bits: (0x300 + 117) per cycle.
  EXPECT_EQ(Word(f.block, 49993), static_cast<int32_t>(std::nearbyint(90 - (0x300 + 117 - 90) * 10 / 13.5)));
  EXPECT_EQ(Word(f.block, 49996), 0);
  // GkSum restarts; the hour counter stays.
  f.block.Header(5, 0x5000 | 1);
  f.Feed(4);
  EXPECT_EQ(Word(f.block, 49995), 4);
  Tick();
  EXPECT_EQ(PanelText(6), "Нр = 77,6 ч");
}

// Published "Тп" and "Vп" whose exact value lies halfway between two
// integers: the even one is taken (half away from zero would give the
// other, but for 41.5 and 7.5). The emission is off so that no gate count
// reaches the status words.
TEST(TarvexProcessing, PublishedStatusWordsRoundHalvesToEven) {
  struct Case {
    const char* what;
    const char* ini;
    std::vector<uint32_t> tp, vp;  // one header value per block of a publication
    int32_t wantTp, wantVp;
  };
  const std::vector<uint32_t> tp70(4, 117), vp45(8, 100);
  const auto seven = [](uint32_t a, uint32_t b) {
    std::vector<uint32_t> v(7, a);
    v.push_back(b);
    return v;
  };
  const Case cases[] = {
      // 10 Hz, N = 4: Vп = sum / 4 / 2 - 5.
      {"Vп 40.5", "[work]\r\nF20=4096\r\n", tp70, {91, 91, 91, 91}, 70, 40},
      {"Vп 41.5", "[work]\r\nF20=4096\r\n", tp70, {93, 93, 93, 93}, 70, 42},
      {"Vп -4.5", "[work]\r\nF20=4096\r\n", tp70, {1, 1, 1, 1}, 70, -4},
      // 20 Hz, N = 8: Тп = 90 - (sum / 8 - 90) * 10 / 13.5.
      {"Тп 2.5", "[work]\r\nF20=8192\r\n", seven(208, 209), vp45, 2, 45},
      {"Тп 7.5", "[work]\r\nF20=8192\r\n", {202, 202, 202, 201, 201, 201, 201, 201}, vp45, 8, 45},
      {"Тп -2.5", "[work]\r\nF20=8192\r\n", seven(215, 214), vp45, -2, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(c.ini);
    Item("N4").Click();  // without emission
    ASSERT_EQ(c.tp.size(), c.vp.size());
    for (size_t i = 0; i < c.tp.size(); ++i) {
      f.block.Header(3, 0x3000 | c.vp[i]);
      f.block.Header(4, 0x4000 | c.tp[i]);
      f.Feed(1);
    }
    ASSERT_EQ(Word(f.block, 49800), 0) << "published";
    EXPECT_EQ(Word(f.block, 49993), c.wantTp);
    EXPECT_EQ(Word(f.block, 49994), c.wantVp);
  }
}

TEST(TarvexProcessing, ShownStatusFollowsTheFormulasForEightBits) {
  struct Case {
    uint32_t vp, tp;
    const char* panel1;
    const char* panel2;
  };
  const Case cases[] = {
      {100, 117, "Vп = 45,0 В", "Тп = 70,0 C"},
      {0, 0, "Vп = -5,0 В", "Тп = 156,7 C"},
      {0x3FF, 0x3FF, "Vп = 506,5 В", "Тп = -32,2 C"},
      {11, 90, "Vп = 0,5 В", "Тп = 90,0 C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel1);
    Fixture f("[work]\r\nF20=4096\r\n");
    sys::Formats().DecimalSeparator = ',';
    f.block.Header(3, 0x3000 | c.vp);
    f.block.Header(4, 0x4000 | c.tp);
    f.Feed(1);
    EXPECT_EQ(PanelText(1), c.panel1);
    EXPECT_EQ(PanelText(2), c.panel2);
  }
}

TEST(TarvexProcessing, EmissionModeDecidesWhetherGatesCount) {
  struct Case {
    const char* item;  // menu item clicked before the block, or none
    bool counted;
  };
  const Case cases[] = {{nullptr, true}, {"N4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item != nullptr ? c.item : "mode 0");
    Fixture f("[work]\r\nF20=4096\r\n");
    if (c.item != nullptr) Item(c.item).Click();
    f.Feed(1);
    EXPECT_EQ(Word(f.block, 49801 + 2 * 10), c.counted ? LowSum(10, 1) : 0);
    EXPECT_EQ(Word(f.block, 49800), 8);
  }
  // Emission on (confirmed) counts too.
  Fixture f("[work]\r\nF20=4096\r\n");
  f.host.driver.Answer = [](const ui::MessageRequest&) { return static_cast<int>(ui::mrYes); };
  Item("N5").Click();
  f.Feed(1);
  EXPECT_EQ(Word(f.block, 49801 + 2 * 10), LowSum(10, 1));
  EXPECT_EQ(SentWords().back(), ::Word(true, 0x1090));
}

// Records out of order: counted as errors, summed under their own index,
// and no publication until a block ends with index 7.
TEST(TarvexProcessing, RecordsOutOfOrder) {
  Fixture f("[work]\r\nF20=4096\r\n");
  f.Feed(4);
  ASSERT_EQ(Word(f.block, 49800), 0);
  Tick();  // the first after a publication: clears the counters
  EXPECT_EQ(PanelText(3), "О = 0");
  EXPECT_EQ(PanelText(4), "КС = 4");
  const uint32_t order[] = {4, 5, 6, 7, 0, 1, 2, 3};
  for (int k = 0; k < 8; ++k) f.block.Header(k, order[k] << 12);
  f.Feed(1);
  EXPECT_EQ(Word(f.block, 49800), 8) << "no publication: the last index is 3";
  for (int k = 0; k < 8; ++k) f.block.Header(k, static_cast<uint32_t>(k) << 12);
  f.Feed(2);
  EXPECT_EQ(Word(f.block, 49800), 24);
  f.Feed(1);
  EXPECT_EQ(Word(f.block, 49800), 0) << "published at 32";
  Tick();
  EXPECT_EQ(PanelText(3), "О = 8");
  EXPECT_EQ(PanelText(4), "КС = 4");
}

// Word 49800 above the threshold at a publication: the two averaged results
// keep their values, the rest is published.
TEST(TarvexProcessing, ThresholdOvershootKeepsTheAveragedResults) {
  Fixture f("[work]\r\nF20=4096\r\n");
  f.Feed(4);
  ASSERT_EQ(Word(f.block, 49993), 38);
  f.block.At(49993) = 1234;
  f.block.At(49994) = 5678;
  // Blocks ending with index 3 hold one index-7 record each: 40 when one
  // finally ends with 7.
  GateBlock shifted;
  for (int k = 0; k < 8; ++k) shifted.Header(k, static_cast<uint32_t>((k + 4) & 7) << 12);
  for (size_t k = 0; k < 8; ++k) f.block.At(9 * k) = shifted.At(9 * k);
  f.Feed(4);
  ASSERT_EQ(Word(f.block, 49800), 32) << "not published: last index 3";
  GateBlock ordered;
  for (size_t k = 0; k < 8; ++k) f.block.At(9 * k) = ordered.At(9 * k);
  f.Feed(1);
  EXPECT_EQ(Word(f.block, 49800), 0);
  EXPECT_EQ(Word(f.block, 49993), 1234);
  EXPECT_EQ(Word(f.block, 49994), 5678);
  // Gate 61 "З(30)": in the shifted blocks the index-7 record is the fourth,
  // whose sixth gate word counts 129.
  EXPECT_EQ(Word(f.block, 49991), 4 * 129 + HighSum(61, 1));
}

// The start-up order: the opening's word after the first block, the
// emission-off word from the first tick after a publication, menu changes
// with the next block, nothing while the word stays the same.
TEST(TarvexProcessing, CommandWordLeavesAfterTheNextBlock) {
  Fixture f("[work]\r\nF20=8192\r\n");
  f.Feed(1);
  EXPECT_EQ(SentWords(), std::vector<Sent>{::Word(true, 0x2000)});
  f.Feed(1);
  Tick();  // no publication yet: nothing
  EXPECT_EQ(SentWords().size(), 1u);
  f.Feed(6);
  EXPECT_EQ(SentWords().size(), 1u) << "unchanged word: no send";
  Tick();
  ASSERT_EQ(SentWords().size(), 2u);
  EXPECT_EQ(SentWords()[1], ::Word(false, 0x20A8));
  f.Feed(1);
  EXPECT_EQ(SentWords().size(), 2u) << "already sent by the tick";
  Item("N101").Click();
  EXPECT_EQ(SentWords().size(), 2u) << "menus never send by themselves";
  f.Feed(1);
  ASSERT_EQ(SentWords().size(), 3u);
  EXPECT_EQ(SentWords()[2], ::Word(true, 0x10A8));
}

TEST(TarvexProcessing, TestGridShowsTheRecordsAsProcessed) {
  Fixture f("[work]\r\nF20=4096\r\n");
  Item("N6").Click();
  auto* grid = TarvexHost::Window()->Find<ui::StringGrid>("StringGrid1");
  ASSERT_TRUE(grid->Visible());
  f.block.Header(5, 0x5000 | 0xABC);
  f.Feed(1);
  EXPECT_EQ(grid->Cell(5, 0), "5ABC");
  EXPECT_EQ(grid->Cell(0, 1), "ABCD6401");  // gate 0 word as received
  EXPECT_EQ(grid->Cell(7, 8), "ABCDA340");
  Item("N4").Click();
  f.Feed(1);
  EXPECT_EQ(grid->Cell(0, 0), "0000");
  EXPECT_EQ(grid->Cell(0, 1), "0000") << "the working copy, zeroed without emission";
}

}  // namespace
