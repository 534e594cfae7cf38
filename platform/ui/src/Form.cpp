/*
 * Top-level windows: each form registers in a process-wide list that Screen searches by name, and
 * attaches to the backend as it is constructed. Bounds are the outer window, and the client area
 * is those bounds less a frame whose size the backend gives from the border style and menu.
 * Showing places the form on the desktop once, gives it the next z-order and fires OnShow. Close
 * runs OnCloseQuery and then OnClose, and then either hides the form or, while it is modal, leaves
 * a result for ShowModal to return after it hides the form.
 */
#include "ui/Form.h"

#include <algorithm>

#include "ui/Backend.h"
#include "ui/Busy.h"
#include "ui/Menu.h"
#include "ui/Screen.h"

namespace ui {

namespace {

// Never destroyed, as the backend: forms may be freed during process exit.
std::vector<Form*>& LiveForms() {
  static auto* forms = new std::vector<Form*>;
  return *forms;
}

int& TopZOrder() {
  static int z = 0;
  return z;
}

}  // namespace

namespace Screen {
const std::vector<Form*>& Forms() { return LiveForms(); }
Form* FindForm(const std::string& name) {
  for (Form* f : LiveForms())
    if (f->Name() == name) return f;
  return nullptr;
}
}  // namespace Screen

Form::Form(std::string name) : Control(nullptr, std::move(name)) {
  Control::SetVisible(false);  // before the backend sees it: nothing to tell
  LiveForms().push_back(this);
  // No owner's list to wait for: the children made by a derived form's
  // constructor need their window.
  Attach();
  SetBounds(0, 0, 320, 240);
}

Form::~Form() {
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

Size Form::FrameSize() const { return CurrentBackend().WindowSize({}, {borderStyle_, menu_ != nullptr}); }

int Form::FrameWidth() const { return FrameSize().Width; }

int Form::FrameHeight() const { return FrameSize().Height; }

Rect Form::ClientRect() const {
  Size frame = FrameSize();
  // Clamped at zero, so a form smaller than its frame has an empty client area.
  return {0, 0, std::max(0, Width() - frame.Width), std::max(0, Height() - frame.Height)};
}

void Form::SetClientSize(int width, int height) {
  Size outer = CurrentBackend().WindowSize({width, height}, {borderStyle_, menu_ != nullptr});
  SetBounds(Left(), Top(), outer.Width, outer.Height);
}

void Form::SetBorderStyle(BorderStyle s) {
  if (s == borderStyle_) return;
  // The client area keeps its size, as when the style is set at design.
  Rect client = ClientRect();
  borderStyle_ = s;
  SetClientSize(client.Width(), client.Height());
  Changed();
}

void Form::SetBorderIcons(unsigned icons) { Update(borderIcons_, icons); }

void Form::SetFormStyle(FormStyle s) { Update(formStyle_, s); }

void Form::SetMenu(MainMenu* m) {
  if (m == menu_) return;
  Rect client = ClientRect();
  menu_ = m;
  SetClientSize(client.Width(), client.Height());
  Changed();
}

void Form::PlaceOnDesktop() {
  placed_ = true;
  if (position_ == Position::Designed) return;
  Rect d = CurrentBackend().Desktop();
  // Centred on the desktop: on a 1280x1024 desktop at 0,0, a 320x240 form lands at 480,392.
  SetBounds(d.Left + (d.Width() - Width()) / 2, d.Top + (d.Height() - Height()) / 2, Width(), Height());
}

void Form::SetVisible(bool v) {
  if (v == Visible()) return;
  // Placement happens only before the first show, and later shows keep the form where it is.
  if (v && !placed_) PlaceOnDesktop();
  Control::SetVisible(v);
  if (v) {
    zOrder_ = ++TopZOrder();
    if (OnShow) OnShow(*this);
  } else if (OnHide) {
    OnHide(*this);
  }
}

void Form::BringToFront() {
  SetVisible(true);
  // Raises only if another form was shown or raised since; otherwise nothing is reported.
  if (zOrder_ != TopZOrder()) {
    zOrder_ = ++TopZOrder();
    Changed();
  }
}

bool Form::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  if (!canClose) return false;
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  if (action == CloseAction::None) return false;
  if (modal_) {
    // A result already set, for example by a button, is kept; otherwise closing counts as cancel,
    // and the form stays visible until ShowModal hides it.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  } else {
    Hide();
  }
  return true;
}

int Form::ShowModal() {
  const BusyScope busy;
  modalResult_ = mrNone;
  modal_ = true;
  SetVisible(true);
  CurrentBackend().RunModal(*this);
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  modal_ = false;
  SetVisible(false);
  return modalResult_;
}

void Form::SetModalResult(int r) { modalResult_ = r; }

}  // namespace ui
