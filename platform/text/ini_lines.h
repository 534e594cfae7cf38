#pragma once
// The line structure of an ini file's bytes, as the profile functions see it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ini {

struct Line {
  enum class Kind { Other, Section, Key };
  Kind kind = Kind::Other;
  std::string name;       // section or key name, UTF-8, blanks dropped
  std::string value;      // key value, UTF-8, blanks dropped, quotes kept
  std::size_t begin = 0;  // byte range of the line without its line break
  std::size_t end = 0;
};

struct Text {
  std::string bytes;  // the file, code page 1251
  std::vector<Line> lines;
  std::string eol = "\r\n";  // the file's own line break, CR LF when new
  bool endsWithBreak = true;
};

Text Parse(std::string bytes);

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Index of the first section line with that name, or npos.
std::size_t FindSection(const Text& text, std::string_view name);
// Index one past the last line of the section whose header is at `header`.
std::size_t SectionEnd(const Text& text, std::size_t header);
// Index of the first key with that name in the section, or npos.
std::size_t FindKey(const Text& text, std::size_t header, std::string_view key);

bool IsBlank(char c);

}  // namespace plat::ini
