// One exchange cycle against the simulated board: which frames it queues,
// their status text and words, the queue limit and the exception frame.
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "SimServerRig.h"

using Qz::MessagesToSend;
using Qz::QzTcpMessage;
using qztest::SimServerRig;

namespace {

// Keeps each queued frame's kind, its text up to and including the first ';'. A text with no ';'
// gives npos + 1 = 0 and so an empty string.
std::vector<std::string> texts() {
  std::vector<std::string> t;
  for (const QzTcpMessage& m : MessagesToSend) t.push_back(m.Text.substr(0, m.Text.find(';') + 1));
  return t;
}

// The text after the first space. With no space, npos + 1 = 0 returns the whole text.
std::string status_of(const QzTcpMessage& m) { return m.Text.substr(m.Text.find(' ') + 1); }

using Kinds = std::vector<std::string>;

// In mode 0 a data_b frame is queued only when the block counter differs from the last one seen.
TEST(Exchange, ModeZeroQueuesDataBOnlyWhenTheCounterMoves) {
  SimServerRig rig;
  Qz::ExchangeOnce();  // counter 0, as count_old: no block
  EXPECT_EQ(texts(), (Kinds{"data_a;", "data_osc;"}));
  MessagesToSend.clear();
  // 100 ms is one block period, so the counter moves to 1.
  rig.clock().advance_ms(100);  // one block period
  Qz::ExchangeOnce();
  ASSERT_EQ(texts(), (Kinds{"data_b;", "data_a;", "data_osc;"}));
  const QzTcpMessage &b = MessagesToSend[0], &a = MessagesToSend[1], &osc = MessagesToSend[2];
  EXPECT_EQ(status_of(b), status_of(a));
  // A 4096-byte block arrives as 2048 16-bit words.
  EXPECT_EQ(b.Data.size(), 4096u / 2);
  EXPECT_EQ(b.Data, rig.board().acq().block_for(1));
  EXPECT_NE(status_of(b).find("counter=1; "), std::string::npos);
  EXPECT_EQ(a.Data.size(), 8u);
  EXPECT_EQ(osc.Text, "data_osc;");
  ASSERT_EQ(osc.Data.size(), 2048u);
  for (size_t k = 1024; k < 2048; ++k) ASSERT_EQ(osc.Data[k], 0) << k;
  MessagesToSend.clear();
  Qz::ExchangeOnce();  // same counter again
  EXPECT_EQ(texts(), (Kinds{"data_a;", "data_osc;"}));
}

// Mode 3 queues a full block every cycle, even when the counter stands still. After switching to
// mode 2, the 300 ms advance makes the cycle queue a data_b frame with no words.
TEST(Exchange, ModeThreeQueuesABlockEveryCycleAndModeTwoAnEmptyOneOnARise) {
  SimServerRig rig;
  Qz::SetMode(3);
  for (int cycle = 0; cycle < 2; ++cycle) {
    MessagesToSend.clear();
    Qz::ExchangeOnce();
    ASSERT_EQ(texts(), (Kinds{"data_b;", "data_a;", "data_osc;"}));
    EXPECT_EQ(MessagesToSend[0].Data.size(), 2048u);
  }
  Qz::SetMode(2);
  rig.clock().advance_ms(300);
  MessagesToSend.clear();
  Qz::ExchangeOnce();
  ASSERT_EQ(texts(), (Kinds{"data_b;", "data_a;", "data_osc;"}));
  EXPECT_TRUE(MessagesToSend[0].Data.empty());
}

// The relay word 0x501 is printed as decimal 1281. The current is printed with six zero decimals
// and the voltage only near 75, because both pass through calibration codes.
TEST(Exchange, StatusTextForm) {
  SimServerRig rig;
  rig.run("set_ui; u=75; i=100");
  rig.run("set_rele; rele=0x501");
  rig.run("set_depth; depth=1523");
  Qz::ExchangeOnce();
  std::string s = status_of(MessagesToSend.at(0));
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      s, m,
      std::regex("u=(\\d+\\.\\d{6}); i=(\\d+)\\.000000; rele=1281; depth=1523; mm=0; win=[01]; "
                 "win_err=[01]; nabeg=0; counter=0; ")))
      << s;
  EXPECT_NEAR(std::stod(m[1]), 75.0, 0.75);
  EXPECT_NEAR(std::stod(m[2]), 100.0, 1.0);
}

