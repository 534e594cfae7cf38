#include "UiQueue.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "sys/HostFpuState.h"
#include "ui/Backend.h"
#include "ui/Busy.h"

struct UiQueue::Inbox {
  static constexpr int kInOrder = -1;
  struct Piece {
    std::function<void()> f;
    int view = kInOrder;  // a view's latest value, replaced by a newer one
  };
  std::mutex m;
  std::deque<Piece> pending;
  bool closed = false;
  bool scheduled = false;  // a Drain waits in the backend's queue, or for the thread to be idle
  bool waitingForFree = false;  // a Drain waits for the thread to be free (PostWhenFree)
  int running = 0;         // pieces running on the user-interface thread, nested
};

namespace {

using Inbox = std::shared_ptr<UiQueue::Inbox>;

void Drain(const Inbox& in);

// The backend keeps only this: a function made here, holding the inbox.
// This library stays loaded when a plug-in goes, so it may still run then.
void Schedule(const Inbox& in) {
  ui::CurrentBackend().Post([in] { Drain(in); });
}

// The rest of a host's call: no exception may reach the backend's loop,
// neither a C++ one nor a floating-point one, as from SHOWPARAM itself.
void RunPiece(std::function<void()>& f) {
  HostFpuState fpu;
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "SHOWPARAM: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "SHOWPARAM: unknown failure\n");
  }
}

bool OnlyValues(const UiQueue::Inbox& in) {
  return std::none_of(in.pending.begin(), in.pending.end(),
                      [](const UiQueue::Inbox::Piece& p) { return p.view == UiQueue::Inbox::kInOrder; });
}

// Leaves one Drain in the backend's queue for what is pending: at once when
// work kept in order waits (a window action), else, when only views'
// values wait, once the thread is free, so that they never keep it from
// painting what they changed. Called with the lock held; the post is made
// without it (the backend runs nothing inside it), so that the thread it
// wakes does not wait for this one to return from the system.
void ScheduleIfDue(const Inbox& in, std::unique_lock<std::mutex>& lock) {
  if (in->closed || in->pending.empty() || in->scheduled || in->running > 0) return;
  const bool inOrder = !OnlyValues(*in);
  if (inOrder) {
    in->scheduled = true;
  } else if (!in->waitingForFree) {
    in->waitingForFree = true;
  } else {
    return;
  }
  lock.unlock();
  if (inOrder)
    Schedule(in);
  else
    ui::CurrentBackend().PostWhenFree([in] { Drain(in); });
  lock.lock();
}

// While a piece runs, work that comes (into a modal loop inside it) waits
// until it has ended; then it is due. Entered and left with the lock held.
// A piece is busy code: a handler's wait covers it too.
class PieceScope {
 public:
  PieceScope(const Inbox& in, std::unique_lock<std::mutex>& lock) : in_(in), lock_(lock) {
    ++in_->running;
    lock_.unlock();
  }
  ~PieceScope() {
    lock_.lock();
    if (--in_->running > 0) return;
    ScheduleIfDue(in_, lock_);
  }
  PieceScope(const PieceScope&) = delete;
  PieceScope& operator=(const PieceScope&) = delete;

 private:
  const Inbox& in_;
  std::unique_lock<std::mutex>& lock_;
  const ui::BusyScope busy_;
};

// Drops what is pending (outside the lock) and takes nothing more.
void CloseInbox(const Inbox& in) {
  decltype(in->pending) dropped;
  const std::lock_guard<std::mutex> lock(in->m);
  in->closed = true;
  dropped.swap(in->pending);
}

// What was pending when it began, one piece at a time; what comes meanwhile
// is left to a later Drain, so that the thread's loop gets its turn in
// between. A piece the library cannot yet be kept loaded for (the host may
// unload it from inside the piece's loops) is put back and tried again from
// the thread's loop: never dropped. Once the library is going, nothing more
// runs, as after Close. Called with the lock held and nothing running.
void RunPending(const Inbox& in, std::unique_lock<std::mutex>& lock) {
  for (size_t n = in->pending.size(); n > 0 && !in->closed && !in->pending.empty(); --n) {
    UiQueue::Inbox::Piece p = std::move(in->pending.front());
    in->pending.pop_front();
    PieceScope piece(in, lock);
    switch (ui::CurrentBackend().KeepLoaded()) {
      case ui::Backend::Hold::Kept: break;
      case ui::Backend::Hold::Later: {
        const std::lock_guard<std::mutex> back(in->m);
        if (!in->closed) in->pending.push_front(std::move(p));
        return;  // the piece's end schedules the next try
      }
      case ui::Backend::Hold::Going: CloseInbox(in); return;
    }
    RunPiece(p.f);
    p.f = nullptr;  // its captures go while the plug-in surely is loaded
  }
}

