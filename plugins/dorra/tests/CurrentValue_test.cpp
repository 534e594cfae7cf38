#include "CurrentValue.h"

#include "PluginHost.h"
#include "sys/FormatSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

struct Block {
  std::array<std::int32_t, 64> words{};
  Block(std::int32_t w0, int k, std::int32_t wk, std::int32_t n) {
    words[0] = w0;
    if (k >= 0) words[k] = wk;
    words[dorra::NWordIndex] = n;
  }
};

struct ValueCase {
  const char* what;
  std::int32_t type;
  std::int32_t w0, wk, n;
  const char* text;
  bool blue;
};

// Cases that need the value unit itself: the formula's integer and floating
// details and the tables. The window's behaviour is tested through SHOWPARAM.
const ValueCase kValueCases[] = {
    {"difference wraps like the counters", 0, INT32_MAX, -1, 1 << 30, "4.70", false},
    {"difference wraps the other way", 0, INT32_MIN, 1, 1 << 30, "-3.30", false},
    // Evaluated in double this rounds to the single just inside 0.419.
    {"extended precision decides near 0.419", 0, 94287949, 0, 671088640, "0.42", false},
    {"type 0 reads word 29", 0, 3, 0, 20, "0.40", true},
    {"type 2 reads word 7", 2, 3, 0, 20, "0.40", true},
    {"type 3 reads word 32", 3, 3, 0, 20, "0.40", true},
    {"type 4 reads word 35", 4, 3, 0, 20, "0.40", true},
    {"type 6 reads word 36", 6, 3, 0, 20, "0.40", true},
    {"largest quotient stays finite", 0, INT32_MIN, 0, 1, "4294967296.00", false},
    {"type 7 has no word", 7, 3, 0, 20, "-9999", false},
    {"negative type has no word", -1, 3, 0, 20, "-9999", false},
    {"type far above the table", INT32_MAX, 3, 0, 20, "-9999", false},
};

TEST(CurrentValue, ComputesFromTheBlock) {
  ProcessSettings saved;
  for (const auto& c : kValueCases) {
    SCOPED_TRACE(c.what);
    sys::Formats().DecimalSeparator = '.';
    const int k = dorra::TypeWordIndex(c.type);
    Block b(c.w0, k, c.wk, c.n);
    // A word the type must not read, to catch a wrong index.
    for (int i = 1; i < 61; ++i)
      if (i != k) b.words[i] = 1000;
    const float v = dorra::ComputeValue(b.words.data(), c.type);
    EXPECT_EQ(dorra::ValueText(v), c.text);
    EXPECT_EQ(dorra::InBlueRange(v), c.blue);
  }
}

TEST(CurrentValue, CaptionsAndWordsPerType) {
  struct Row {
    std::int32_t type;
    const char* caption;
    int word;
  };
  const Row rows[] = {
      {0, "R4C-518M", 29},    {1, "R6C-518", 16},      {2, "ЛЖ-29Н", 7},
      {3, "R8C-518", 32},     {4, "R4C-518-ТОЧ", 35}, {5, "R9C-518", 16},
      {6, nullptr, 36},       {7, nullptr, -1},        {-1, nullptr, -1},
      {INT32_MIN, nullptr, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    const char* caption = dorra::ModelCaption(r.type);
    if (r.caption)
      EXPECT_STREQ(caption, r.caption);
    else
      EXPECT_EQ(caption, nullptr);
    EXPECT_EQ(dorra::TypeWordIndex(r.type), r.word);
  }
}

TEST(CurrentValue, TextRoundsAndFormats) {
  struct Row {
    float v;
    char sep;
    const char* text;
  };
  const Row rows[] = {
      {0.125f, '.', "0.12"},           // 12.5: halves to even
      {0.375f, '.', "0.38"},
      {-0.125f, '.', "-0.12"},
      {-0.001f, '.', "0.00"},          // no sign on a value that rounds to 0
      {-0.0f, '.', "0.00"},
      {-0.005f, ',', "0,00"},          // the single lies just inside -0.005
      {-0.015f, ',', "-0,01"},
      {0.7f, ',', "0,70"},
      {12.0f, ',', "12,00"},
      {-3.3f, ',', "-3,30"},
      // Rounded to 131072.12, kept as the single 131072.125, written halves up.
      {131072.125f, '.', "131072.13"},
      {-9999.0f, ',', "-9999"},
      {-9998.99f, ',', "-9998,99"},
  };
  ProcessSettings saved;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    sys::Formats().DecimalSeparator = r.sep;
    EXPECT_EQ(dorra::ValueText(r.v), r.text);
  }
}

}  // namespace