// Up to 256 old frames are kept and the cycle appends its two frames (255 gives 257). From 257 on,
// the queue is cleared first and only the new two remain.
TEST(Exchange, QueueLimit) {
  struct Case {
    size_t queued, after;
  } cases[] = {{255, 257}, {256, 258}, {257, 2}, {300, 2}};
  for (const Case& c : cases) {
    SimServerRig rig;
    MessagesToSend.assign(c.queued, QzTcpMessage("old"));
    Qz::ExchangeOnce();
    EXPECT_EQ(MessagesToSend.size(), c.after) << c.queued << " queued";
    EXPECT_EQ(MessagesToSend.back().Text, "data_osc;");
  }
}

// A client reads the data-A and oscillogram words at fixed offsets: after a
// failed start-up the frames keep their 8 and 2048 words, zero where no block
// could be read.
TEST(Exchange, FramesKeepTheirShapeAfterAFailedStart) {
  // A failed start can leave some blocks unmapped. The frames must still have their usual count
  // and size, filled with zeros.
  for (const qztest::FailedStart& start : qztest::failed_starts()) {
    SCOPED_TRACE(start.name);
    SimServerRig rig(1, start.failing);
    rig.clock().advance_ms(100);  // a new data-B block, where the block is there to be read
    Qz::ExchangeOnce();
    // A data_b frame is expected only when the acquisition block is mapped.
    const bool has_acq = Qz::ptr.mapped();
    const Kinds want = has_acq ? Kinds{"data_b;", "data_a;", "data_osc;"} : Kinds{"data_a;", "data_osc;"};
    ASSERT_EQ(texts(), want);
    const QzTcpMessage& a = MessagesToSend[has_acq ? 1 : 0];
    const QzTcpMessage& osc = MessagesToSend.back();
    ASSERT_EQ(a.Data.size(), 8u);
    ASSERT_EQ(osc.Data.size(), 2048u);
    if (!Qz::ptr_depth.mapped()) {
      EXPECT_EQ(a.Data, std::vector<uint16_t>(8, 0));
      EXPECT_NE(status_of(a).find("depth=0; mm=0; win=0; win_err=0; nabeg=0; "), std::string::npos);
    }
    if (!Qz::ptr_osc.mapped()) {
      EXPECT_EQ(osc.Data, std::vector<uint16_t>(2048, 0));
    }
    MessagesToSend.clear();
  }
}

// Every load throws, to make an exchange cycle fail partway through.
class ThrowingBlock final : public Qz::RegisterBlock {
 public:
  uint32_t load(uint32_t) override { throw std::runtime_error("oscilloscope gone"); }
  void store(uint32_t, uint32_t) override {}
};

// On failure the cycle appends only an exception frame carrying the message text. The queue limit
// is not applied on this path, so the 300 old frames stay.
TEST(Exchange, FailingCycleQueuesOnlyTheExceptionFrame) {
  SimServerRig rig;
  ThrowingBlock broken;
  Qz::RegisterBlock* osc = Qz::ptr_osc.regs;
  Qz::ptr_osc.regs = &broken;
  MessagesToSend.assign(300, QzTcpMessage("old"));  // no limit test on this path
  Qz::ExchangeOnce();
  // The real block is put back before any assertion, because a failed ASSERT would return with the
  // pointer still aimed at the local broken block.
  Qz::ptr_osc.regs = osc;
  ASSERT_EQ(MessagesToSend.size(), 301u);
  EXPECT_EQ(MessagesToSend.back().Text, "exception; txt=oscilloscope gone");
  EXPECT_TRUE(MessagesToSend.back().Data.empty());
  MessagesToSend.clear();
  Qz::ExchangeOnce();  // the next cycle is normal again
  EXPECT_EQ(texts(), (Kinds{"data_a;", "data_osc;"}));
}

}  // namespace
