#include "sys/Files.h"

#include <unistd.h>

#include "FileRoom.h"
#include "text/replace_file.h"

namespace sys {

bool WriteWholeFile(const std::string& path, const void* data, size_t n) {
  // A file the profile functions would refuse keeps its bytes, although
  // the temporary file could take its place.
  if (!plat::MayReplace(NativePath(path))) return false;
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  BinaryFile f;
  const bool written = f.Create(temp) && f.Write(data, n);
  f.Close();
  if (written && detail::ReplaceWith(temp, path)) return true;
  RemoveFile(temp);
  return false;
}

}  // namespace sys
