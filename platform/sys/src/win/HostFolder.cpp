/*
 * The Windows host folder is PLUGIN_HOST_DIR when set and non-empty, else the executable's folder.
 * Trailing separators are trimmed, and the result is UTF-8 ending in one backslash.
 */
#include "sys/HostFolder.h"

#include <windows.h>

#include "text/utf16.h"

namespace sys {

namespace {

std::wstring Variable(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    // A buffer that is too small makes the call return the size needed, terminator included, so
    // the string grows and retries. An unset variable returns 0 and gives an empty string.
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.resize(n);
  }
}

// The folder of the host program's executable, from the module's own path.
std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return L".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

}  // namespace

std::string HostFolder() {
  std::wstring dir = Variable(L"PLUGIN_HOST_DIR");
  if (dir.empty()) dir = ExecutableFolder();
  while (dir.size() > 1 && (dir.back() == L'/' || dir.back() == L'\\')) dir.pop_back();
  return plat::WideToUtf8(dir) + "\\";
}

}  // namespace sys
