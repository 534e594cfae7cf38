#include <cstdio>
#include <map>
#include <memory>

#include "ui/Backend.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/headless/Driver.h"
#include "Announce.h"

namespace ui {

namespace {

class HeadlessBackend : public Backend {
 public:
  void Detached(Component& c) override { canvases_.erase(&c); }

  void Paint(Control& c) override {
    Canvas& canvas = CanvasFor(c);
    canvas.Clear();
    c.PaintTo(canvas);
  }

  Canvas& CanvasFor(Control& c) override { return Recording(c); }

  RecordingCanvas& Recording(Control& c) {
    auto& slot = canvases_[&c];
    if (!slot) slot = std::make_unique<RecordingCanvas>();
    return *slot;
  }

  void RunModal(Form& form) override {
    if (driver_ != nullptr)
      driver_->RunModal(form);
    else
      headless::AcceptModal(form);
    if (form.GetModalResult() == mrNone) form.Close();
  }

  int Message(const MessageRequest& r) override {
    if (driver_ != nullptr) return driver_->Message(r);
    std::fprintf(stderr, "%s%s%s\n", r.Caption.c_str(), r.Caption.empty() ? "" : ": ", r.Text.c_str());
    return r.Buttons.empty() ? mrOk : r.Buttons.front();
  }

  Rect Desktop() const override { return {0, 0, 1280, 1024}; }

  headless::DialogDriver* driver_ = nullptr;

 private:
  std::map<const Component*, std::unique_ptr<RecordingCanvas>> canvases_;
};

// Never destroyed: a plug-in that is still loaded when the process ends
// frees its window after the static objects of this library are gone.
HeadlessBackend& Headless() {
  static auto* b = new HeadlessBackend;
  // A plain flag: the host may reach back into the backend while it is
  // being offered the session.
  static bool announced = false;
  if (!announced) {
    announced = true;
    headless::AnnounceSession();
  }
  return *b;
}

// Offered when the module loads, before any widget exists, so that the host
// answers the dialogs of a plug-in's own start.
[[maybe_unused]] const bool kAnnouncedAtLoad = (Headless(), true);

Backend* g_backend = nullptr;

Button* FindDefaultButton(const Component& c) {
  for (const auto& child : c.Components()) {
    if (auto* b = dynamic_cast<Button*>(child.get()); b != nullptr && (b->Default() || b->GetModalResult() == mrOk))
      return b;
    if (Button* inner = FindDefaultButton(*child)) return inner;
  }
  return nullptr;
}

}  // namespace

Backend& CurrentBackend() { return g_backend != nullptr ? *g_backend : Headless(); }
void SetBackend(Backend* b) { g_backend = b; }

namespace headless {

void SetDialogDriver(DialogDriver* d) { Headless().driver_ = d; }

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

const RecordingCanvas& CanvasOf(Control& c) { return Headless().Recording(c); }

}  // namespace headless

}  // namespace ui
