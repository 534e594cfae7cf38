/*
 * Formats and parses decimals with the separator from Formats(). FormatFloat follows a pattern's
 * '0' and '#' places, and FloatToStrFixed keeps a count of significant digits. Both round through
 * DecimalDigits, which works on the value's 17-digit decimal text. TryStrToFloat accepts only
 * digits, signs, exponent letters and one separator.
 */
#include "sys/FormatFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

#include "sys/FormatSettings.h"

namespace sys {

namespace {

// Digits of |v| split at the decimal point, rounded half away from zero to
// `decimals` places on its 17 significant decimal digits.
void DecimalDigits(double v, int decimals, std::string& intPart, std::string& fracPart) {
  char buf[64];
  // Seventeen significant digits, so 0.125 becomes 1.2500000000000000e-01 and an exact half rounds
  // up.
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(v));
  std::string mant;
  for (const char* p = buf; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mant += *p;
  int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
  // mant = d0 d1 ... d16, value = d0.d1... * 10^exp10
  int pointPos = exp10 + 1;  // digits before the decimal point
  std::string digits;        // all digits from 10^(pointPos-1) down
  // Below 1 the digits get leading zeros: 0.007 has exp10 -3 and pointPos -2, so "00" goes before
  // mant and pointPos becomes 0.
  if (pointPos <= 0) {
    digits = std::string(static_cast<size_t>(-pointPos), '0') + mant;
    pointPos = 0;
  } else {
    digits = mant;
  }
  if (static_cast<int>(digits.size()) < pointPos + decimals + 1)
    digits.append(static_cast<size_t>(pointPos + decimals + 1) - digits.size(), '0');
  int keep = pointPos + decimals;
  bool up = digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  // The carry runs left through nines. If it passes the first digit, a new leading 1 widens the
  // integer part: 99.96 to one place becomes 100.0.
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
      } else {
        ++digits[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++pointPos;
    }
  }
  intPart = digits.substr(0, static_cast<size_t>(pointPos));
  fracPart = digits.substr(static_cast<size_t>(pointPos));
  // Leading zeros are stripped, so a value under 1 leaves intPart empty for the caller to fill.
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "" : intPart.substr(nz);
}

}  // namespace

std::string FormatFloat(const std::string& pattern, double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  auto dot = pattern.find('.');
  std::string ip = pattern.substr(0, dot);
  std::string fp = dot == std::string::npos ? "" : pattern.substr(dot + 1);
  // Before the point, each '0' adds to minInt. After it, '0' and '#' both count toward maxDec, and
  // minDec ends at the last '0', so "0#" gives 1 and 2.
  int minInt = 0, minDec = 0, maxDec = 0;
  for (char c : ip)
    if (c == '0') ++minInt;
  for (char c : fp) {
    if (c == '0') minDec = maxDec + 1;
    if (c == '0' || c == '#') ++maxDec;
  }
  std::string intPart, fracPart;
  // Rounds to maxDec places, then drops trailing zeros down to minDec: 681.004 with "##0.##"
  // prints "681".
  DecimalDigits(value, maxDec, intPart, fracPart);
  while (static_cast<int>(fracPart.size()) > minDec && fracPart.back() == '0') fracPart.pop_back();
  // A value that rounds to zero loses its sign: -0.001 with "0.00" gives "0,00".
  bool allZero = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;
  while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
  std::string out = value < 0 && !allZero ? "-" : "";
  out += intPart;
  if (!fracPart.empty()) out += Formats().DecimalSeparator + fracPart;
  return out;
}

std::string FloatToStrFixed(double value, int precision, int digits) {
  if (std::isnan(value) || std::isinf(value)) return FormatFloat("0", value);
  // At or above 10^precision the %G form is used: 12345.6 at precision 4 gives "1,235E+04".
  if (std::fabs(value) >= std::pow(10.0, precision)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", precision, value);
    std::string s = buf;
    for (char& c : s)
      if (c == '.') c = Formats().DecimalSeparator;
    return s;
  }
  // Decimals are what precision leaves after the integer digits, capped by digits. For 1234.56 at
  // 4 and 1 that is 0, then padding gives "1235,0".
  int intDigits = value == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  int decimals = std::max(0, std::min(digits, precision - intDigits));
  std::string intPart, fracPart;
  DecimalDigits(value, decimals, intPart, fracPart);
  fracPart.append(static_cast<size_t>(std::max(0, digits - decimals)), '0');
  bool allZero = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = value < 0 && !allZero ? "-" : "";
  out += intPart.empty() ? "0" : intPart;
  if (!fracPart.empty()) out += Formats().DecimalSeparator + fracPart;
  return out;
}

bool TryStrToFloat(const std::string& text, double& value) {
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  std::string s = text.substr(b, e - b + 1);
  const char sep = Formats().DecimalSeparator;
  bool seenSep = false;
  // Only the first separator becomes '.' for strtod. A second separator, a '.' under another
  // separator, and letters such as x or n are rejected.
  for (char& c : s) {
    if (c == sep && !seenSep) {
      c = '.';
      seenSep = true;
    } else if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod must consume the whole trimmed text, so "1e" or "--1" fails.
  if (end == s.c_str() || *end != '\0') return false;
  value = v;
  return true;
}

}  // namespace sys
