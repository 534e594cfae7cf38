/*
 * Status bar that docks at the bottom of its parent and holds text panels with widths; a change of
 * panel text is reported only when the text differs.
 */
#include "ui/StatusBar.h"

namespace ui {

StatusBar::StatusBar(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 100, 19);
  SetAlign(Align::Bottom);
}

int StatusBar::AddPanel(int width, const std::string& text) {
  panels_.push_back({text, width});
  Changed();
  return static_cast<int>(panels_.size()) - 1;
}

bool StatusBar::SetPanelText(size_t i, const std::string& text) {
  if (i >= panels_.size()) return false;
  if (panels_[i].Text != text) {
    panels_[i].Text = text;
    Changed();
  }
  return true;
}

}  // namespace ui
