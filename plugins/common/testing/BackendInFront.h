#pragma once
// A backend a test puts in front of the one in use: installed as it is made,
// the one before back at its end; whatever it does not do itself goes on to
// that one.
#include <functional>
#include <utility>

#include "ui/Backend.h"

class BackendInFront : public ui::Backend {
 public:
  BackendInFront() : next_(*ui::SetBackend(this)) {}
  ~BackendInFront() override { ui::SetBackend(&next_); }
  BackendInFront(const BackendInFront&) = delete;
  BackendInFront& operator=(const BackendInFront&) = delete;

  void Attached(ui::Component& c) override { next_.Attached(c); }
  void Changed(ui::Component& c) override { next_.Changed(c); }
  void Detached(ui::Component& c) override { next_.Detached(c); }
  void Invalidate(ui::Control& c) override { next_.Invalidate(c); }
  void RunModal(ui::Form& f) override { next_.RunModal(f); }
  int Message(const ui::MessageRequest& r) override { return next_.Message(r); }
  ui::Rect Desktop() const override { return next_.Desktop(); }
  ui::Size WindowSize(ui::Size client, const ui::FrameStyle& frame) const override {
    return next_.WindowSize(client, frame);
  }
  void Post(std::function<void()> f) override { next_.Post(std::move(f)); }
  void PostWhenFree(std::function<void()> f) override { next_.PostWhenFree(std::move(f)); }
  bool OnUiThread() const override { return next_.OnUiThread(); }
  Hold KeepLoaded() override { return next_.KeepLoaded(); }
  void Idle() override { next_.Idle(); }

 protected:
  ui::Backend& next_;
};
