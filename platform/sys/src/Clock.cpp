/*
 * Gives the current date and time, from a test's override when one is set, otherwise from the
 * system. It also turns a DateTime into text by walking a format pattern in runs of equal letters,
 * the way the regional date and time patterns are written.
 */
#include "sys/Clock.h"

#include <cstdio>

#include "Local.h"
#include "sys/FormatSettings.h"

namespace sys {

namespace {

// Empty until SetClock installs a function; while empty, Now reads the system clock.
std::function<DateTime()>& ClockOverride() {
  static std::function<DateTime()> f;
  return f;
}

std::string Two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

}  // namespace

DateTime Now() {
  if (ClockOverride()) return ClockOverride()();
  return local::Now();
}

void SetClock(std::function<DateTime()> clock) { ClockOverride() = std::move(clock); }

std::string FormatDateTime(const std::string& format, const DateTime& t) {
  std::string out;
  bool afterHour = false;  // a lower-case m right after an hour means minutes
  for (size_t i = 0; i < format.size();) {
    char c = format[i];
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    // Quoted text is copied without its quotes, and an unclosed quote runs to the end of the
    // format.
    if (c == '\'' || c == '"') {
      size_t close = format.find(c, i + 1);
      if (close == std::string::npos) close = format.size();
      out += format.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    switch (c) {
      case 'd': out += run >= 2 ? Two(t.Day) : std::to_string(t.Day); break;
      case 'y': out += run >= 3 ? std::to_string(t.Year) : Two(t.Year % 100); break;
      case 'M': out += run >= 2 ? Two(t.Month) : std::to_string(t.Month); break;
      // After an hour the flag is set, so in "H:mm" the ':' leaves it set and "mm" means minutes;
      // in "dd.mm" it means the month.
      case 'm':
        if (afterHour)
          out += run >= 2 ? Two(t.Minute) : std::to_string(t.Minute);
        else
          out += run >= 2 ? Two(t.Month) : std::to_string(t.Month);
        break;
      case 'n': out += run >= 2 ? Two(t.Minute) : std::to_string(t.Minute); break;
      case 'h':
      case 'H': out += run >= 2 ? Two(t.Hour) : std::to_string(t.Hour); break;
      case 's': out += run >= 2 ? Two(t.Second) : std::to_string(t.Second); break;
      default: out.append(run, c); break;
    }
    // Only hour letters set the flag, and only date letters or 'm' clear it. Separators, 'n' and
    // 's' in between leave it as it is.
    if (c == 'h' || c == 'H') afterHour = true;
    else if (c == 'm' || c == 'd' || c == 'y' || c == 'M') afterHour = false;
    i += run;
  }
  return out;
}

std::string DateToStr(const DateTime& t) { return FormatDateTime(Formats().ShortDateFormat, t); }
std::string TimeToStr(const DateTime& t) { return FormatDateTime(Formats().LongTimeFormat, t); }

}  // namespace sys
