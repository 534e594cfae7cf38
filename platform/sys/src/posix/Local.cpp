#include "../Local.h"

#include <ctime>

namespace sys::local {

DateTime Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// No regional settings to ask here: those of the station's Windows.
FormatSettings UserFormats() { return {}; }

}  // namespace sys::local
