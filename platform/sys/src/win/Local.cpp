#include "../Local.h"

#include <windows.h>

#include <ctime>

#include "text/utf16.h"

namespace sys::local {

namespace {

std::string LocaleText(LCTYPE what) {
  wchar_t buf[128];
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buf, static_cast<int>(std::size(buf)));
  return n > 1 ? plat::WideToUtf8(std::wstring_view(buf, static_cast<size_t>(n - 1))) : std::string();
}

}  // namespace

DateTime Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &t);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The user's settings; what the locale does not give (or a separator that
// is no single character) keeps the built-in value.
FormatSettings UserFormats() {
  FormatSettings f;
  const std::string decimal = LocaleText(LOCALE_SDECIMAL);
  if (decimal.size() == 1) f.DecimalSeparator = decimal[0];
  if (std::string date = LocaleText(LOCALE_SSHORTDATE); !date.empty()) f.ShortDateFormat = date;
  if (std::string time = LocaleText(LOCALE_STIMEFORMAT); !time.empty()) f.LongTimeFormat = time;
  return f;
}

}  // namespace sys::local
