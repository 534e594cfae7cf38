/*
 * Implements IniFile on the line model of ini_lines: every call reads and parses the whole file
 * anew, and lookups find names with case folding. A write first checks the names and value and
 * converts them to code page 1251. It then reloads the file, makes one edit to the parsed bytes (a
 * replaced key line, an added key or an added section) and saves through WriteFileAtomically. The
 * edit comes last because the parsed lines hold byte offsets into the unedited bytes.
 */
#include "text/ini_file.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "ini_lines.h"
#include "text/case_fold.h"
#include "text/code_page.h"

namespace plat {

namespace {

// Ini files are small; anything larger is treated as unreadable rather
// than pulled into memory.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

enum class Load { Ok, Missing, Failed };

// Missing and Failed differ because a writer may create a missing file but gives up on an
// unreadable one. The type is tested before ec, so a path that does not exist is Missing whatever
// ec holds.
Load ReadFile(const std::filesystem::path& path, std::string& bytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return Load::Missing;
  if (ec || !std::filesystem::is_regular_file(status)) return Load::Failed;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileSize) return Load::Failed;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Load::Failed;
  bytes.assign(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The file may have shrunk since its size was taken. A short read sets only eof and fail, so
  // only bad counts as failure.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return in.bad() ? Load::Failed : Load::Ok;
}

ini::Text ReadText(const std::filesystem::path& path) {
  std::string bytes;
  if (ReadFile(path, bytes) != Load::Ok) bytes.clear();
  return ini::Parse(std::move(bytes));
}

// The profile functions refuse a file they cannot write, one marked
// read-only included, and leave it as it is. The rename below would
// replace it all the same, so it is asked first: no write permission at
// all counts as read-only whoever runs, and the file must open for writing.
bool MayReplace(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) return false;
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // The mode bits are checked before the open because an open by root would succeed despite them.
  if ((status.permissions() & kWrite) == fs::perms::none) return false;
  return std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out).is_open();
}

// A reader never sees a half-written file: the new content goes to a
// temporary file beside it, which then replaces the old one.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
  if (!MayReplace(path)) return false;
  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // A failed write shows up here, before any rename, and the partial temporary is removed, so
    // the old file stays as it was.
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return false;
  }
  return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(std::string_view s) {
  // Blanks at either end would be trimmed on reading, so the section could not be found again
  // under the name that was written.
  return !s.empty() && !HasLineBreak(s) && !ini::IsBlank(s.front()) && !ini::IsBlank(s.back());
}

