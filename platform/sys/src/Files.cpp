/*
 * Creates or truncates the file, then writes all n bytes; false if either step fails.
 */
#include "sys/Files.h"

namespace sys {

bool WriteWholeFile(const std::string& path, const void* data, size_t n) {
  BinaryFile f;
  return f.Create(path) && f.Write(data, n);
}

}  // namespace sys
