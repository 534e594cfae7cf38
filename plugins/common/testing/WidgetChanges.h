#pragma once
// What a plug-in's widgets tell the screen, as a test sees it: put in front
// of the backend in use (which still does everything), it notes each new
// state of one form's watched controls, in order, and the form's end. How
// often a view changed, and with what, shows there.
#include <functional>
#include <string>
#include <vector>

#include "ui/Backend.h"

class WidgetChanges : public ui::Backend {
 public:
  // What a control of the form shows, in words; "" for one not watched.
  using Watch = std::function<std::string(ui::Control&)>;
  WidgetChanges(std::string form, Watch watch);
  ~WidgetChanges() override;  // the backend before it is back
  WidgetChanges(const WidgetChanges&) = delete;
  WidgetChanges& operator=(const WidgetChanges&) = delete;

  // Each state that differed from the one before, and "closed" where a
  // window of the form was freed.
  const std::vector<std::string>& Log() const { return log_; }

  void Attached(ui::Component& c) override { next_.Attached(c); }
  void Changed(ui::Component& c) override;
  void Detached(ui::Component& c) override;
  void Invalidate(ui::Control& c) override;
  void RunModal(ui::Form& f) override { next_.RunModal(f); }
  int Message(const ui::MessageRequest& r) override { return next_.Message(r); }
  ui::Rect Desktop() const override { return next_.Desktop(); }
  ui::Size WindowSize(ui::Size client, const ui::FrameStyle& frame) const override {
    return next_.WindowSize(client, frame);
  }
  void Post(std::function<void()> f) override { next_.Post(std::move(f)); }
  void PostWhenFree(std::function<void()> f) override { next_.PostWhenFree(std::move(f)); }
  bool OnUiThread() const override { return next_.OnUiThread(); }

 private:
  void Note(ui::Component& c);

  ui::Backend& next_;
  std::string form_;
  Watch watch_;
  const ui::Component* window_ = nullptr;  // the form's window seen last
  std::string last_;
  std::vector<std::string> log_;
};
