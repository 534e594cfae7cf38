/*
 * Button and speed-button behaviour: a fixed default size and a click that only goes through while
 * the control is showing and enabled along its parents. A button with a modal result sets it on
 * its form after OnClick has run.
 */
#include "ui/Button.h"

#include "ui/Form.h"

namespace ui {

Button::Button(Component* owner, std::string name, std::string caption) : Control(owner, std::move(name)) {
  SetCaption(caption);
  SetBounds(0, 0, 75, 25);
}

void Button::SetGlyph(const std::string& g) { Update(glyph_, g); }

// Returns false and runs nothing when hidden or disabled. The modal result is only passed on when
// the button has a form.
bool Button::Click() {
  if (!Showing() || !EnabledInTree()) return false;
  if (OnClick) OnClick(*this);
  if (modalResult_ != mrNone)
    if (Form* f = ParentForm()) f->SetModalResult(modalResult_);
  return true;
}

SpeedButton::SpeedButton(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 23, 22);
}

void SpeedButton::SetGlyph(const std::string& g) { Update(glyph_, g); }

void SpeedButton::SetNumGlyphs(int n) { Update(numGlyphs_, n); }

bool SpeedButton::Click() {
  if (!Showing() || !EnabledInTree()) return false;
  if (OnClick) OnClick(*this);
  return true;
}

}  // namespace ui
