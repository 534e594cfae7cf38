#pragma once
// What a plug-in's widgets tell the screen, as a test sees it: put in front
// of the backend in use (which still does everything), it notes each new
// state of one form's watched controls, in order, and the form's end. How
// often a view changed, and with what, shows there.
#include <functional>
#include <string>
#include <vector>

#include "BackendInFront.h"

class WidgetChanges : public BackendInFront {
 public:
  // What a control of the form shows, in words; "" for one not watched.
  using Watch = std::function<std::string(ui::Control&)>;
  WidgetChanges(std::string form, Watch watch) : form_(std::move(form)), watch_(std::move(watch)) {}

  // Each state that differed from the one before, and "closed" where a
  // window of the form was freed.
  const std::vector<std::string>& Log() const { return log_; }

  void Changed(ui::Component& c) override;
  void Detached(ui::Component& c) override;
  void Invalidate(ui::Control& c) override;

 private:
  void Note(ui::Component& c);

  std::string form_;
  Watch watch_;
  const ui::Component* window_ = nullptr;  // the form's window seen last
  std::string last_;
  std::vector<std::string> log_;
};
