// Labels and speed buttons on a form, panel or chart are graphic controls, as in
// the class library: no window of their own (each child window costs a
// paint message and a device context at every repaint). The window they sit
// on draws them in its own paint, takes the mouse for them and answers a
// reader's questions about them; a change invalidates only their rectangle.
#include <algorithm>

#include "NativeBackend.h"
#include "text/utf16.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/win32/WindowQuery.h"

#include <commctrl.h>

namespace ui::win32 {

namespace {

RECT ToRect(const Rect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

bool Inside(const Rect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// As the system's static control draws a left-aligned text: its rectangle
// filled with the background brush, the text in the font, greyed when
// disabled.
void DrawLabel(NativeBackend& b, HDC dc, const DrawnLook& look) {
  RECT r = ToRect(look.bounds);
  FillRect(dc, &r, b.BrushFor(look.back));
  SelectObject(dc, look.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.enabled ? look.ink : GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, look.text.c_str(), -1, &r, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK);
}

}  // namespace

bool NativeBackend::DrawnByParent(Kind kind, Kind parent) {
  return (kind == Kind::Label || kind == Kind::SpeedButton) &&
         (parent == Kind::Form || parent == Kind::Panel || parent == Kind::Chart);
}

void NativeBackend::SyncWindowless(Native& n) {
  if (n.host == nullptr || n.control == nullptr) return;
  Control& c = *n.control;
  DrawnLook look = n.drawn;
  look.font = FontFor(CanvasFont::Of(c.Font()));
  look.shown = c.Visible();
  look.enabled = c.Enabled();
  look.pressed = look.pressed && look.shown && look.enabled;
  Rect r = c.BoundsRect();
  if (n.kind == Kind::Label) {
    std::wstring text = plat::Utf8ToWide(c.Caption());
    // Measured only when what it measures changed.
    if (text != n.drawn.text || look.font != n.drawn.font || n.drawn.bounds.Left < 0) {
      const SIZE s = TextExtent(n.host, look.font, text);
      look.bounds = {r.Left, r.Top, r.Left + s.cx, r.Top + s.cy};
    } else {
      look.bounds = {r.Left, r.Top, r.Left + n.drawn.bounds.Width(), r.Top + n.drawn.bounds.Height()};
    }
    look.text = std::move(text);
    Native* parent = Find(n.host);
    TColor back = parent != nullptr && parent->control != nullptr ? parent->control->Color() : clBtnFace;
    if (!static_cast<Label&>(c).Transparent()) back = c.Color();
    look.back = ColorOf(back);
    look.ink = ColorOf(c.Font().Color());
  } else {
    look.bounds = r;
    look.glyph = static_cast<SpeedButton&>(c).Glyph();
  }
  if (look != n.drawn) {
    // Where it was and where it is: one request when that is one place.
    if (n.drawn.shown) {
      const RECT old = ToRect(n.drawn.bounds);
      InvalidateRect(n.host, &old, TRUE);
    }
    if (look.shown && !(n.drawn.shown && look.bounds == n.drawn.bounds)) {
      const RECT now = ToRect(look.bounds);
      InvalidateRect(n.host, &now, TRUE);
    }
    const bool moved = look.bounds != n.drawn.bounds || look.shown != n.drawn.shown;
    n.drawn = std::move(look);
    if (moved) SetRectTip(n, true);
  }
  SetRectTip(n, false);
}

// A hint of a windowless control: a rectangle tool of the form's tooltip
// window on the window that draws it. `moved`: its rectangle changed.
void NativeBackend::SetRectTip(Native& n, bool moved) {
  Control& c = *n.control;
  const std::string hint = c.ShowHint() && n.drawn.shown ? c.Hint() : std::string();
  if (!moved && plat::Utf8ToWide(hint) == n.text) return;
  Form* form = c.ParentForm();
  Native* f = form != nullptr ? Find(form) : nullptr;
  if (f == nullptr || f->hwnd == nullptr || (f->tips == nullptr && hint.empty())) return;
  if (f->tips == nullptr) {
    f->tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, f->hwnd, nullptr, module_, nullptr);
  }
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = n.host;
  ti.uId = n.id;
  ti.rect = ToRect(n.drawn.bounds);
  SendMessageW(f->tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  n.text = plat::Utf8ToWide(hint);  // the hint given to the tool
  if (n.text.empty()) return;
  ti.lpszText = n.text.data();
  SendMessageW(f->tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void NativeBackend::InvalidateDrawn(const Native& n) {
  if (n.host == nullptr || !n.drawn.shown) return;
  const RECT r = ToRect(n.drawn.bounds);
  InvalidateRect(n.host, &r, TRUE);
}

// The widget goes: its rectangle is drawn anew without it, its hint goes.
void NativeBackend::DropWindowless(Native& n) {
  if (pressing_ == n.control) {
    pressing_ = nullptr;
    // The mouse it held is let go.
    if (n.host != nullptr && GetCapture() == n.host) ReleaseCapture();
  }
  if (n.host == nullptr || !IsWindow(n.host)) return;
  InvalidateDrawn(n);
  for (auto& [c, f] : natives_) {
    if (f->kind != Kind::Form || f->tips == nullptr) continue;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = n.host;
    ti.uId = n.id;
    SendMessageW(f->tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

std::vector<Native*> NativeBackend::DrawnOn(HWND h) {
  std::vector<Native*> drawn;
  for (auto& [c, n] : natives_)
    if (n->windowless && n->host == h && n->control != nullptr) drawn.push_back(n.get());
  std::sort(drawn.begin(), drawn.end(), [](const Native* a, const Native* b) { return a->id < b->id; });
  return drawn;
}

void NativeBackend::PaintWindowless(HWND h, HDC dc, const RECT& area) {
  for (Native* n : DrawnOn(h)) {
    const RECT r = ToRect(n->drawn.bounds);
    RECT common;
    if (!n->drawn.shown || !IntersectRect(&common, &r, &area)) continue;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    if (n->kind == Kind::Label)
      DrawLabel(*this, dc, n->drawn);
    else
      DrawSpeedFace(*this, dc, r, n->drawn.glyph, n->drawn.pressed, n->drawn.enabled);
    RestoreDC(dc, saved);
  }
}

// A speed button is pressed while the left button, gone down on it, is
// held on it; it clicks when the button comes up on it.
bool NativeBackend::WindowlessMouse(HWND h, UINT msg, LPARAM lp) {
  const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  Native* held = pressing_ != nullptr ? Find(pressing_) : nullptr;
  const auto press = [this](Native& n, bool down) {
    if (n.drawn.pressed == down) return;
    n.drawn.pressed = down;
    const RECT r = ToRect(n.drawn.bounds);
    InvalidateRect(n.host, &r, FALSE);
  };
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      for (Native* n : DrawnOn(h)) {
        if (n->kind != Kind::SpeedButton || !n->drawn.shown || !n->drawn.enabled || !Inside(n->drawn.bounds, x, y))
          continue;
        pressing_ = n->control;
        press(*n, true);
        SetCapture(h);
        return true;
      }
      return false;
    case WM_MOUSEMOVE:
      if (held == nullptr || held->host != h) return false;
      press(*held, Inside(held->drawn.bounds, x, y));
      return true;
    case WM_LBUTTONUP: {
      if (held == nullptr || held->host != h) return false;
      const bool click = held->drawn.pressed;
      press(*held, false);
      pressing_ = nullptr;
      if (GetCapture() == h) ReleaseCapture();
      Control* c = held->control;
      if (click) Guarded([c] { static_cast<SpeedButton*>(c)->Click(); });
      return true;
    }
    case WM_CAPTURECHANGED:
      if (held == nullptr || held->host != h) return false;
      press(*held, false);
      pressing_ = nullptr;
      return true;
    default: return false;
  }
}

bool NativeBackend::WindowlessQuery(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != kDrawnCount && msg != kDrawnGet) return false;
  const std::vector<Native*> drawn = DrawnOn(h);
  if (msg == kDrawnCount) {
    result = static_cast<LRESULT>(drawn.size());
    return true;
  }
  auto* out = reinterpret_cast<DrawnControl*>(lp);
  result = 0;
  if (wp >= drawn.size() || out == nullptr) return true;
  const Native& n = *drawn[wp];
  out->Name = n.name.c_str();
  out->Kind = n.kind == Kind::Label ? DrawnKind::Label : DrawnKind::SpeedButton;
  out->Order = static_cast<int>(n.id);
  const Rect& r = n.drawn.bounds;
  out->Bounds[0] = r.Left;
  out->Bounds[1] = r.Top;
  out->Bounds[2] = r.Right;
  out->Bounds[3] = r.Bottom;
  out->Visible = n.drawn.shown;
  out->Enabled = n.drawn.enabled;
  out->Font = n.drawn.font;
  if (out->Text != nullptr && out->TextSize > 0) {
    const size_t count = std::min(n.drawn.text.size(), static_cast<size_t>(out->TextSize - 1));
    std::copy_n(n.drawn.text.c_str(), count, out->Text);
    out->Text[count] = L'\0';
  }
  result = 1;
  return true;
}

}  // namespace ui::win32
