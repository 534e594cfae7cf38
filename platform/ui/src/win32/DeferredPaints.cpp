// A progress bar paints itself at once for each position it is given, a
// status bar for each panel text (the control updates its window inside
// the message). While the backend sets a widget's state on one, such a
// paint is left undone: the window stays invalid and the message loop
// paints it once, when the thread is free. Status bars are subclassed for
// their colour already and do the same there (StatusBar.cpp).
#include "NativeBackend.h"

namespace ui::win32 {

namespace {

WNDPROC g_progressProc = nullptr;  // the progress bar class's own

LRESULT ProgressMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC base = msg == WM_NCDESTROY ? Unsubclass(h) : g_progressProc;
  if (msg == WM_PAINT) {
    const Native* n = TheBackend().Find(h);
    if (n != nullptr && n->setting) return 0;
  }
  return CallWindowProcW(base, h, msg, wp, lp);
}

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Entered(ProgressMessage, h, msg, wp, lp); }

}  // namespace

void DeferOwnPaints(HWND h) {
  const WNDPROC base = Subclass(h, ProgressProc);
  if (g_progressProc == nullptr) g_progressProc = base;
}

}  // namespace ui::win32
