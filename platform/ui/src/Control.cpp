/*
 * Base for visual controls: it keeps bounds, visibility, enablement, caption and font, reports
 * each real change to the backend, and lays out its aligned children. Changing the bounds,
 * alignment or visibility of an aligned child makes its parent Realign. Realign stacks Top,
 * Bottom, Left and Right children inward and gives Client children the rectangle that is left;
 * inRealign_ stops the SetBounds calls Realign makes from re-entering it.
 */
#include "ui/Control.h"

#include "ui/Backend.h"
#include "ui/Form.h"

namespace ui {

Control::Control(Component* owner, std::string name) : Component(owner, std::move(name)) {
  // Any font change counts as a change of this control.
  font_.OnChange([this] { Changed(); });
}

void Control::Inserted() {
  Attach();
  if (Control* p = Parent()) p->Realign();
}

Form* Control::ParentForm() {
  for (Control* c = this; c != nullptr; c = c->Parent())
    if (auto* f = dynamic_cast<Form*>(c)) return f;
  return nullptr;
}

void Control::SetBounds(int left, int top, int width, int height) {
  // Negative sizes are clamped to zero, while the position is kept as given.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  Rect r{left, top, left + width, top + height};
  if (r == bounds_) return;
  // Only a change of size, not a move, triggers Resized and so a relayout of this control's own
  // children.
  bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
  bounds_ = r;
  Changed();
  if (resized) Resized();
  if (Control* p = Parent(); p != nullptr && align_ != Align::None) p->Realign();
}

void Control::Resized() {
  Realign();
  if (OnResize) OnResize(*this);
}

void Control::SetAlign(Align a) {
  if (a == align_) return;
  align_ = a;
  if (Control* p = Parent()) p->Realign();
}

void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
  if (Control* p = Parent(); p != nullptr && align_ != Align::None) p->Realign();
}

bool Control::Showing() const {
  for (const Control* c = this; c != nullptr; c = c->Parent())
    if (!c->visible_) return false;
  return true;
}

void Control::SetEnabled(bool v) { Update(enabled_, v); }

bool Control::EnabledInTree() const {
  for (const Control* c = this; c != nullptr; c = c->Parent())
    if (!c->enabled_) return false;
  return true;
}

void Control::SetCaption(const std::string& c) { Update(caption_, c); }

void Control::SetHint(const std::string& h) { Update(hint_, h); }

void Control::SetShowHint(bool v) { Update(showHint_, v); }

void Control::SetColor(TColor c) { Update(color_, c); }

void Control::Invalidate() {
  if (Attached()) CurrentBackend().Invalidate(*this);
}

void Control::Realign() {
  if (inRealign_) return;
  inRealign_ = true;
  Rect r = ClientRect();
  // Children are placed in client coordinates with the origin at zero. Example: a 200x100 client
  // with a 20-high Top child and a 19-high Bottom child leaves a Client child at 0,20 sized
  // 200x61.
  r = {0, 0, r.Width(), r.Height()};
  auto each = [&](Align which, auto place) {
    for (const auto& comp : Components()) {
      auto* c = dynamic_cast<Control*>(comp.get());
      if (c != nullptr && c->visible_ && c->align_ == which) place(*c);
    }
  };
  each(Align::Top, [&](Control& c) {
    c.SetBounds(r.Left, r.Top, r.Width(), c.Height());
    r.Top += c.Height();
  });
  each(Align::Bottom, [&](Control& c) {
    c.SetBounds(r.Left, r.Bottom - c.Height(), r.Width(), c.Height());
    r.Bottom -= c.Height();
  });
  each(Align::Left, [&](Control& c) {
    c.SetBounds(r.Left, r.Top, c.Width(), r.Height());
    r.Left += c.Width();
  });
  each(Align::Right, [&](Control& c) {
    c.SetBounds(r.Right - c.Width(), r.Top, c.Width(), r.Height());
    r.Right -= c.Width();
  });
  each(Align::Client, [&](Control& c) { c.SetBounds(r.Left, r.Top, r.Width(), r.Height()); });
  inRealign_ = false;
}

}  // namespace ui
