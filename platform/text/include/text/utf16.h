#pragma once
// UTF-8 and UTF-16 for the Windows API's wide-character functions, never
// through the ANSI code page. Windows builds only.
#include <string>
#include <string_view>
#include <vector>

namespace plat {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// The program's command line, split as the C run-time splits it, from its
// UTF-16 form (argv would hold it in the ANSI code page).
std::vector<std::string> CommandLineArguments();

}  // namespace plat
