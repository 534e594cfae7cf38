#pragma once
// UTF-8 and UTF-16 for the Windows API's wide-character functions, never
// through the ANSI code page. Windows builds only.
#include <string>
#include <string_view>

namespace plat {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace plat
