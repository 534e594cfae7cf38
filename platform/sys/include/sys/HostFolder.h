#pragma once
// Where the host program lives. Paths in plug-in code are written the
// Windows way, with backslashes; the file functions map them to the native
// file system.
#include <string>

namespace sys {

// The host program's folder, ending in a backslash. On Linux it is the
// environment variable PLUGIN_HOST_DIR when set, else the executable's folder.
std::string HostFolder();

}  // namespace sys