bool ValidKey(std::string_view s) {
  // A leading ";" reads as a comment, a leading "[" can read as a section header, and an "=" would
  // move the split between key and value.
  return !s.empty() && !HasLineBreak(s) && !ini::IsBlank(s.front()) && !ini::IsBlank(s.back()) &&
         s.front() != ';' && s.front() != '[' && s.find('=') == std::string_view::npos;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::vector<std::string> IniFile::ReadSections() const {
  const ini::Text text = ReadText(path_);
  std::vector<std::string> names;
  for (const ini::Line& line : text.lines) {
    // An empty name, as from "[]", is not listed. ReadString refuses an empty section too, so keys
    // under such a header cannot be read.
    if (line.kind != ini::Line::Kind::Section || line.name.empty()) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || SameText(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (section.empty()) return keys;
  const ini::Text text = ReadText(path_);
  const std::size_t header = ini::FindSection(text, section);
  if (header == ini::npos) return keys;
  const std::size_t end = ini::SectionEnd(text, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const ini::Line& line = text.lines[i];
    if (line.kind != ini::Line::Kind::Key) continue;
    bool seen = false;
    for (const std::string& k : keys) seen = seen || SameText(k, line.name);
    if (!seen) keys.push_back(line.name);
  }
  return keys;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  if (section.empty() || key.empty()) return std::string(def);
  const ini::Text text = ReadText(path_);
  const std::size_t header = ini::FindSection(text, section);
  if (header == ini::npos) return std::string(def);
  const std::size_t at = ini::FindKey(text, header, key);
  if (at == ini::npos) return std::string(def);
  // Values are stored trimmed but still quoted; "\"  quoted  \"" gives "  quoted  ", with the
  // inner blanks kept.
  return std::string(Unquote(text.lines[at].value));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  int value = 0;
  return ParseIniInteger(ReadString(section, key, ""), value) ? value : def;
}

bool IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) {
  if (!ValidSection(section) || !ValidKey(key) || HasLineBreak(value)) return false;
  const auto ansiSection = Utf8ToCp1251(section);
  const auto ansiKey = Utf8ToCp1251(key);
  const auto ansiValue = Utf8ToCp1251(value);
  if (!ansiSection || !ansiKey || !ansiValue) return false;

  std::string bytes;
  // A missing file reads as empty bytes, which parse to no lines with CR LF breaks, so the
  // new-section path below creates the file.
  if (ReadFile(path_, bytes) == Load::Failed) return false;
  ini::Text text = ini::Parse(std::move(bytes));
  std::string& out = text.bytes;
  const std::string& eol = text.eol;

  const std::size_t header = ini::FindSection(text, section);
  if (header == ini::npos) {
    // For "x=1" without a break, a break ends that line and a blank line follows, then
    // "[work]\r\nF20=8192\r\n". An empty file gets neither break.
    if (!text.endsWithBreak) out += eol;
    if (!out.empty()) out += eol;
    out += "[" + *ansiSection + "]" + eol + *ansiKey + "=" + *ansiValue + eol;
    return WriteFileAtomically(path_, out);
  }
  const std::size_t at = ini::FindKey(text, header, key);
  if (at != ini::npos) {
    // The key keeps the spelling it has in the file.
    const ini::Line& line = text.lines[at];
    // The name was decoded from 1251 bytes, so it converts back to the file's own bytes.
    const auto oldKey = Utf8ToCp1251Lossy(line.name);
    // Only begin..end is replaced, so the line break stays but the old blanks go: "  f20 = 1 "
    // becomes "f20=3".
    out.replace(line.begin, line.end - line.begin, oldKey + "=" + *ansiValue);
    return WriteFileAtomically(path_, out);
  }
  // A new key goes after the section's last non-blank line, so that blank
  // lines before the next section stay where they are.
  std::size_t last = header;
  const std::size_t end = ini::SectionEnd(text, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const ini::Line& line = text.lines[i];
    const std::string_view content(out.data() + line.begin, line.end - line.begin);
    bool blank = true;
    // Comments and other non-blank lines count, so a trailing comment stays above the new key.
    for (char c : content) blank = blank && ini::IsBlank(c);
    if (!blank) last = i;
  }
  const ini::Line& after = text.lines[last];
  const bool lastLineOfFile = last + 1 == text.lines.size();
  std::string insert = *ansiKey + "=" + *ansiValue;
  // For the file "[work]" without a break, last is 0 and is the file's last line, so
  // "\r\nF20=5\r\n" is appended to it.
  if (lastLineOfFile && !text.endsWithBreak) {
    out.insert(after.end, eol + insert + eol);
  } else {
    // Past the line break of `after`.
    const std::size_t breakEnd = out.find('\n', after.end) + 1;
    out.insert(breakEnd, insert + eol);
  }
  return WriteFileAtomically(path_, out);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

// Takes an optional sign, an optional "$" or "0x" prefix, then one or more digits and nothing
// else. Blanks are not skipped, because ReadString has trimmed them already.
bool ParseIniInteger(std::string_view text, int& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16, ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i == text.size()) return false;
  std::uint64_t n = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    n = n * base + digit;
    // Stopping as soon as the value passes 32 bits also keeps n from overflowing on long digit
    // strings.
    if (n > 0xFFFFFFFFull) return false;
  }
  std::int64_t v = 0;
  // The sign applies after the 32-bit reinterpretation: "0xFFFFFFFF" gives -1 and "-0xFFFFFFFF"
  // gives 1.
  if (base == 16) {
    // Eight hex digits fill the 32 bits, sign bit included.
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
  } else {
    v = static_cast<std::int64_t>(n);
    // One more is allowed when negative, so "-2147483648" gives INT_MIN while "2147483648" fails.
    if (v > std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0)) return false;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace plat
