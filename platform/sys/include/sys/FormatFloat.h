#pragma once
// Number texts in the user's notation.
#include <string>

namespace sys {

// Pattern of '0' (digit always shown) and '#' (digit shown when needed)
// with at most one '.', as in "0.00", "##0.##", "0.0". Decimal rounding of
// the shown digits, halves away from zero; no sign when every shown digit
// is zero. The '.' comes out as the user's decimal separator.
std::string FormatFloat(const std::string& pattern, double value);

// Fixed notation with `digits` decimals after rounding to `precision`
// significant digits; above 10^precision general notation.
std::string FloatToStrFixed(double value, int precision, int digits);

// Reads a number written with the user's decimal separator (surrounding
// blanks allowed); false when the text is not a number.
bool TryStrToFloat(const std::string& text, double& value);

}  // namespace sys
