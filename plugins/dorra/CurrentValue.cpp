#include "CurrentValue.h"

#include <array>
#include <cmath>

#include "DataBlock.h"
#include "sys/FormatFloat.h"

namespace dorra {
namespace {

constexpr std::array<const char*, 6> ModelCaptions = {
    "R4C-518M", "R6C-518", "ЛЖ-29Н", "R8C-518", "R4C-518-ТОЧ", "R9C-518",
};

// Types 1 and 5 read the same word; type 6 has a word but no caption.
constexpr std::array<int, 7> TypeWordIndices = {29, 16, 7, 32, 35, 16, 36};

// Round to nearest, ties to even, whatever the current rounding mode is.
long double RoundHalfEven(long double x) {
  if (std::fabs(x - std::trunc(x)) == 0.5L) return 2.0L * std::round(x / 2.0L);
  return std::round(x);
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
  const std::int32_t n = BlockInt(block, NWordIndex);
  if (n == 0) return NoValue;
  // The tool's counters wrap, so the difference wraps with them.
  const auto d = static_cast<std::int32_t>(BlockWord(block, 0) - BlockWord(block, k));
  // Extended precision first, single at the end: evaluated in double, some
  // blocks give the neighbouring single, and near the range bounds that is
  // the other colour.
  const long double v = 0.7L - static_cast<long double>(d) / (static_cast<long double>(n) / 2.0L);
  return static_cast<float>(v);
}

bool InBlueRange(float v) {
  const long double x = v;
  return x >= 0.39L && x <= 0.419L;
}

std::string ValueText(float v) {
  if (v == NoValue) return "-9999";
  // v * 100 is exact and at most about 4.3e11 in size; the whole hundredths
  // (so never a negative zero) are kept as a single, as shown.
  const auto hundredths = static_cast<long long>(RoundHalfEven(static_cast<long double>(v) * 100.0L));
  const float r = static_cast<float>(static_cast<long double>(hundredths) / 100.0L);
  return sys::FormatFloat("0.00", r);
}

}  // namespace dorra
