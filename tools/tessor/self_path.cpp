#include "self_path.h"

#include <filesystem>
#include <system_error>

namespace tessor {

namespace {

// On Windows the separator is "\"; here it is "/", so the program folder
// ends in "/" and the registry value names read "/opt/host/plugin.dll".
constexpr char kSeparator = '/';

}  // namespace

std::string ProgramPath(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  const auto guessed = std::filesystem::absolute(argv0 ? argv0 : "", ec);
  return ec ? std::string(argv0 ? argv0 : "") : guessed.string();
}

std::string IniPathFor(const std::string& program) {
  const std::size_t at = program.find_last_of(std::string(".") + kSeparator);
  if (at == std::string::npos || program[at] != '.') return program + ".ini";
  return program.substr(0, at) + ".ini";
}

std::string FolderOf(const std::string& path) {
  const std::size_t at = path.rfind(kSeparator);
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t at = path.rfind(kSeparator);
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace tessor
