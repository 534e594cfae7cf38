#pragma once
// The file that stands in for the per-user registry. Its location is the
// environment variable QZ_REGISTRY_FILE when set; otherwise
// $XDG_CONFIG_HOME/borehole-station/registry.txt, or
// $HOME/.config/borehole-station/registry.txt without XDG_CONFIG_HOME.
//
// It is UTF-8 text that a person (or a test) can read:
//   ; comment lines and blank lines are ignored
//   [HKEY_CURRENT_USER\Software\Borland\Locales]
//   "/opt/host/plugin.dll"="RUS"
// Each key line names a key by its full path; the value lines after it
// belong to it. In the quoted names and data, "\\" is a backslash, "\""
// a quote and "\xHH" a control character.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::regstore {

inline constexpr char kPathVariable[] = "QZ_REGISTRY_FILE";

struct Value {
  std::string name;
  std::string data;
};

struct Key {
  std::string path;  // for example HKEY_CURRENT_USER\Software\Borland\Locales
  std::vector<Value> values;
};

struct Store {
  std::vector<Key> keys;
};

// Empty when neither the variable nor a home folder is known.
std::filesystem::path StorePath();

// nullopt for text that is not a store; `error` then tells the line.
std::optional<Store> ParseStore(std::string_view text, std::string* error = nullptr);
std::string FormatStore(const Store& store);

enum class Load { Ok, Missing, Failed };
Load LoadStore(const std::filesystem::path& path, Store& store);
bool SaveStore(const std::filesystem::path& path, const Store& store);

Key* FindKey(Store& store, std::string_view path);
// True when the key is stored or is a parent of a stored key.
bool KeyExists(const Store& store, std::string_view path);
Value* FindValue(Key& key, std::string_view name);

}  // namespace plat::regstore
