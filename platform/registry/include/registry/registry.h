#pragma once
// The per-user registry as the programs use it: open (or create) a key and
// write string values into it (reading them is for tests). On Windows this
// is the registry itself; elsewhere a file store stands in for it (see
// file_store.h for where it lives).
//
// Key paths use "\" between their parts, as on Windows; a leading "\" is
// allowed. Names and data are UTF-8. Key and value names are compared
// without regard to letter case, and an existing name keeps its spelling.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class RegistryRoot { CurrentUser };

class Registry {
 public:
  Registry() = default;
  ~Registry() { CloseKey(); }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Opens the key under the root; with `create` a missing key is created
  // (and exists from then on, with or without values). False when the key
  // is missing and not to be created, the path is malformed, or the store
  // cannot be read or written.
  [[nodiscard]] bool OpenKey(RegistryRoot root, std::string_view path, bool create);

  // Sets a string value of the open key. False without an open key or when
  // the store cannot be written.
  [[nodiscard]] bool WriteString(std::string_view name, std::string_view data);

  // A string value of the open key; false when there is none.
  [[nodiscard]] bool ReadString(std::string_view name, std::string& data) const;
  // The names of the open key's values.
  std::vector<std::string> ValueNames() const;

  void CloseKey();

 private:
#if defined(_WIN32)
  void* key_ = nullptr;  // the open HKEY
#else
  std::string key_;  // full path of the open key, empty when none is open
#endif
};

}  // namespace plat
