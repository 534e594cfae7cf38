/*
 * The host folder is PLUGIN_HOST_DIR when set and non-empty, else the executable's folder.
 * Trailing separators are trimmed and one backslash is appended, even on Linux.
 */
#include "sys/HostFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace sys {

namespace {

std::string ExecutableFolder() {
  std::string buf(4096, '\0');
  // readlink writes no terminator; one byte is held back and the string is resized to n.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return ".";
  buf.resize(static_cast<size_t>(n));
  auto slash = buf.rfind('/');
  return slash == std::string::npos ? "." : buf.substr(0, slash);
}

}  // namespace

std::string HostFolder() {
  const char* env = std::getenv("PLUGIN_HOST_DIR");
  std::string dir = env != nullptr && *env != '\0' ? env : ExecutableFolder();
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir + "\\";
}

}  // namespace sys
