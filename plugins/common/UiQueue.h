#pragma once
// Work for the user-interface thread, where a plug-in's windows live, from
// whichever thread the host calls on. Which thread calls SHOWPARAM is the
// host's choice; widgets are touched on the user-interface thread only.
//
// Work handed in runs there in the order it came, one piece after the other
// ended: a modal dialog inside one piece holds the rest back, as a host
// waiting in SHOWPARAM would. It reaches the backend as a call of this
// library's own code, so what a plug-in drops at its unload never runs.
#include <functional>
#include <memory>

class UiQueue {
 public:
  UiQueue();
  ~UiQueue() { Close(); }
  UiQueue(const UiQueue&) = delete;
  UiQueue& operator=(const UiQueue&) = delete;

  static bool OnUiThread();

  // On the user-interface thread: what is still pending runs first, then
  // f, before Run returns. From another thread, or while a piece, a
  // window's handler, a modal run or a message box is running further up
  // the user-interface thread's stack (the host calling from inside their
  // message loop): f runs later on that thread, after what was handed in
  // before it, once they have returned.
  void Run(std::function<void()> f);
  // What a data call shows: at once on the user-interface thread, else as
  // Run from another thread; also later on that thread, behind it, while
  // work kept in order (a window action) waits there, so that it shows in
  // the window that work leaves. f may run while the caller holds its
  // plug-in's lock, so it only touches widgets; and Show never runs the
  // waiting work in its call.
  void Show(std::function<void()> f);
  // The same for a value of one of the plug-in's views (numbered from 0),
  // of which only the latest counts: an update of that view that still
  // waits gives way to f, from whichever thread f comes, so that however
  // fast the data comes at most one waits per view and the newest shows
  // last. Not across other work: one that waits ahead of a window action
  // (or of a change shown with Show) still shows before it, in the window
  // it was meant for, and f after it. Values alone wait for the thread to
  // be free (Backend::PostWhenFree): what they changed is painted before
  // the next ones are shown.
  void Show(int view, std::function<void()> f);
  // On the user-interface thread, runs what is pending (not while a piece
  // or a handler is running further up the stack); elsewhere nothing.
  void CatchUp();
  // At unload: drops what is pending, waiting for nothing. Nothing handed
  // in afterwards runs.
  void Close();

  struct Inbox;  // what the backend's queue holds on to

 private:
  std::shared_ptr<Inbox> inbox_;
};
