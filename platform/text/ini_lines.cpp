/*
 * Splits an ini file's bytes into lines, recording each line's byte range without its break and
 * classifying it as a section header, a key or anything else. Names and values are decoded from
 * code page 1251 to UTF-8. The lookups scan these lines in order and compare names with case
 * folding. A section runs from its header to the next header line, so the first match wins.
 */
#include "ini_lines.h"

#include "text/case_fold.h"
#include "text/code_page.h"

namespace plat::ini {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

void Classify(std::string_view content, Line& line) {
  const std::string_view s = Trim(content);
  if (s.empty() || s.front() == ';') return;
  if (s.front() == '[') {
    // Taking the last "]" makes "[a]b] trailing" a section named "a]b". Since the trimmed line
    // starts with "[", close is at least 1.
    const std::size_t close = s.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = Line::Kind::Section;
      line.name = Cp1251ToUtf8(Trim(s.substr(1, close - 1)));
      return;
    }
  }
  // A "[" line without "]" falls through to this test, so "[x=1" becomes the key "[x".
  const std::size_t eq = s.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = Trim(s.substr(0, eq));
  // "=orphan value" has an empty key and stays Other.
  if (key.empty()) return;
  line.kind = Line::Kind::Key;
  line.name = Cp1251ToUtf8(key);
  // The split is at the first "=", so "path=a=b" has the value "a=b".
  line.value = Cp1251ToUtf8(Trim(s.substr(eq + 1)));
}

}  // namespace

bool IsBlank(char c) {
  // 0x1A is the old end-of-file mark, which the profile functions skip too.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\x1a';
}

Text Parse(std::string bytes) {
  Text text;
  text.bytes = std::move(bytes);
  const std::string_view all = text.bytes;
  bool eolKnown = false;
  for (std::size_t pos = 0; pos < all.size();) {
    std::size_t next = all.find('\n', pos);
    const bool broken = next != std::string_view::npos;
    if (!broken) next = all.size();
    Line line;
    line.begin = pos;
    line.end = next;
    // A CR before the LF belongs to the break, not to the line.
    if (broken && line.end > line.begin && all[line.end - 1] == '\r') --line.end;
    if (broken && !eolKnown) {
      // The first broken line decides the break that writes reuse; a file without any break keeps
      // the CR LF default.
      text.eol = line.end < next ? "\r\n" : "\n";
      eolKnown = true;
    }
    Classify(all.substr(line.begin, line.end - line.begin), line);
    text.lines.push_back(std::move(line));
    pos = broken ? next + 1 : next;
    // After the loop this tells whether the last line had a break; empty bytes leave it true.
    text.endsWithBreak = broken;
  }
  return text;
}

std::size_t FindSection(const Text& text, std::string_view name) {
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const Line& line = text.lines[i];
    if (line.kind == Line::Kind::Section && SameText(line.name, name)) return i;
  }
  return npos;
}

std::size_t SectionEnd(const Text& text, std::size_t header) {
  std::size_t i = header + 1;
  while (i < text.lines.size() && text.lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

std::size_t FindKey(const Text& text, std::size_t header, std::string_view key) {
  const std::size_t end = SectionEnd(text, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line& line = text.lines[i];
    if (line.kind == Line::Kind::Key && SameText(line.name, key)) return i;
  }
  return npos;
}

}  // namespace plat::ini
