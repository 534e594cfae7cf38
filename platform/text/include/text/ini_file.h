#pragma once
// Ini file access with the behaviour of the Windows profile functions that
// the class library's TIniFile wraps. The file is read anew at every call
// and is ANSI text in code page 1251; every name and value crossing this
// interface is UTF-8.
//
// What callers may rely on:
// - A section starts at a line "[name]" (leading blanks allowed; the name
//   runs to the last "]" on the line, blanks around it dropped). Lines
//   before the first section belong to no section and are never reported.
// - In a section, a line "key=value" is a key; blanks around key and value
//   are dropped, and one pair of matching quotes ('' or "") around the value
//   is removed. Blank lines, lines starting with ";" and lines without "="
//   are no keys.
// - Section and key names are compared without regard to letter case.
//   A name that occurs twice is reported once, spelled as it first occurs,
//   and every lookup finds that first occurrence.
// - Writing touches only the line it changes or adds; the other bytes of
//   the file stay as they were.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& FileName() const { return path_; }

  // Section names in file order; empty when the file is missing.
  std::vector<std::string> ReadSections() const;
  // Key names of the section in file order; empty when it is missing.
  std::vector<std::string> ReadSection(std::string_view section) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Decimal, or hexadecimal with the prefix "$" or "0x"/"0X", optionally
  // signed; anything else (also a missing key) gives `def`.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;

  // Replaces the value of the key or adds the key (and the section, and the
  // file) as needed. False when the file cannot be read or written (a file
  // without any write permission counts as read-only), or when
  // the names or the value cannot be kept in an ini line (line breaks,
  // a key with "=" or starting with ";" or "[", characters outside code
  // page 1251); the file is then left as it was.
  [[nodiscard]] bool WriteString(std::string_view section, std::string_view key,
                                 std::string_view value);
  [[nodiscard]] bool WriteInteger(std::string_view section, std::string_view key,
                                  int value);

 private:
  std::filesystem::path path_;
};

// The integer rule of ReadInteger, for callers that hold the text already.
bool ParseIniInteger(std::string_view text, int& value);

}  // namespace plat
