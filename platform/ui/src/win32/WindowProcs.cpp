// Window procedures of forms, panels and charts, and what the controls
// report to the window they sit on. User input reaches the widgets only
// through their own operations (Click, Close, MouseDown, ...), guarded.
#include "NativeBackend.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"

namespace ui::win32 {

namespace {

void Click(Native& child) {
  Control* c = child.control;
  switch (child.kind) {
    case Kind::Button: Guarded([c] { static_cast<Button*>(c)->Click(); }); break;
    case Kind::SpeedButton: Guarded([c] { static_cast<SpeedButton*>(c)->Click(); }); break;
    case Kind::CheckBox: Guarded([c] { static_cast<CheckBox*>(c)->Click(); }); break;
    default: break;
  }
}

// Colours of a label, check box or memo on this window.
HBRUSH ChildColors(NativeBackend& b, HWND self, Native& child, HDC dc) {
  Native* parent = b.Find(self);
  TColor back = parent != nullptr && parent->control != nullptr ? parent->control->Color() : clBtnFace;
  if (child.kind == Kind::Memo) back = clWindow;
  if (child.kind == Kind::Label && !static_cast<Label*>(child.control)->Transparent()) back = child.control->Color();
  const COLORREF bg = NativeBackend::ColorOf(back);
  SetTextColor(dc, NativeBackend::ColorOf(child.control->Font().Color()));
  SetBkColor(dc, bg);
  return b.BrushFor(bg);
}

// A speed button with a window of its own (on a window that draws none).
void DrawSpeedButton(NativeBackend& b, const DRAWITEMSTRUCT& d) {
  Native* n = b.Find(d.hwndItem);
  if (n == nullptr || n->control == nullptr) return;
  DrawSpeedFace(b, d.hDC, d.rcItem, static_cast<SpeedButton*>(n->control)->Glyph(), (d.itemState & ODS_SELECTED) != 0,
                (d.itemState & ODS_DISABLED) == 0);
}

// What every window of ours that holds controls answers for them.
bool ParentMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  NativeBackend& b = TheBackend();
  if (b.WindowlessQuery(h, msg, wp, lp, result)) return true;
  if (b.WindowlessMouse(h, msg, lp)) {
    result = 0;
    return true;
  }
  switch (msg) {
    case WM_COMMAND: {
      if (lp == 0) {
        if (HIWORD(wp) != 0) return false;  // an accelerator: there are none
        if (MenuItem* item = b.MenuItemById(LOWORD(wp))) Guarded([item] { item->Click(); });
        result = 0;
        return true;
      }
      Native* child = b.Find(reinterpret_cast<HWND>(lp));
      if (child == nullptr || child->control == nullptr || HIWORD(wp) != BN_CLICKED) return false;
      Click(*child);
      result = 0;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      Native* child = b.Find(reinterpret_cast<HWND>(lp));
      if (child == nullptr || child->control == nullptr) return false;
      result = reinterpret_cast<LRESULT>(ChildColors(b, h, *child, reinterpret_cast<HDC>(wp)));
      return true;
    }
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (d->CtlType != ODT_BUTTON) return false;
      DrawSpeedButton(b, *d);
      result = TRUE;
      return true;
    }
    default: return false;
  }
}

// Nothing where the children cover the window.
void FillBackground(HWND h, HDC dc) {
  Native* n = TheBackend().Find(h);
  RECT rc;
  if (n == nullptr || n->control == nullptr || GetClipBox(dc, &rc) == NULLREGION) return;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, TheBackend().BrushFor(NativeBackend::ColorOf(n->control->Color())));
}

// The window's record once the controls' notifications are answered;
// nullptr when the message was answered here or the window has no widget
// (`result` then holds the answer).
Native* Own(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_NCDESTROY) TheBackend().Forget(h);
  if (ParentMessage(h, msg, wp, lp, result)) return nullptr;
  Native* n = TheBackend().Find(h);
  if (n != nullptr && n->control != nullptr) return n;
  result = DefaultProc(h, msg, wp, lp);
  return nullptr;
}

unsigned ShiftOf(WPARAM wp, bool dbl) {
  unsigned s = 0;
  if ((wp & MK_SHIFT) != 0) s |= 1;
  if ((GetKeyState(VK_MENU) & 0x8000) != 0) s |= 2;
  if ((wp & MK_CONTROL) != 0) s |= 4;
  if ((wp & MK_LBUTTON) != 0) s |= 8;
  if ((wp & MK_RBUTTON) != 0) s |= 16;
  if ((wp & MK_MBUTTON) != 0) s |= 32;
  if (dbl) s |= 64;
  return s;
}

