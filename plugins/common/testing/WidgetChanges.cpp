/*
 * Passes every backend call on, and logs each new watched state of one form.
 */
#include "WidgetChanges.h"

#include "ui/Form.h"

void WidgetChanges::Changed(ui::Component& c) {
  // Forwarding comes first, so the control already holds its new state when Note reads it.
  next_.Changed(c);
  Note(c);
}

void WidgetChanges::Invalidate(ui::Control& c) {
  next_.Invalidate(c);
  Note(c);
}

// Only the address of a component being freed may be used.
void WidgetChanges::Detached(ui::Component& c) {
  if (&c == window_) {
    log_.push_back("closed");
    window_ = nullptr;
    // Clearing last_ lets a new window's first state be logged even when it equals the old one.
    last_.clear();
  }
  next_.Detached(c);
}

void WidgetChanges::Note(ui::Component& c) {
  auto* control = dynamic_cast<ui::Control*>(&c);
  ui::Form* form = control != nullptr ? control->ParentForm() : nullptr;
  if (form == nullptr || form->Name() != form_) return;
  window_ = form;
  const std::string shown = watch_(*control);
  if (shown.empty() || shown == last_) return;
  last_ = shown;
  log_.push_back(shown);
}
