#pragma once
// The user's regional settings the plug-ins show numbers and dates with.
// One settings point for the whole process: a host or a test sets it.
#include <string>

namespace sys {

struct FormatSettings {
  char DecimalSeparator = ',';
  std::string ShortDateFormat = "dd.MM.yyyy";  // d, dd, M, MM, yy, yyyy
  std::string LongTimeFormat = "H:mm:ss";      // H, HH, h, hh, m, mm, n, nn, s, ss
};

FormatSettings& Formats();

}  // namespace sys
