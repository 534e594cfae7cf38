/*
 * Tests three helpers from Common.h: SafeLog10 gives -1 for zero and negatives, SafePower10 caps
 * at one million from an exponent of 5, and the tool-command senders turn a number, taken modulo
 * 128, into a code. The code goes to calvor as the first of three words in one recorded call, the
 * other two zero. A number without a command records nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CalvorRecorder.h"
#include "Common.h"

using namespace morvel;

TEST(SafeLog10, NonPositiveGivesMinusOne) {
  struct Case {
    double x, want;
  };
  for (Case c : {Case{0, -1.0}, Case{-3, -1.0}, Case{1000, 3.0}, Case{1, 0.0}, Case{0.01, -2.0}})
    EXPECT_DOUBLE_EQ(SafeLog10(c.x), c.want) << c.x;
}

TEST(SafePower10, CapsAtOneMillionFromFive) {
  EXPECT_DOUBLE_EQ(SafePower10(2), 100.0);
  // 4.99 stays under the cap: 10 to the 4.99 is about 97723.7.
  EXPECT_NEAR(SafePower10(4.99), 97723.7, 0.1);
  EXPECT_DOUBLE_EQ(SafePower10(5), 1000000.0);
  EXPECT_DOUBLE_EQ(SafePower10(7), 1000000.0);
  EXPECT_DOUBLE_EQ(SafePower10(-1), 0.1);
}

class ToolCommands : public ::testing::Test {
 protected:
  // Checks that the second and third words of every recorded call are zero, and returns the first
  // words in call order.
  std::vector<uint32_t> Sent() {
    std::vector<uint32_t> codes;
    for (const auto& a : calvor.calls) {
      EXPECT_EQ(a[1], 0u);
      EXPECT_EQ(a[2], 0u);
      codes.push_back(a[0]);
    }
    return codes;
  }
  CalvorRecorder calvor;
};

TEST_F(ToolCommands, NumbersMapToTheirCodesModulo128) {
  struct Case {
    uint8_t number;
    uint32_t code;
  };
  // 128 and 132 wrap to 0 and 4, so they give the same codes as those.
  for (Case c : {Case{0, 0x7001}, Case{1, 0x5401}, Case{2, 0x3801}, Case{3, 0x1C01}, Case{4, 0xA801},
                  Case{128, 0x7001}, Case{132, 0xA801}}) {
    calvor.calls.clear();
    EXPECT_TRUE(SendToolCommandCode(c.number));
    EXPECT_EQ(Sent(), std::vector<uint32_t>{c.code}) << int(c.number);
  }
}

// SendToolCommandCode reports false for these, while SendToolCommand still reports true.
TEST_F(ToolCommands, NumbersWithoutACommandSendNothing) {
  for (int n : {5, 6, 127, 133, 255}) {
    EXPECT_FALSE(SendToolCommandCode(static_cast<uint8_t>(n))) << n;
    EXPECT_TRUE(SendToolCommand(static_cast<uint8_t>(n))) << n;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ToolCommands, SendToolCommandSendsAndReportsTrue) {
  EXPECT_TRUE(SendToolCommand(3));
  EXPECT_EQ(Sent(), std::vector<uint32_t>{0x1C01});
}
