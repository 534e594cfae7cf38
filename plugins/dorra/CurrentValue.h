// The one value the current monitor shows: computed from the host's data
// block, coloured by range and written as text. No widgets here, so the rules
// can be checked on their own.
#pragma once

#include <cstdint>
#include <string>

namespace dorra {

// What the window shows when no value can be computed.
inline constexpr float NoValue = -9999.0f;

// Word 61 of the block: the divisor N of the formula.
inline constexpr int NWordIndex = 61;

// Caption for tool types 0 to 5; nullptr for every other type (the caption
// then stays as it is).
const char* ModelCaption(std::int32_t toolType);

// Word k of the formula for tool types 0 to 6; -1 for every other type.
int TypeWordIndex(std::int32_t toolType);

// v for the host's block of 32-bit little-endian words. NoValue when word 61
// is 0 or the type has no word. The block must hold the words the type reads.
float ComputeValue(const void* block, std::int32_t toolType);

// Blue range, decided on v before it is rounded for the text.
bool InBlueRange(float v);

// "-9999" for NoValue, otherwise v rounded to hundredths (halves to even) and
// written as "0.00" in the user's notation.
std::string ValueText(float v);

}  // namespace dorra
