/*
 * Provides the POSIX side of program.h: the program's path, the arguments as given, paths straight
 * from UTF-8 text, and lines written to stdout.
 */
#include "program.h"

#include <cstdio>
#include <system_error>

namespace tessor {

std::string ProgramPath(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  // When /proc/self/exe cannot be read, argv0 is made absolute against the current folder. If that
  // fails too, argv0 is returned as it is, or "" when it is null.
  const auto guessed = std::filesystem::absolute(argv0 ? argv0 : "", ec);
  return ec ? std::string(argv0 ? argv0 : "") : guessed.string();
}

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::filesystem::path FilePath(const std::string& utf8) { return utf8; }

void WriteLine(const std::string& utf8) {
  std::fputs(utf8.c_str(), stdout);
  std::fputs("\n", stdout);
}

}  // namespace tessor
