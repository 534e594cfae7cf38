#include "ui/Form.h"

#include <algorithm>

#include "ui/Backend.h"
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

constexpr int kMenuBarHeight = 20;

int BorderWidth(BorderStyle s) {
  switch (s) {
    case BorderStyle::None: return 0;
    case BorderStyle::Sizeable:
    case BorderStyle::SizeToolWin: return 4;
    default: return 3;
  }
}

int TitleHeight(BorderStyle s) {
  switch (s) {
    case BorderStyle::None: return 0;
    case BorderStyle::ToolWindow:
    case BorderStyle::SizeToolWin: return 17;
    default: return 23;
  }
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
  Control::SetVisible(false);
  LiveForms().push_back(this);
  CurrentBackend().Attached(*this);
  SetBounds(0, 0, 320, 240);
}

Form::~Form() {
  auto& forms = LiveForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

int Form::FrameWidth() const { return 2 * BorderWidth(borderStyle_); }

int Form::FrameHeight() const {
  return 2 * BorderWidth(borderStyle_) + TitleHeight(borderStyle_) + (menu_ != nullptr ? kMenuBarHeight : 0);
}

Rect Form::ClientRect() const {
  return {0, 0, std::max(0, Width() - FrameWidth()), std::max(0, Height() - FrameHeight())};
}

void Form::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width + FrameWidth(), height + FrameHeight());
}

void Form::SetBorderStyle(BorderStyle s) {
  if (s == borderStyle_) return;
  // The client area keeps its size, as when the style is set at design.
  Rect client = ClientRect();
  borderStyle_ = s;
  SetClientSize(client.Width(), client.Height());
  Changed();
}

void Form::SetBorderIcons(unsigned icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  Changed();
}

void Form::SetFormStyle(FormStyle s) {
  if (s == formStyle_) return;
  formStyle_ = s;
  Changed();
}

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
  SetBounds(d.Left + (d.Width() - Width()) / 2, d.Top + (d.Height() - Height()) / 2, Width(), Height());
}

void Form::SetVisible(bool v) {
  if (v == Visible()) return;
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
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  } else {
    Hide();
  }
  return true;
}

int Form::ShowModal() {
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
