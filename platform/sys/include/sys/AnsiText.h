#pragma once
// Text files and bytes in the ANSI code page 1251, as the Windows side keeps
// them. Texts in the code are UTF-8; characters without a 1251 byte become
// '?', as Windows writes them.
#include <string>

namespace sys {

std::string ToAnsi(const std::string& utf8);
std::string FromAnsi(const std::string& ansi);

// Writes the text as 1251 bytes, replacing the file; false on failure.
bool SaveAnsiText(const std::string& path, const std::string& utf8);
// Reads a 1251 file into UTF-8; false when it cannot be read.
bool LoadAnsiText(const std::string& path, std::string& utf8);

}  // namespace sys
