// The Windows registry itself: keys and REG_SZ values through the
// wide-character functions, names and data converted between UTF-8 and
// UTF-16.
#include "registry/registry.h"

#include <windows.h>

#include "text/utf16.h"

namespace plat {

namespace {

// The current user's hive is the only root that can be reached.
HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser:
      return HKEY_CURRENT_USER;
  }
  return nullptr;
}

}  // namespace

// The trimming matches the file version, so both accept leading and trailing backslashes. Checking
// the rest of the path is left to the registry functions.
bool Registry::OpenKey(RegistryRoot root, std::string_view path, bool create) {
  CloseKey();
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::wstring sub = Utf8ToWide(path);
  HKEY key = nullptr;
  // Only value queries and value writes are requested, which is all the other methods use.
  const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE;
  const LONG rc = create ? RegCreateKeyExW(RootKey(root), sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                           nullptr, &key, nullptr)
                         : RegOpenKeyExW(RootKey(root), sub.c_str(), 0, access, &key);
  if (rc != ERROR_SUCCESS) return false;
  key_ = key;
  return true;
}

bool Registry::WriteString(std::string_view name, std::string_view data) {
  if (key_ == nullptr) return false;
  const std::wstring n = Utf8ToWide(name);
  const std::wstring d = Utf8ToWide(data);
  // REG_SZ data is sized in bytes with its terminating null. For example "RUS" is 4 wide
  // characters, so 8 bytes.
  const auto bytes = static_cast<DWORD>((d.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(static_cast<HKEY>(key_), n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(d.c_str()),
                        bytes) == ERROR_SUCCESS;
}

bool Registry::ReadString(std::string_view name, std::string& data) const {
  if (key_ == nullptr) return false;
  const std::wstring n = Utf8ToWide(name);
  // The first call only asks for the size in bytes, terminator included. The buffer then gets one
  // spare character beyond that size.
  DWORD bytes = 0;
  if (RegGetValueW(static_cast<HKEY>(key_), nullptr, n.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return false;
  std::wstring d(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(d.size() * sizeof(wchar_t));
  if (RegGetValueW(static_cast<HKEY>(key_), nullptr, n.c_str(), RRF_RT_REG_SZ, nullptr, d.data(), &bytes) !=
      ERROR_SUCCESS)
    return false;
  // Cuts at the first null, dropping the terminator and the spare character.
  d.resize(wcsnlen(d.c_str(), d.size()));
  data = WideToUtf8(d);
  return true;
}

std::vector<std::string> Registry::ValueNames() const {
  std::vector<std::string> names;
  if (key_ == nullptr) return names;
  wchar_t name[16384];  // the longest value name the registry allows, and its end
  // Walks value indexes until the call fails, which includes the end of the list. length is reset
  // each round because the call overwrites it with the name's length.
  for (DWORD i = 0;; ++i) {
    DWORD length = static_cast<DWORD>(std::size(name));
    if (RegEnumValueW(static_cast<HKEY>(key_), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(WideToUtf8(std::wstring_view(name, length)));
  }
  return names;
}

void Registry::CloseKey() {
  if (key_ != nullptr) RegCloseKey(static_cast<HKEY>(key_));
  key_ = nullptr;
}

}  // namespace plat
