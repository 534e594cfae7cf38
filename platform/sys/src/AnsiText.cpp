/*
 * Converts between UTF-8 and code page 1251 through the text library, and reads or writes whole
 * files in that encoding. Saving goes through WriteWholeFile, so it shares the file layer's path
 * mapping and failure handling.
 */
#include "sys/AnsiText.h"

#include <fstream>
#include <sstream>

#include "sys/Files.h"
#include "text/code_page.h"

namespace sys {

std::string ToAnsi(const std::string& utf8) { return plat::Utf8ToCp1251Lossy(utf8); }

std::string FromAnsi(const std::string& ansi) { return plat::Cp1251ToUtf8(ansi); }

bool SaveAnsiText(const std::string& path, const std::string& utf8) {
  std::string bytes = ToAnsi(utf8);
  return WriteWholeFile(path, bytes.data(), bytes.size());
}

bool LoadAnsiText(const std::string& path, std::string& utf8) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  utf8 = FromAnsi(s.str());
  return true;
}

}  // namespace sys
