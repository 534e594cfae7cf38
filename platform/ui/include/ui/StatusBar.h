#pragma once
// Status bar with fixed-width panels, aligned to the bottom of its parent.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

struct StatusPanel {
  std::string Text;
  int Width = 50;
};

class StatusBar : public Control {
 public:
  StatusBar(Component* owner, std::string name);
  int AddPanel(int width, const std::string& text = {});
  size_t PanelCount() const { return panels_.size(); }
  const StatusPanel& Panel(size_t i) const { return panels_.at(i); }
  // False for a panel that does not exist.
  bool SetPanelText(size_t i, const std::string& text);

 private:
  std::vector<StatusPanel> panels_;
};

}  // namespace ui
