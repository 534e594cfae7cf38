/*
 * Checks number formatting and parsing with ',' as the separator; the fixture restores the default
 * settings after each test.
 */
#include <gtest/gtest.h>

#include "sys/FormatFloat.h"
#include "sys/FormatSettings.h"

using namespace sys;

class Numbers : public ::testing::Test {
 protected:
  void SetUp() override { Formats().DecimalSeparator = ','; }
  void TearDown() override { Formats() = FormatSettings{}; }
};

TEST_F(Numbers, FormatFloatPatterns) {
  struct Case {
    const char* pattern;
    double v;
    const char* want;
  };
  // Cases cover float inputs that sit just above or below the decimal value, exact halves that
  // round up, and carries that add a digit.
  for (Case c : {Case{"0.00", 0.7, "0,70"},       Case{"0.00", 0.4f, "0,40"},   Case{"0.00", 0.12f, "0,12"},
                 Case{"0.00", -0.001, "0,00"},    Case{"0.00", -1.5, "-1,50"},  Case{"0.00", 0.125, "0,13"},
                 Case{"0.00", 0.375, "0,38"},     Case{"0.00", -9999, "-9999,00"}, Case{"##0.##", 2, "2"},
                 Case{"##0.##", 2.5, "2,5"},      Case{"##0.##", -1, "-1"},     Case{"##0.##", 681.004, "681"},
                 Case{"##0.##", 0.333333, "0,33"}, Case{"0.0", 1000000, "1000000,0"}, Case{"0.0", 99.96, "100,0"},
                 Case{"0", 0.5, "1"},             Case{"0.0", 0, "0,0"}}) {
    EXPECT_EQ(FormatFloat(c.pattern, c.v), c.want) << c.pattern << " " << c.v;
  }
}

TEST_F(Numbers, FixedWithSignificantDigits) {
  struct Case {
    double v;
    const char* want;
  };
  // At precision 4 and digits 1, decimals fill what the integer digits leave, then pad to one.
  // 12345.6 reaches 10^4 and switches to exponent form.
  for (Case c : {Case{45, "45,0"}, Case{70, "70,0"}, Case{12.345, "12,3"}, Case{1234.56, "1235,0"},
                 Case{0.2275, "0,2"}, Case{-5, "-5,0"}, Case{0, "0,0"}, Case{12345.6, "1,235E+04"}}) {
    EXPECT_EQ(FloatToStrFixed(c.v, 4, 1), c.want) << c.v;
  }
}

TEST_F(Numbers, ReadingUsesTheUsersSeparator) {
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(" 2,5 ", v));
  EXPECT_DOUBLE_EQ(v, 2.5);
  EXPECT_TRUE(TryStrToFloat("-1", v));
  EXPECT_DOUBLE_EQ(v, -1);
  // While ',' is the separator, the point, a second separator, hex and inf are all rejected.
  for (const char* bad : {"2.5", "", "abc", "1,2,3", "0x10", "inf"}) EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  Formats().DecimalSeparator = '.';
  EXPECT_TRUE(TryStrToFloat("2.5", v));
  EXPECT_FALSE(TryStrToFloat("2,5", v));
}
