#pragma once
// Paths named in scenarios are UTF-8 on every system (never the ANSI code
// page on Windows).
#include <filesystem>
#include <string>

namespace plughost {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& p) {
  const std::u8string s = p.generic_u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace plughost
