// Registry on top of the file store.
#include <optional>

#include "file_store.h"
#include "registry/registry.h"

namespace plat {

namespace {

std::string_view RootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser:
      return "HKEY_CURRENT_USER";
  }
  return {};
}

// "\Software\Borland\Locales" under the root gives
// "HKEY_CURRENT_USER\Software\Borland\Locales"; nullopt for a path with an
// empty part or a control character.
std::optional<std::string> FullPath(RegistryRoot root, std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  std::string full(RootName(root));
  if (path.empty()) return full;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    if (c == '\\' && i + 1 < path.size() && path[i + 1] == '\\') return std::nullopt;
  }
  return full + "\\" + std::string(path);
}

}  // namespace

bool Registry::OpenKey(RegistryRoot root, std::string_view path, bool create) {
  CloseKey();
  const auto full = FullPath(root, path);
  const auto file = regstore::StorePath();
  if (!full || file.empty()) return false;
  regstore::Store store;
  if (regstore::LoadStore(file, store) == regstore::Load::Failed) return false;
  if (const regstore::Key* key = regstore::FindKey(store, *full)) {
    key_ = key->path;
    return true;
  }
  if (regstore::KeyExists(store, *full) || *full == RootName(root)) {
    key_ = *full;
    return true;
  }
  if (!create) return false;
  store.keys.push_back(regstore::Key{*full, {}});
  if (!regstore::SaveStore(file, store)) return false;
  key_ = *full;
  return true;
}

bool Registry::WriteString(std::string_view name, std::string_view data) {
  if (key_.empty()) return false;
  const auto file = regstore::StorePath();
  if (file.empty()) return false;
  regstore::Store store;
  if (regstore::LoadStore(file, store) == regstore::Load::Failed) return false;
  regstore::Key* key = regstore::FindKey(store, key_);
  if (!key) {
    store.keys.push_back(regstore::Key{key_, {}});
    key = &store.keys.back();
  }
  if (regstore::Value* value = regstore::FindValue(*key, name)) {
    value->data = std::string(data);
  } else {
    key->values.push_back(regstore::Value{std::string(name), std::string(data)});
  }
  return regstore::SaveStore(file, store);
}

}  // namespace plat

namespace plat {

bool Registry::ReadString(std::string_view name, std::string& data) const {
  regstore::Store store;
  const auto file = regstore::StorePath();
  if (key_.empty() || file.empty() || regstore::LoadStore(file, store) != regstore::Load::Ok) return false;
  regstore::Key* key = regstore::FindKey(store, key_);
  const regstore::Value* value = key != nullptr ? regstore::FindValue(*key, name) : nullptr;
  if (value == nullptr) return false;
  data = value->data;
  return true;
}

std::vector<std::string> Registry::ValueNames() const {
  std::vector<std::string> names;
  regstore::Store store;
  const auto file = regstore::StorePath();
  if (key_.empty() || file.empty() || regstore::LoadStore(file, store) != regstore::Load::Ok) return names;
  if (const regstore::Key* key = regstore::FindKey(store, key_))
    for (const auto& v : key->values) names.push_back(v.name);
  return names;
}

void Registry::CloseKey() { key_.clear(); }

}  // namespace plat
