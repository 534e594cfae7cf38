#include "ui/Button.h"
#include "ui/headless/Driver.h"

namespace ui::headless {

namespace {

Button* FindDefaultButton(const Component& c) {
  for (const auto& child : c.Components()) {
    if (auto* b = dynamic_cast<Button*>(child.get()); b != nullptr && (b->Default() || b->GetModalResult() == mrOk))
      return b;
    if (Button* inner = FindDefaultButton(*child)) return inner;
  }
  return nullptr;
}

}  // namespace

void AcceptModal(Form& form) {
  if (Button* b = FindDefaultButton(form)) b->Click();
  if (form.GetModalResult() == mrNone) form.SetModalResult(mrOk);
}

void FunctionDriver::RunModal(Form& form) {
  if (Modal)
    Modal(form);
  else
    AcceptModal(form);
}

int FunctionDriver::Message(const MessageRequest& request) {
  Messages.push_back(request);
  if (Answer) return Answer(request);
  return request.Buttons.empty() ? mrOk : request.Buttons.front();
}

}  // namespace ui::headless
