#pragma once
// What differs by system: the program's own path and separator, its
// arguments, file paths from UTF-8 text, and console output.
#include <filesystem>
#include <string>
#include <vector>

namespace tessor {

#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
// Here the program folder ends in "/" and the registry value names read
// "/opt/host/plugin.dll".
inline constexpr char kPathSeparator = '/';
#endif

// Full path of the running program (`argv0` only when the system cannot
// tell it).
std::string ProgramPath(const char* argv0);

// The command line as UTF-8 (on Windows from its UTF-16 form).
std::vector<std::string> Arguments(int argc, char** argv);

std::filesystem::path FilePath(const std::string& utf8);

// One line on standard output, shown right by the console (on Windows in
// its own characters; redirected, in the console's code page).
void WriteLine(const std::string& utf8);

}  // namespace tessor
