/*
 * Checks how QzTcpMessage parses command text: the command name and the ";"-separated key=value
 * parameters, the int and double getters, the string helpers and the log forms. Each message is
 * built from text alone, so no frame reading takes part.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "QzTcpMessage.h"

using Qz::QzTcpMessage;

namespace {

using ParamMap = std::map<std::string, std::string>;

// The cases show the parsing rules: the command is the trimmed first field, fields with no "=" or
// with a second "=" are dropped, keys and values are trimmed, keys are case-sensitive, an empty
// key counts, and a later duplicate key wins ("mm_win=60").
TEST(ProcText, NameAndParameters) {
  struct Case {
    std::string text, cmd;
    ParamMap params;
  } cases[] = {
      {"get_data", "get_data", {}},
      {"", "", {}},
      {";;", "", {}},
      {"set_depth; mm_win = 50;cm_between_mm=1000; ; junk; a=b=c; mm_win=60",
       "set_depth",
       {{"cm_between_mm", "1000"}, {"mm_win", "60"}}},
      {" \t exit ; a=1", "exit", {{"a", "1"}}},
      {"x; =5; key=", "x", {{"", "5"}, {"key", ""}}},
      {"x; k= hello world \r\n", "x", {{"k", "hello world"}}},
      {"x; K=1; k=2", "x", {{"K", "1"}, {"k", "2"}}},
  };
  for (const Case& c : cases) {
    QzTcpMessage m(c.text);
    EXPECT_EQ(m.CmdType, c.cmd) << c.text;
    EXPECT_EQ(m.Params, c.params) << c.text;
    EXPECT_TRUE(m.Valid);
  }
}

// The getter returns true for any present key, even when nothing converts (then 0). Only a
// lowercase unsigned "0x" reads as hex; "010" is decimal 10, and trailing junk is ignored.
// Out-of-range values clamp: "0xffffffff" gives INT32_MAX.
TEST(GetIntParam, NumberForms) {
  struct Case {
    std::string value;
    int32_t expected;
  } cases[] = {
      {"0x1F", 31},       {"0X1F", 0},  {"010", 10},          {"12abc", 12},
      {"abc", 0},         {"-5", -5},   {"-0x10", 0},         {"0xffffffff", 2147483647},
      {"", 0},            {"0x", 0},    {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"+7", 7},
  };
  for (const Case& c : cases) {
    QzTcpMessage m("x; v=" + c.value);
    int32_t out = 12345;
    EXPECT_TRUE(m.GetIntParam("v", &out)) << c.value;
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

// Every comma becomes a point first, so "1,5,3" turns into "1.5.3", and parsing stops at the
// second point, giving 1.5.
TEST(GetDoubleParam, NumberForms) {
  struct Case {
    std::string value;
    double expected;
  } cases[] = {
      {"2,5", 2.5}, {"2.5", 2.5}, {"1,5,3", 1.5}, {"1e3", 1000}, {"-2,5", -2.5}, {"12.5x", 12.5},
  };
  for (const Case& c : cases) {
    QzTcpMessage m("x; v=" + c.value);
    double out = 0;
    EXPECT_TRUE(m.GetDoubleParam("v", &out)) << c.value;
    EXPECT_DOUBLE_EQ(out, c.expected) << c.value;
  }
}

// These inputs raise the std::stod exception types, and `out` keeps 7.
TEST(GetDoubleParam, ValuesThatDoNotConvertRaise) {
  double out = 7;
  EXPECT_THROW(QzTcpMessage("x; v=abc").GetDoubleParam("v", &out), std::invalid_argument);
  EXPECT_THROW(QzTcpMessage("x; v=").GetDoubleParam("v", &out), std::invalid_argument);
  EXPECT_THROW(QzTcpMessage("x; v=1e999").GetDoubleParam("v", &out), std::out_of_range);
  EXPECT_THROW(QzTcpMessage("x; v=1e-999").GetDoubleParam("v", &out), std::out_of_range);
  EXPECT_EQ(out, 7);
}

// A missing key returns false and leaves each output as it was; HasParam is case-sensitive.
TEST(Getters, AbsentKeyLeavesTheOutputAlone) {
  QzTcpMessage m("x; a=1");
  int32_t i = 42;
  double d = 4.5;
  std::string s = "keep";
  EXPECT_FALSE(m.GetIntParam("b", &i));
  EXPECT_FALSE(m.GetDoubleParam("b", &d));
  EXPECT_FALSE(m.GetStringParam("b", &s));
  EXPECT_FALSE(m.HasParam("A"));
  EXPECT_TRUE(m.HasParam("a"));
  EXPECT_EQ(i, 42);
  EXPECT_EQ(d, 4.5);
  EXPECT_EQ(s, "keep");
}

// Empty fields are kept, trailing ones too, so "" splits into one empty field. int_to_hex writes
// lowercase with no prefix, and -1 comes out as its 32-bit pattern.
TEST(StringFunctions, SplitTrimReplaceHex) {
  EXPECT_EQ(Qz::SplitString("", ';'), std::vector<std::string>{""});
  EXPECT_EQ(Qz::SplitString("a;;b;", ';'), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(Qz::TrimString(" \t\n\v\f\r"), "");
  EXPECT_EQ(Qz::TrimString("  a b  "), "a b");
  EXPECT_EQ(QzTcpMessage::ReplaceChar("1,5,3", ',', '.'), "1.5.3");
  EXPECT_EQ(Qz::int_to_hex(255), "ff");
  EXPECT_EQ(Qz::int_to_hex(0), "0");
  EXPECT_EQ(Qz::int_to_hex(-1), "ffffffff");
  EXPECT_EQ(Qz::int_to_hex(0x28501), "28501");
}

// Parameters print in key order, "num" before "val", and the size brackets appear only for
// nonempty data.
TEST(LogForm, ToString) {
  EXPECT_EQ(QzTcpMessage("set_gain; val=2,5; num=1").ToString(),
            "CmdType: set_gain; Params: num = 1; val = 2,5; ");
  EXPECT_EQ(QzTcpMessage("test").ToString(), "CmdType: test; ");
  QzTcpMessage m("load_prg", {1, 2, 3});
  m.ByteData = {1, 2};
  EXPECT_EQ(m.ToString(), "CmdType: load_prg; [DataSize: 3 words][ByteDataSize: 2 bytes]");
}

// At most 16 words print, and "..." follows only when more remain; exactly 16 words end without
// it.
TEST(LogForm, DataToString) {
  std::vector<uint16_t> twenty(20);
  for (int i = 0; i < 20; ++i) twenty[i] = static_cast<uint16_t>(i + 1);
  std::string s20 = QzTcpMessage("x", twenty).DataToString(16);
  EXPECT_EQ(s20, "Data: 1; 2; 3; 4; 5; 6; 7; 8; 9; 10; 11; 12; 13; 14; 15; 16; ...");
  std::vector<uint16_t> sixteen(twenty.begin(), twenty.begin() + 16);
  EXPECT_EQ(QzTcpMessage("x", sixteen).DataToString(16),
            "Data: 1; 2; 3; 4; 5; 6; 7; 8; 9; 10; 11; 12; 13; 14; 15; 16; ");
  EXPECT_EQ(QzTcpMessage("x").DataToString(16), "Data: ");
  EXPECT_EQ(QzTcpMessage("x", {65535}).DataToString(16), "Data: 65535; ");
}

}  // namespace
