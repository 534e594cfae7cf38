// The status bar control paints itself in the system's colours whatever
// colour it is given (wine's, for one): its panels are painted here, in
// the widget's colour, with the control's own parts, texts and font.
#include "NativeBackend.h"

#include <commctrl.h>

#include <string>

namespace ui::win32 {

namespace {

void PaintStatus(HWND h, HDC dc, Native& n) {
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, TheBackend().BrushFor(NativeBackend::ColorOf(n.control->Color())));
  SelectObject(dc, n.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, NativeBackend::ColorOf(n.control->Font().Color()));
  const auto parts = static_cast<int>(SendMessageW(h, SB_GETPARTS, 0, 0));
  for (int i = 0; i < parts; ++i) {
    RECT r;
    SendMessageW(h, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    const auto length = LOWORD(SendMessageW(h, SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0));
    std::wstring text(length + 1u, L'\0');
    SendMessageW(h, SB_GETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    RECT t{r.left + 2, r.top, r.right - 1, r.bottom};
    DrawTextW(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

WNDPROC g_statusProc = nullptr;  // the status bar class's own

LRESULT StatusMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC base = msg == WM_NCDESTROY ? Unsubclass(h) : g_statusProc;
  if (msg == WM_NCDESTROY) TheBackend().Forget(h);
  Native* n = TheBackend().Find(h);
  if (n != nullptr && n->control != nullptr) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_PAINT && n->setting) return 0;  // DeferredPaints.cpp
    if (msg == WM_PAINT) {
      const PaintScope paint(h);
      PaintStatus(h, paint.Dc(), *n);
      return 0;
    }
  }
  return CallWindowProcW(base, h, msg, wp, lp);
}

LRESULT CALLBACK StatusProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Entered(StatusMessage, h, msg, wp, lp); }

}  // namespace

void PaintStatusBarOurselves(HWND h) {
  const WNDPROC base = Subclass(h, StatusProc);
  if (g_statusProc == nullptr) g_statusProc = base;
}

}  // namespace ui::win32
