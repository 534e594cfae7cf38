/*
 * Derives names from the program path by text alone, splitting at the last kPathSeparator; the
 * file system is never asked.
 */
#include "self_path.h"

#include "program.h"

namespace tessor {

std::string IniPathFor(const std::string& program) {
  // The last dot and the last separator are searched for together, so a dot in a folder name is
  // not taken for an extension. "/a.b/tool" gives "/a.b/tool.ini", and "Tessor.exe" gives
  // "Tessor.ini".
  const std::size_t at = program.find_last_of(std::string(".") + kPathSeparator);
  if (at == std::string::npos || program[at] != '.') return program + ".ini";
  return program.substr(0, at) + ".ini";
}

std::string FolderOf(const std::string& path) {
  const std::size_t at = path.rfind(kPathSeparator);
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t at = path.rfind(kPathSeparator);
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace tessor
