#pragma once
// Where the program lives and the names derived from it.

#include <string>

namespace tessor {

// The path with its extension replaced by ".ini" (appended when it has none).
std::string IniPathFor(const std::string& program);

// The folder part of a path, ending in the path separator.
std::string FolderOf(const std::string& path);

// The file-name part of a path.
std::string FileNameOf(const std::string& path);

}  // namespace tessor
