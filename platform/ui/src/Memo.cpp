/*
 * Multi-line text control that stores a list of lines; text is split on CR, LF or CRLF and joined
 * back with CRLF after every line.
 */
#include "ui/Memo.h"

namespace ui {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // A trailing line break adds no empty line, so "a\r\n" and "a" both give one line, while "\n"
  // alone gives one empty line.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

Memo::Memo(Component* owner, std::string name) : Control(owner, std::move(name)) { SetBounds(0, 0, 185, 89); }

void Memo::SetLines(std::vector<std::string> lines) {
  if (lines == lines_) return;
  lines_ = std::move(lines);
  Changed();
}

void Memo::Add(const std::string& line) {
  lines_.push_back(line);
  Changed();
}

std::string Memo::Text() const { return JoinLines(lines_); }

void Memo::SetText(const std::string& text) { SetLines(SplitLines(text)); }

}  // namespace ui
