// Its own file: only the programs that ask for their command line import
// shell32 for it, not every DLL that converts text.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "text/utf16.h"

namespace plat {

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> args;
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide == nullptr) return args;
  for (int i = 0; i < n; ++i) args.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace plat
