#pragma once
// Local date and time, movable by tests.
#include <functional>
#include <string>

namespace sys {

struct DateTime {
  int Year, Month, Day, Hour, Minute, Second;
};

DateTime Now();
// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<DateTime()> clock);

// Date and time texts in the formats of FormatSettings.
std::string FormatDateTime(const std::string& format, const DateTime& t);
std::string DateToStr(const DateTime& t);
std::string TimeToStr(const DateTime& t);

}  // namespace sys
