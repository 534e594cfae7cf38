#pragma once
// Push button and speed button. Click() is what a user's click does: it
// reaches OnClick only while the button shows and is enabled, and a button
// with a modal result then ends its form's modal run with it.
#include <string>

#include "ui/Control.h"
#include "ui/ModalResult.h"

namespace ui {

class Button : public Control {
 public:
  Button(Component* owner, std::string name, std::string caption = {});

  int GetModalResult() const { return modalResult_; }
  void SetModalResult(int r) { Update(modalResult_, r); }
  // The button Enter presses: a modal run with no driver presses it.
  bool Default() const { return default_; }
  void SetDefault(bool v) { Update(default_, v); }
  const std::string& Glyph() const { return glyph_; }
  void SetGlyph(const std::string& g);

  NotifyEvent OnClick;
  bool Click();

 private:
  int modalResult_ = mrNone;
  bool default_ = false;
  std::string glyph_;
};

class SpeedButton : public Control {
 public:
  SpeedButton(Component* owner, std::string name);

  const std::string& Glyph() const { return glyph_; }
  void SetGlyph(const std::string& g);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n);

  NotifyEvent OnClick;
  bool Click();

 private:
  std::string glyph_;
  int numGlyphs_ = 1;
};

}  // namespace ui
