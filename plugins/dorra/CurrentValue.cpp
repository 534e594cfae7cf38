#include "CurrentValue.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace dorra {
namespace {

constexpr std::array<const char*, 6> ModelCaptions = {
    "R4C-518M", "R6C-518", "ЛЖ-29Н", "R8C-518", "R4C-518-ТОЧ", "R9C-518",
};

// Types 1 and 5 read the same word; type 6 has a word but no caption.
constexpr std::array<int, 7> TypeWordIndices = {29, 16, 7, 32, 35, 16, 36};

std::int32_t ReadWord(const void* block, int index) {
  const auto* p = static_cast<const unsigned char*>(block) + 4 * index;
  const std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                          std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  return static_cast<std::int32_t>(u);
}

// Round to nearest, ties to even, whatever the current rounding mode is.
long double RoundHalfEven(long double x) {
  long double r = std::round(x);  // ties away from zero
  if (std::fabs(x - std::trunc(x)) == 0.5L) r = 2.0L * std::round(x / 2.0L);
  return r;
}

}  // namespace

const char* ModelCaption(std::int32_t toolType) {
  // Compared unsigned: a negative type is as unknown as one above the table.
  const auto t = static_cast<std::uint32_t>(toolType);
  return t < ModelCaptions.size() ? ModelCaptions[t] : nullptr;
}

int TypeWordIndex(std::int32_t toolType) {
  const auto t = static_cast<std::uint32_t>(toolType);
  return t < TypeWordIndices.size() ? TypeWordIndices[t] : -1;
}

float ComputeValue(const void* block, std::int32_t toolType) {
  const int k = TypeWordIndex(toolType);
  if (k < 0) return NoValue;
  const std::int32_t n = ReadWord(block, NWordIndex);
  if (n == 0) return NoValue;
  // The tool's counters wrap, so the difference wraps with them.
  const auto d = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(ReadWord(block, 0)) -
      static_cast<std::uint32_t>(ReadWord(block, k)));
  // Extended precision first, single at the end: evaluating in double gives
  // a different single near the range bounds.
  const long double v = 0.7L - static_cast<long double>(d) /
                                   (static_cast<long double>(n) / 2.0L);
  return static_cast<float>(v);
}

bool InBlueRange(float v) {
  const long double x = v;
  return x >= 0.39L && x <= 0.419L;
}

std::string ValueText(float v, std::string_view decimalSeparator) {
  if (v == NoValue) return "-9999";
  // The value is rounded to hundredths with halves to even and kept as a
  // single; that single is then written with two decimals, halves up.
  const long double hundredths = RoundHalfEven(static_cast<long double>(v) * 100.0L);
  const float r = static_cast<float>(hundredths / 100.0L);
  // r * 100 is exact in long double (24-bit mantissa times 7 bits).
  const long double shown = std::round(static_cast<long double>(r) * 100.0L);
  const long long cents = std::llabs(static_cast<long long>(shown));
  std::string text = shown < 0 ? "-" : "";
  const long long frac = cents % 100;
  text += std::to_string(cents / 100);
  text += decimalSeparator;
  text += char('0' + frac / 10);
  text += char('0' + frac % 10);
  return text;
}

}  // namespace dorra
