#pragma once
// Multi-line text; Text is every line followed by CR LF.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class Memo : public Control {
 public:
  Memo(Component* owner, std::string name);
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void Add(const std::string& line);
  void Clear() { SetLines({}); }
  std::string Text() const;
  // Splits at CR LF, LF or CR; a last line without a break counts too.
  void SetText(const std::string& text);

 private:
  std::vector<std::string> lines_;
};

// Lines of a text the way the class library's string lists split it.
std::vector<std::string> SplitLines(const std::string& text);
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace ui