LRESULT FormMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  Native* n = Own(h, msg, wp, lp, result);
  if (n == nullptr) return result;
  NativeBackend& b = TheBackend();
  if (msg == ModalRunsEndedMessage()) {
    EnableWindow(h, n->enabled && ModalRunsOn(h) == 0 ? TRUE : FALSE);
    return 1;
  }
  switch (msg) {
    case WM_CLOSE: {
      // The title bar's close box and the system's close: the form's close
      // query decides; the window is never destroyed here.
      auto* f = static_cast<Form*>(n->control);
      Guarded([f] { f->Close(); });
      return 0;
    }
    case WM_WINDOWPOSCHANGED: b.UserMovedForm(*n); break;
    case WM_GETMINMAXINFO: {
      // The sizes the form is given stand, also below the system's smallest
      // tracking size (a small tool window such as a one-value monitor).
      DefaultProc(h, msg, wp, lp);
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize = {1, 1};
      return 0;
    }
    case WM_ERASEBKGND: FillBackground(h, reinterpret_cast<HDC>(wp)); return 1;
    case WM_PAINT: {
      const PaintScope paint(h);
      b.PaintWindowless(h, paint.Dc(), paint.Area());
      return 0;
    }
    case DM_GETDEFID: {
      const UINT id = b.DefaultButtonId(*n);
      return id != 0 ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    default: break;
  }
  return DefaultProc(h, msg, wp, lp);
}

LRESULT PanelMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  Native* n = Own(h, msg, wp, lp, result);
  if (n == nullptr) return result;
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      const PaintScope paint(h);
      HDC dc = paint.Dc();
      RECT rc;
      if (GetClipBox(dc, &rc) == NULLREGION) return 0;  // wholly covered by its children
      FillBackground(h, dc);
      GetClientRect(h, &rc);
      if (auto* p = dynamic_cast<Panel*>(n->control); p != nullptr && p->BevelOuter() != Bevel::None)
        DrawEdge(dc, &rc, p->BevelOuter() == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
      if (!n->text.empty()) {
        SelectObject(dc, n->font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, NativeBackend::ColorOf(n->control->Font().Color()));
        DrawTextW(dc, n->text.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
      TheBackend().PaintWindowless(h, dc, paint.Area());
      return 0;
    }
    default: break;
  }
  return DefaultProc(h, msg, wp, lp);
}

LRESULT ChartMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  Native* n = Own(h, msg, wp, lp, result);
  if (n == nullptr) return result;
  NativeBackend& b = TheBackend();
  auto* chart = static_cast<Chart*>(n->control);
  const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  switch (msg) {
    case WM_ERASEBKGND: return 1;  // the back buffer covers everything: no flicker
    case WM_PAINT: {
      n->invalid = false;
      const PaintScope paint(h);
      b.PaintChart(*n, paint.Dc());
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const MouseButton button = msg == WM_RBUTTONDOWN   ? MouseButton::Right
                                 : msg == WM_MBUTTONDOWN ? MouseButton::Middle
                                                         : MouseButton::Left;
      const unsigned shift = ShiftOf(wp, msg == WM_LBUTTONDBLCLK);
      Guarded([=] { chart->MouseDown(button, shift, x, y); });
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const MouseButton button = msg == WM_RBUTTONUP   ? MouseButton::Right
                                 : msg == WM_MBUTTONUP ? MouseButton::Middle
                                                       : MouseButton::Left;
      const unsigned shift = ShiftOf(wp, false);
      Guarded([=] { chart->MouseUp(button, shift, x, y); });
      return 0;
    }
    default: break;
  }
  return DefaultProc(h, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Entered(FormMessage, h, msg, wp, lp); }
LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Entered(PanelMessage, h, msg, wp, lp); }
LRESULT CALLBACK ChartProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Entered(ChartMessage, h, msg, wp, lp); }

UINT NativeBackend::DefaultButtonId(const Native& form) {
  for (auto& [c, n] : natives_) {
    if (n->kind != Kind::Button || n->control == nullptr) continue;
    auto* button = static_cast<Button*>(n->control);
    if (button->Default() && button->ParentForm() == form.control) return n->id;
  }
  return 0;
}

}  // namespace ui::win32
