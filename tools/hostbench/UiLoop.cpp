/*
 * Owns a message-only window whose user data points back at the loop, so the static Proc can reach
 * the timer's function. The timer runs through window messages, so a plug-in's modal loop that
 * dispatches them runs it too. Turn waits once and then drains the queue, adding the time to the
 * figures. RunUntil and RunUntilQuiet repeat Turn and differ only in when they stop.
 */
#include "UiLoop.h"

#include <algorithm>

namespace hostbench {

namespace {

constexpr UINT_PTR kTimer = 1;

DWORD Milliseconds(Clock::duration d) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  // Clamped to 0..60000 ms, so a deadline already passed waits 0, and a long wait is split over
  // several turns.
  return static_cast<DWORD>(std::clamp<long long>(ms, 0, 60000));
}

}  // namespace

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

UiLoop::UiLoop() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"HostbenchLoop";
  RegisterClassExW(&wc);
  // A message-only window is never shown; it only receives the posted and timer messages.
  window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiLoop::~UiLoop() { DestroyWindow(window_); }

LRESULT CALLBACK UiLoop::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<UiLoop*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (msg == WM_TIMER && wp == kTimer && self != nullptr && self->tick_) {
    // Copied because tick may call StopTimer, which clears tick_ while that function is still
    // running.
    const std::function<void()> tick = self->tick_;  // it may stop the timer
    tick();
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

void UiLoop::Every(UINT ms, std::function<void()> f) {
  tick_ = std::move(f);
  SetTimer(window_, kTimer, ms, nullptr);
}

void UiLoop::StopTimer() {
  KillTimer(window_, kTimer);
  tick_ = nullptr;
}

void UiLoop::ResetFigures() {
  busy_ = waited_ = longest_ = {};
  paints_ = timers_ = others_ = {};
}

// Busy from the wake-up until the queue is empty again: one stretch,
// however many messages came meanwhile.
bool UiLoop::Turn(Clock::duration wait, const std::function<bool()>& stop) {
  const Clock::time_point before = Clock::now();
  // MWMO_INPUTAVAILABLE returns at once when messages are already queued, not only when new ones
  // arrive.
  const DWORD r = MsgWaitForMultipleObjectsEx(0, nullptr, Milliseconds(wait), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  const Clock::time_point woke = Clock::now();
  waited_ += woke - before;
  MSG m;
  while (!stop() && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    const Clock::time_point dispatched = Clock::now();
    DispatchMessageW(&m);
    // A message dispatched inside a nested loop during this dispatch adds its time to this
    // message's tally.
    Tally& t = m.message == WM_PAINT ? paints_ : m.message == WM_TIMER ? timers_ : others_;
    ++t.messages;
    t.time += Clock::now() - dispatched;
  }
  const Clock::duration stretch = Clock::now() - woke;
  busy_ += stretch;
  longest_ = std::max(longest_, stretch);
  return r != WAIT_TIMEOUT;
}

void UiLoop::RunUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  // Each wait is at most 20 ms, so done is asked at least that often when no message comes.
  const auto stop = [&] { return done() || Clock::now() >= deadline; };
  while (!stop()) Turn(std::min<Clock::duration>(deadline - Clock::now(), std::chrono::milliseconds(20)), stop);
}

bool UiLoop::RunUntilQuiet(Clock::duration quiet, Clock::time_point deadline) {
  const auto stop = [&] { return Clock::now() >= deadline; };
  while (!stop())
    if (!Turn(std::min<Clock::duration>(deadline - Clock::now(), quiet), stop) && !stop()) return true;
  return false;
}

}  // namespace hostbench