// A window's handler, a modal run or a message box further up the stack
// (of this plug-in or, where the widget layer is shared, of another): the
// work waits until it has returned, so that nothing frees a window under it.
bool HandlerRunning(const Inbox& in) {
  if (!ui::Busy()) return false;
  if (!in->scheduled) {
    in->scheduled = true;
    ui::WhenIdle([in] { Drain(in); });
  }
  return true;
}

// The update of `view` that waits behind everything handed in in order, or
// pending.end().
auto WaitingUpdate(UiQueue::Inbox& in, int view) {
  for (auto it = in.pending.end(); it != in.pending.begin();) {
    --it;
    if (it->view == UiQueue::Inbox::kInOrder) break;
    if (it->view == view) return it;
  }
  return in.pending.end();
}

// Whichever Drain comes first runs what is pending; a later one finds less.
void Drain(const Inbox& in) {
  std::unique_lock<std::mutex> lock(in->m);
  in->scheduled = false;
  in->waitingForFree = false;
  // Inside a running piece: its end schedules the rest.
  if (in->running > 0 || HandlerRunning(in)) return;
  RunPending(in, lock);
}

}  // namespace

UiQueue::UiQueue() : inbox_(std::make_shared<Inbox>()) {}

bool UiQueue::OnUiThread() { return ui::CurrentBackend().OnUiThread(); }

void UiQueue::Run(std::function<void()> f) {
  const bool now = OnUiThread();
  {
    std::unique_lock<std::mutex> lock(inbox_->m);
    if (inbox_->closed) return;
    // Work of a busy user-interface thread, or of another thread, comes in
    // order after what is pending.
    if (!now || inbox_->running > 0 || ui::Busy()) {
      inbox_->pending.push_back({std::move(f)});
      if (now) HandlerRunning(inbox_);
      ScheduleIfDue(inbox_, lock);
      return;
    }
  }
  // After what is pending, before Run returns (unless it is put off).
  std::unique_lock<std::mutex> lock(inbox_->m);
  if (inbox_->closed) return;
  inbox_->pending.push_back({std::move(f)});
  RunPending(inbox_, lock);
}

// On the user-interface thread a value shows at once, unless work kept in
// order waits (a window action): then it waits behind it, as from another
// thread, and shows in the window that action leaves. It never runs that
// work itself: its caller may hold its plug-in's lock.
void UiQueue::Show(std::function<void()> f) {
  const bool now = OnUiThread();
  std::unique_lock<std::mutex> lock(inbox_->m);
  if (inbox_->closed) return;
  if (now && OnlyValues(*inbox_)) {
    lock.unlock();
    f();
    return;
  }
  inbox_->pending.push_back({std::move(f)});
  if (now) HandlerRunning(inbox_);
  ScheduleIfDue(inbox_, lock);
}

// A waiting update of the view is older than f, wherever f comes from: it
// gives way, so that the newest value is the one shown last.
void UiQueue::Show(int view, std::function<void()> f) {
  const bool now = OnUiThread();
  std::function<void()> older;  // goes outside the lock
  std::unique_lock<std::mutex> lock(inbox_->m);
  if (inbox_->closed) return;
  const auto waiting = WaitingUpdate(*inbox_, view);
  if (now && OnlyValues(*inbox_)) {
    if (waiting != inbox_->pending.end()) {
      older = std::move(waiting->f);
      inbox_->pending.erase(waiting);
    }
    lock.unlock();
    f();
    return;
  }
  if (waiting != inbox_->pending.end()) {
    waiting->f.swap(f);  // the older one goes with f, outside the lock
    return;
  }
  inbox_->pending.push_back({std::move(f), view});
  if (now) HandlerRunning(inbox_);
  ScheduleIfDue(inbox_, lock);
}

void UiQueue::CatchUp() {
  if (!OnUiThread()) return;
  std::unique_lock<std::mutex> lock(inbox_->m);
  if (inbox_->running > 0 || inbox_->pending.empty() || HandlerRunning(inbox_)) return;
  RunPending(inbox_, lock);
}

// Nothing is waited for: this runs as the library unloads, inside the
// loader's lock on Windows, where a user-interface thread that needs that
// lock could never end its piece, and at the process's end, where that
// thread is gone. A piece that runs a message loop keeps its library
// loaded until it has returned (see the native backend).
void UiQueue::Close() { CloseInbox(inbox_); }
