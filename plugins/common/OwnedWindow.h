#pragma once
// A plug-in window held in module state. The holder owns it, so a host that
// unloads the library without spClose (or ends with the library loaded)
// does not keep a window whose code is gone: the window goes with the
// library. Nothing else runs then: no close handler, nothing sent or saved.
#include <cstddef>
#include <memory>

template <class T>
class OwnedWindow {
 public:
  constexpr OwnedWindow() = default;
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;

  T* get() const { return window_.get(); }
  T* operator->() const { return window_.get(); }
  T& operator*() const { return *window_; }
  friend bool operator==(const OwnedWindow& w, std::nullptr_t) { return w.window_ == nullptr; }

  // The window, created first when there is none.
  T& Ensure() {
    if (window_ == nullptr) window_ = std::make_unique<T>();
    return *window_;
  }
  void Free() { window_.reset(); }

  // Frees the window when the scope ends, however it ends.
  class ScopedFree {
   public:
    explicit ScopedFree(OwnedWindow& w) : w_(w) {}
    ~ScopedFree() { w_.Free(); }
    ScopedFree(const ScopedFree&) = delete;
    ScopedFree& operator=(const ScopedFree&) = delete;

   private:
    OwnedWindow& w_;
  };
  [[nodiscard]] ScopedFree FreeAtScopeEnd() { return ScopedFree(*this); }

 private:
  std::unique_ptr<T> window_;
};
