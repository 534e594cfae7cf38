// A window per form and control: made when the widget comes, brought up to
// the widget's state at every change.
#include "GdiCanvas.h"
#include "Grid.h"
#include "NativeBackend.h"
#include "text/utf16.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Memo.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"
#include "ui/ValueListEditor.h"
#include "ui/win32/WindowQuery.h"

#include <commctrl.h>

namespace ui::win32 {

namespace {

Kind KindOf(Control& c) {
  if (dynamic_cast<Form*>(&c) != nullptr) return Kind::Form;
  if (dynamic_cast<Label*>(&c) != nullptr) return Kind::Label;
  if (dynamic_cast<Button*>(&c) != nullptr) return Kind::Button;
  if (dynamic_cast<SpeedButton*>(&c) != nullptr) return Kind::SpeedButton;
  if (dynamic_cast<CheckBox*>(&c) != nullptr) return Kind::CheckBox;
  if (dynamic_cast<Memo*>(&c) != nullptr) return Kind::Memo;
  if (dynamic_cast<ProgressBar*>(&c) != nullptr) return Kind::ProgressBar;
  if (dynamic_cast<StatusBar*>(&c) != nullptr) return Kind::StatusBar;
  if (dynamic_cast<StringGrid*>(&c) != nullptr || dynamic_cast<ValueListEditor*>(&c) != nullptr) return Kind::Grid;
  if (dynamic_cast<Chart*>(&c) != nullptr) return Kind::Chart;
  return Kind::Panel;  // a container, or a control this backend has no picture of
}

// What a child window of each kind is made as.
void ChildClass(NativeBackend& b, Kind kind, const wchar_t*& cls, DWORD& style, DWORD& exStyle) {
  style = WS_CHILD | WS_CLIPSIBLINGS;
  exStyle = WS_EX_NOPARENTNOTIFY;
  switch (kind) {
    case Kind::Label: cls = L"STATIC"; style |= SS_LEFT; break;
    case Kind::Button: cls = L"BUTTON"; style |= BS_PUSHBUTTON | WS_TABSTOP; break;
    case Kind::SpeedButton: cls = L"BUTTON"; style |= BS_OWNERDRAW; break;
    case Kind::CheckBox: cls = L"BUTTON"; style |= BS_CHECKBOX | WS_TABSTOP; break;
    case Kind::Memo:
      cls = L"EDIT";
      style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case Kind::ProgressBar: cls = PROGRESS_CLASSW; break;
    case Kind::StatusBar: cls = STATUSCLASSNAMEW; style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER; break;
    case Kind::Grid:
      cls = b.ClassName(kind).c_str();
      style |= WS_TABSTOP | WS_CLIPCHILDREN;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case Kind::Chart:
    case Kind::Panel:
    case Kind::Form: cls = b.ClassName(kind).c_str(); style |= WS_CLIPCHILDREN; break;
  }
}

std::wstring CaptionOf(const Control& c) { return plat::Utf8ToWide(c.Caption()); }

// While the widget's state is set on a progress bar or a status bar, the
// paints it asks for itself (one for each position or panel text) wait for
// the message loop (DeferOwnPaints); SyncChild invalidates it after.
class Setting {
 public:
  explicit Setting(Native& n) : n_(n) { n_.setting = true; }
  ~Setting() { n_.setting = false; }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  Native& n_;
};

// Whether `now` differs from what was last applied (nothing applied yet
// counts as a difference); keeps `now` as applied.
template <class T>
bool Changes(std::optional<T>& applied, const T& now) {
  if (applied == now) return false;
  applied = now;
  return true;
}

}  // namespace

// A label takes the size of its text, as the class library's labels do
// (AutoSize); an empty one that of a blank.
SIZE TextExtent(HWND h, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  const std::wstring shown = text.empty() ? L" " : text;
  DrawTextW(dc, shown.c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return {r.right - r.left, r.bottom - r.top};
}

void FormStyles(BorderStyle border, unsigned icons, DWORD& style, DWORD& exStyle) {
  style = WS_CLIPCHILDREN;
  exStyle = 0;
  switch (border) {
    case BorderStyle::None: style |= WS_POPUP; break;
    case BorderStyle::Single: style |= WS_CAPTION; break;
    case BorderStyle::Sizeable: style |= WS_CAPTION | WS_THICKFRAME; break;
    case BorderStyle::Dialog:
      style |= WS_CAPTION | DS_MODALFRAME;
      exStyle |= WS_EX_DLGMODALFRAME;
      break;
    case BorderStyle::ToolWindow:
      style |= WS_CAPTION;
      exStyle |= WS_EX_TOOLWINDOW;
      break;
    case BorderStyle::SizeToolWin:
      style |= WS_CAPTION | WS_THICKFRAME;
      exStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // As CreateWindowEx adds it to framed windows; it widens the frame.
  if ((exStyle & WS_EX_DLGMODALFRAME) != 0 || (style & (WS_DLGFRAME | WS_THICKFRAME)) != 0) exStyle |= WS_EX_WINDOWEDGE;
  if (border == BorderStyle::None || (icons & biSystemMenu) == 0) return;
  style |= WS_SYSMENU;
  if (border == BorderStyle::Single || border == BorderStyle::Sizeable) {
    if ((icons & biMinimize) != 0) style |= WS_MINIMIZEBOX;
    if ((icons & biMaximize) != 0) style |= WS_MAXIMIZEBOX;
  }
}

void NativeBackend::Create(Control& c) {
  EnsureUiWindow();
  auto n = std::make_unique<Native>();
  n->control = &c;
  n->kind = KindOf(c);
  n->name = plat::Utf8ToWide(c.Name());
  HWND parent = nullptr;
  const wchar_t* cls = nullptr;
  DWORD style = 0, exStyle = 0;
  if (n->kind == Kind::Form) {
    auto& f = static_cast<Form&>(c);
    FormStyles(f.GetBorderStyle(), f.BorderIcons(), style, exStyle);
    cls = classes_[0].c_str();
    n->style = style;
    n->exStyle = exStyle;
  } else {
    Native* p = c.Parent() != nullptr ? Find(c.Parent()) : nullptr;
    if (p == nullptr || p->hwnd == nullptr) return;  // nowhere to show it
    parent = p->hwnd;
    n->id = commandIds_.Take();
    if (DrawnByParent(n->kind, p->kind)) {
      n->windowless = true;
      n->host = parent;
      Native& ref = *n;
      natives_[&c] = std::move(n);
      Sync(ref);
      return;
    }
    ChildClass(*this, n->kind, cls, style, exStyle);
  }
  if (n->kind == Kind::Grid) n->grid = std::make_unique<GridState>();
  HWND h = CreateWindowExW(exStyle, cls, L"", style, 0, 0, 0, 0, parent,
                           n->kind == Kind::Form ? nullptr : reinterpret_cast<HMENU>(static_cast<UINT_PTR>(n->id)),
                           module_, nullptr);
  if (h == nullptr) {
    commandIds_.Give(n->id);
    return;
  }
  if (n->kind == Kind::Form) KeepCommonControls();
  if (n->kind == Kind::StatusBar) PaintStatusBarOurselves(h);
  if (n->kind == Kind::ProgressBar) DeferOwnPaints(h);
  n->hwnd = h;
  SetPropW(h, kNameProperty, const_cast<wchar_t*>(n->name.c_str()));
  Native& ref = *n;
  byWindow_[h] = n.get();
  natives_[&c] = std::move(n);
  Sync(ref);
}

void NativeBackend::Sync(Native& n) {
  if (n.windowless) {
    SyncWindowless(n);
    return;
  }
  if (n.hwnd == nullptr || n.control == nullptr) return;
  if (n.kind == Kind::Form)
    SyncForm(n, static_cast<Form&>(*n.control));
  else
    SyncChild(n);
}

void NativeBackend::SyncForm(Native& n, Form& f) {
  HWND h = n.hwnd;
  bool repaint = false;  // the client area shows something that changed
  DWORD style = 0, exStyle = 0;
  FormStyles(f.GetBorderStyle(), f.BorderIcons(), style, exStyle);
  if (style != n.style || exStyle != n.exStyle) {
    const auto kept = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED);
    SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(style | kept));
    const auto keptEx = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)) & WS_EX_TOPMOST;
    SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle | keptEx));
    n.style = style;
    n.exStyle = exStyle;
    n.applying = true;
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    n.applying = false;
    repaint = true;
  }
  if (f.Menu() != n.menuSource) {
    n.menuSource = f.Menu();
    RebuildMenu(n);
  }
  if (std::wstring text = CaptionOf(f); text != n.text) {
    n.text = text;
    SetWindowTextW(h, text.c_str());
  }
  if (const Rect r = f.BoundsRect(); r != n.bounds) {
    n.bounds = r;
    n.applying = true;
    SetWindowPos(h, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    n.applying = false;
    repaint = true;
  }
  if (f.StayOnTop() != n.topmost) {
    n.topmost = f.StayOnTop();
    SetWindowPos(h, n.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Only a change of the widget's own Enabled touches the window: a modal
  // run's disabling (or the host's) stays whatever else changed.
  if (f.Enabled() != n.enabled) {
    n.enabled = f.Enabled();
    EnableWindow(h, n.enabled && ModalRunsOn(h) == 0 ? TRUE : FALSE);
  }
  const bool shown = (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0;
  if (f.Visible() != shown) ShowWindow(h, f.Visible() ? SW_SHOWNORMAL : SW_HIDE);
  if (f.Visible() && f.ZOrder() != n.zOrder) {
    n.zOrder = f.ZOrder();
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  if (SyncLook(n) || repaint) InvalidateRect(h, nullptr, TRUE);
}

void NativeBackend::SyncChild(Native& n) {
  Control& c = *n.control;
  HWND h = n.hwnd;
  HFONT font = FontFor(CanvasFont::Of(c.Font()));
  const bool fontChanged = font != n.font;
  if (fontChanged) {
    n.font = font;
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  std::wstring text;
  switch (n.kind) {
    case Kind::Memo: text = plat::Utf8ToWide(static_cast<Memo&>(c).Text()); break;
    case Kind::Label:
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::Panel: text = CaptionOf(c); break;
    default: break;
  }
  const bool textChanged = text != n.text;
  if (textChanged) {
    n.text = text;
    SetWindowTextW(h, text.c_str());
  }

  Rect r = c.BoundsRect();
  if (n.kind == Kind::Label) {
    if (fontChanged || textChanged || n.extent.cx < 0) n.extent = TextExtent(h, font, text);
    r = {r.Left, r.Top, r.Left + n.extent.cx, r.Top + n.extent.cy};
  }
  const bool boundsChanged = r != n.bounds;
  if (boundsChanged) {
    n.bounds = r;
    SetWindowPos(h, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }

  const bool stateChanged = SyncState(n);
  const bool shown = (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0;
  if (c.Visible() != shown) ShowWindow(h, c.Visible() ? SW_SHOWNA : SW_HIDE);
  if (c.Enabled() != n.enabled) {
    n.enabled = c.Enabled();
    EnableWindow(h, n.enabled ? TRUE : FALSE);
  }
  SetTip(n);
  const bool lookChanged = SyncLook(n);
  // Charts, grids and speed buttons paint from the widget's state as a
  // whole (charts and grids ask the system once until they have painted).
  const bool paintsWholeState = n.kind == Kind::Chart || n.kind == Kind::Grid || n.kind == Kind::SpeedButton;
  if (paintsWholeState || fontChanged || textChanged || boundsChanged || stateChanged || lookChanged)
    InvalidateWindow(n);
}

// The kind's own state, sent only where it changed; true when the window
// is to be painted anew.
bool NativeBackend::SyncState(Native& n) {
  Control& c = *n.control;
  HWND h = n.hwnd;
  switch (n.kind) {
    case Kind::Button: {
      const bool isDefault = static_cast<Button&>(c).Default();
      if (!Changes(n.state, {isDefault, 0, 0})) return false;
      SendMessageW(h, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      return true;
    }
    case Kind::CheckBox: {
      const bool checked = static_cast<CheckBox&>(c).Checked();
      if (!Changes(n.state, {checked, 0, 0})) return false;
      SendMessageW(h, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
      return true;
    }
    case Kind::ProgressBar: {
      auto& p = static_cast<ProgressBar&>(c);
      if (!Changes(n.state, {p.Min(), p.Max(), p.Position()})) return false;
      const Setting setting(n);
      SendMessageW(h, PBM_SETRANGE32, static_cast<WPARAM>(p.Min()), static_cast<LPARAM>(p.Max()));
      SendMessageW(h, PBM_SETPOS, static_cast<WPARAM>(p.Position()), 0);
      return true;
    }
    case Kind::StatusBar:
      // The control invalidates the parts whose text or width it was given.
      SyncStatusBar(n);
      return false;
    case Kind::Grid: SyncGrid(n); return false;
    default: return false;
  }
}

// The parts only when their widths change; a panel's text only when it
// changed (each costs the control a paint of its own).
void NativeBackend::SyncStatusBar(Native& n) {
  auto& s = static_cast<StatusBar&>(*n.control);
  std::vector<int> edges;
  int edge = 0;
  for (size_t i = 0; i < s.PanelCount(); ++i) edges.push_back(edge += s.Panel(i).Width);
  if (!edges.empty()) edges.back() = -1;  // the last panel takes the rest, as in the class library
  const Setting setting(n);
  const bool partsChanged = edges != n.partEdges;
  if (partsChanged) {
    n.partEdges = edges;
    SendMessageW(n.hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  }
  n.partTexts.resize(s.PanelCount());
  for (size_t i = 0; i < s.PanelCount(); ++i) {
    std::wstring t = plat::Utf8ToWide(s.Panel(i).Text);
    if (!partsChanged && t == n.partTexts[i]) continue;
    n.partTexts[i] = std::move(t);
    SendMessageW(n.hwnd, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(n.partTexts[i].c_str()));
  }
}

// What the window's paint reads besides text and font; true when it changed.
bool NativeBackend::SyncLook(Native& n) {
  Control& c = *n.control;
  Native::Look look{c.Color(), c.Font().Color(), 0};
  if (auto* p = dynamic_cast<Panel*>(&c)) look.detail = static_cast<int>(p->BevelOuter());
  if (auto* l = dynamic_cast<Label*>(&c)) look.detail = l->Transparent() ? 1 : 0;
  return Changes(n.look, look);
}

// A control that shows its hint gets a tooltip from its form's tooltip
// window, made with the first such control; the tool is given again only
// when its text changes.
void NativeBackend::SetTip(Native& n) {
  Control& c = *n.control;
  const std::string tip = c.ShowHint() ? c.Hint() : std::string();
  if (tip == n.tip) return;
  Form* form = c.ParentForm();
  Native* f = form != nullptr ? Find(form) : nullptr;
  if (f == nullptr) return;
  if (f->tips == nullptr) {
    f->tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, f->hwnd, nullptr, module_, nullptr);
  }
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = f->hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(n.hwnd);
  if (!n.tip.empty()) SendMessageW(f->tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  n.tip = tip;
  if (tip.empty()) return;
  std::wstring hint = plat::Utf8ToWide(tip);
  ti.lpszText = hint.data();
  SendMessageW(f->tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// Double-buffered: the whole chart is drawn on its back buffer, then copied
// to the window in one piece.
void NativeBackend::PaintChart(Native& n, HDC dc) {
  RECT rc;
  GetClientRect(n.hwnd, &rc);
  if (n.memory == nullptr) {
    n.memory = CreateCompatibleDC(dc);
    if (n.memory == nullptr) return;
    n.memoryBitmap = GetCurrentObject(n.memory, OBJ_BITMAP);
  }
  if (n.buffer == nullptr || n.bufferWidth != rc.right || n.bufferHeight != rc.bottom) {
    SelectObject(n.memory, n.memoryBitmap);
    if (n.buffer != nullptr) DeleteObject(n.buffer);
    n.buffer = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    n.bufferWidth = rc.right;
    n.bufferHeight = rc.bottom;
    if (n.buffer == nullptr) return;
    SelectObject(n.memory, n.buffer);
  }
  Control* c = n.control;
  HDC mem = n.memory;
  Guarded([this, c, mem] {
    GdiCanvas canvas(mem, *this);
    c->PaintTo(canvas);
  });
  PaintWindowless(n.hwnd, mem, rc);
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
}

// The user moved or sized a form: the widget takes the window's bounds (and
// lays its children out anew).
void NativeBackend::UserMovedForm(Native& n) {
  if (n.applying || n.control == nullptr) return;
  RECT w;
  GetWindowRect(n.hwnd, &w);
  const Rect r{w.left, w.top, w.right, w.bottom};
  if (r == n.bounds) return;
  n.bounds = r;
  Control* c = n.control;
  Guarded([c, r] { c->SetBounds(r.Left, r.Top, r.Width(), r.Height()); });
}

}  // namespace ui::win32
