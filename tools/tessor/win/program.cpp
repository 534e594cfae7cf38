/*
 * Windows versions of the tool's process helpers, which keep paths and arguments as UTF-8 strings;
 * WriteLine writes wide text to a console, or code-page bytes when output is redirected.
 */
#include "program.h"

#include <windows.h>

#include <cstdio>

#include "text/utf16.h"

namespace tessor {

std::string ProgramPath(const char* argv0) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // GetModuleFileNameW returns 0 on failure, and argv0 is used then, or an empty string when it
    // is null.
    if (n == 0) return argv0 ? argv0 : "";
    // A result equal to the buffer size means the path was truncated, so the buffer is doubled and
    // the call repeated.
    if (n < path.size()) {
      path.resize(n);
      return plat::WideToUtf8(path);
    }
    path.resize(path.size() * 2);
  }
}

std::vector<std::string> Arguments(int, char**) { return plat::CommandLineArguments(); }

std::filesystem::path FilePath(const std::string& utf8) { return plat::Utf8ToWide(utf8); }

void WriteLine(const std::string& utf8) {
  const std::wstring text = plat::Utf8ToWide(utf8) + L"\n";
  // Buffered C output is flushed first so that it appears before this line.
  std::fflush(stdout);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    DWORD written = 0;
    WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  // Redirected: the bytes a console would show right when typed out.
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) codePage = GetOEMCP();
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace tessor
