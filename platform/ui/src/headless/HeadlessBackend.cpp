// The headless backend: windows as the widgets' own state, paints on
// recording canvases when the program pumps (ProcessPending), timers on a
// clock that the program moves (AdvanceTimers), dialogs played by a driver.
// Installed as the program loads.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "sys/ThreadId.h"
#include "ui/Backend.h"
#include "ui/Busy.h"
#include "ui/Timer.h"
#include "ui/headless/Driver.h"
#include "Announce.h"

namespace ui {

namespace {

using headless::RecordingCanvas;

// The frames of the classic Windows look, fixed so that tests can count on
// them: 4-pixel sizeable borders, 3-pixel single, dialog and tool-window
// borders, a 23-pixel title bar (17 for tool windows), a 20-pixel menu bar.
Size Frame(const FrameStyle& f) {
  int border = 3, title = 23;
  switch (f.Border) {
    case BorderStyle::None: border = title = 0; break;
    case BorderStyle::Sizeable: border = 4; break;
    case BorderStyle::SizeToolWin: border = 4, title = 17; break;
    case BorderStyle::ToolWindow: title = 17; break;
    case BorderStyle::Single:
    case BorderStyle::Dialog: break;
  }
  return {2 * border, 2 * border + title + (f.Menu ? 20 : 0)};
}

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() : uiThread_(sys::CurrentThreadId()) {}

  void Attached(Component& c) override {
    if (auto* t = dynamic_cast<Timer*>(&c)) timers_.push_back({t, now_ + t->Interval()});
    Due(c);
  }
  void Changed(Component& c) override {
    // Any change of a timer starts its interval anew.
    for (Running& r : timers_)
      if (r.timer == &c) r.due = now_ + r.timer->Interval();
    Due(c);
  }
  void Detached(Component& c) override {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Running& r) { return r.timer == &c; }),
                  timers_.end());
    canvases_.erase(&c);
    due_.erase(std::remove(due_.begin(), due_.end(), &c), due_.end());
    if (painting_ != nullptr)
      for (Control*& p : *painting_)
        if (p == &c) p = nullptr;
  }
  void Invalidate(Control& c) override { Due(c); }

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

  Size WindowSize(Size client, const FrameStyle& frame) const override {
    Size f = Frame(frame);
    return {client.Width + f.Width, client.Height + f.Height};
  }

  void Post(std::function<void()> f) override {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(f));
  }
  void PostWhenFree(std::function<void()> f) override {
    std::lock_guard<std::mutex> lock(postedMutex_);
    whenFree_.push_back(std::move(f));
  }

  // The thread the program started on.
  bool OnUiThread() const override { return sys::CurrentThreadId() == uiThread_; }

  // Posted work, then the paints due, then what waited for a free thread;
  // again while that brought more.
  void ProcessPending() {
    for (;;) {
      while (std::function<void()> f = NextPosted()) f();
      Paint();
      std::deque<std::function<void()>> free;
      {
        std::lock_guard<std::mutex> lock(postedMutex_);
        free.swap(whenFree_);
      }
      if (free.empty()) return;
      for (auto& f : free) f();
    }
  }

  void Paint() {
    // Invalidated while painting: due at the next pump, as after WM_PAINT.
    std::vector<Control*> batch;
    batch.swap(due_);
    painting_ = &batch;
    for (Control* c : batch) {
      if (c == nullptr) continue;  // freed by an earlier paint
      if (!c->Showing()) {
        Due(*c);
        continue;
      }
      RecordingCanvas& canvas = Recording(*c);
      canvas.Clear();
      c->PaintTo(canvas);
    }
    painting_ = nullptr;
  }

  int AdvanceTimers(int64_t ms) {
    const int64_t target = now_ + ms;
    int fired = 0;
    for (;;) {
      // A tick comes when the loop has nothing else to do.
      ProcessPending();
      // Looked for afresh each time: a handler may free or make timers. Of
      // two due at once, the one made first.
      const Running* next = nullptr;
      for (const Running& r : timers_)
        if (r.timer->Enabled() && r.timer->Interval() > 0 && r.due <= target && (next == nullptr || r.due < next->due))
          next = &r;
      if (next == nullptr) break;
      Timer* t = next->timer;
      now_ = next->due;
      Changed(*t);  // the next interval starts now
      const BusyScope busy;
      if (t->Fire()) ++fired;
    }
    now_ = target;
    return fired;
  }

  RecordingCanvas& Recording(Control& c) {
    auto& slot = canvases_[&c];
    if (!slot) slot = std::make_unique<RecordingCanvas>();
    return *slot;
  }

  headless::DialogDriver* driver_ = nullptr;

 private:
  struct Running {
    Timer* timer;
    int64_t due;  // on the clock the program moves
  };

  // Only controls paint; everything else the backend is told of is state.
  void Due(Component& c) {
    auto* control = dynamic_cast<Control*>(&c);
    if (control != nullptr && std::find(due_.begin(), due_.end(), control) == due_.end()) due_.push_back(control);
  }

  std::function<void()> NextPosted() {
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (posted_.empty()) return {};
    std::function<void()> f = std::move(posted_.front());
    posted_.pop_front();
    return f;
  }

  sys::ThreadId uiThread_;
  std::vector<Running> timers_;  // in the order they came
  int64_t now_ = 0;
  std::map<const Component*, std::unique_ptr<RecordingCanvas>> canvases_;
  std::vector<Control*> due_;  // in the order first asked for
  std::vector<Control*>* painting_ = nullptr;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::deque<std::function<void()>> whenFree_;
};

// Never destroyed: a plug-in that is still loaded when the process ends
// frees its window after the static objects of the program are gone.
HeadlessBackend& Headless() {
  static auto* b = new HeadlessBackend;
  return *b;
}

// Linking this library is choosing this backend. Installed ahead of the
// other objects of the program or library that carries it: a plug-in that
// carries it may raise a message box while it loads. Then offered to the
// host program (see ui/headless/Session.h).
struct Installer {
  Installer() {
    SetBackend(&Headless());
    headless::AnnounceSession();
  }
};
[[maybe_unused]] const Installer kInstalled __attribute__((init_priority(101)));

}  // namespace

namespace headless {

void SetDialogDriver(DialogDriver* d) { Headless().driver_ = d; }

void ProcessPending() { Headless().ProcessPending(); }

int AdvanceTimers(int64_t ms) { return Headless().AdvanceTimers(ms); }

const RecordingCanvas& CanvasOf(Control& c) { return Headless().Recording(c); }

}  // namespace headless

}  // namespace ui
