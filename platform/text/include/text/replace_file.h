#pragma once
// The profile functions' rule for replacing a file with a new one: a file
// they cannot write, one marked read-only included, is left as it is. A
// writer that puts a temporary file in its place would replace it all the
// same, so it asks first.
#include <filesystem>

namespace plat {

// True for a missing file and for one that opens for writing. A file
// without any write permission counts as read-only whoever runs, root
// included.
bool MayReplace(const std::filesystem::path& path);

}  // namespace plat
