// A progress bar paints itself at once for each position it is given, a
// status bar for each panel text (the control updates its window inside
// the message). While the backend sets a widget's state on one, such a
// paint is left undone: the window stays invalid and the message loop
// paints it once, when the thread is free. Status bars are subclassed for
// their colour already and do the same there (StatusBar.cpp).
#include "NativeBackend.h"

namespace ui::win32 {

namespace {

WNDPROC g_progressProc = nullptr;

bool PaintWaits(HWND h) {
  const Native* n = TheBackend().Find(h);
  return n != nullptr && n->setting;
}

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT && PaintWaits(h)) return 0;
  return CallWindowProcW(g_progressProc, h, msg, wp, lp);
}

}  // namespace

void DeferOwnPaints(HWND h) {
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgressProc)));
  if (g_progressProc == nullptr) g_progressProc = old;
}

}  // namespace ui::win32
