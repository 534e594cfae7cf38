#pragma once
// Main menu and its items. Items own their sub-items; a click reaches
// OnClick only when the item and every parent item are enabled and visible.
#include <string>

#include "ui/Component.h"

namespace ui {

class MenuItem : public Component {
 public:
  MenuItem(Component* owner, std::string name, std::string caption = {});

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // A picture's name; the headless backend only keeps it.
  const std::string& Bitmap() const { return bitmap_; }
  void SetBitmap(const std::string& b);

  NotifyEvent OnClick;
  // What a user's click does; false when the item could not be clicked.
  bool Click();

 protected:
  void Inserted() override { Attach(); }

 private:
  std::string caption_;
  std::string bitmap_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
};

// Shown by the form whose menu it is (Form::SetMenu).
class MainMenu : public Component {
 public:
  MainMenu(Component* owner, std::string name) : Component(owner, std::move(name)) {}
  MenuItem& Add(std::string name, std::string caption) { return Make<MenuItem>(std::move(name), std::move(caption)); }

 protected:
  void Inserted() override { Attach(); }
};

}  // namespace ui
