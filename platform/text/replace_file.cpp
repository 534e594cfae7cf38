/*
 * Checks the mode bits before a real open, because an open by root ignores them. The open is for
 * update, which neither creates nor truncates, so the probe leaves the file's bytes unchanged.
 */
#include "text/replace_file.h"

#include <fstream>
#include <system_error>

namespace plat {

bool MayReplace(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) return false;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & kWrite) == fs::perms::none) return false;
  return std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out).is_open();
}

}  // namespace plat
