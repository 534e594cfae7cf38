// The backend object of one module: what comes and goes, posted work, timers,
// the frames and the desktop (installed and torn down in Teardown.cpp).
#include "NativeBackend.h"

#include "Grid.h"

#include <commctrl.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "text/utf16.h"
#include "sys/HostFpuState.h"
#include "ui/Busy.h"
#include "ui/Form.h"
#include "ui/win32/WindowQuery.h"

namespace ui::win32 {

namespace {

// Work that enters the widgets or the plug-in: floating-point exceptions
// masked for it, the host's control words back after it, no C++ exception
// let out toward the system.
template <class Work>
void Shielded(Work&& work) noexcept {
  HostFpuState fpu;
  try {
    work();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ui: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "ui: unknown failure in a window's handler\n");
  }
}

}  // namespace

void Guarded(const std::function<void()>& work) noexcept {
  const BusyScope busy;
  Shielded(work);
}

namespace {

constexpr wchar_t kBaseProcProperty[] = L"QzBaseProc";

// A message for a library that is going: the system's own handling, but
// for a loop of the system's, which would run the host's code with this
// frame on the stack. A window that goes meanwhile still leaves no record.
LRESULT SystemsOwn(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (MayLoop(msg, wp)) return 0;
  if (msg == WM_NCDESTROY) TheBackend().Forget(h);
  if (WNDPROC base = BaseProc(h)) return CallWindowProcW(base, h, msg, wp, lp);
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

WNDPROC Subclass(HWND h, WNDPROC proc) {
  const auto base = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC));
  SetPropW(h, kBaseProcProperty, reinterpret_cast<HANDLE>(base));
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return base;
}

WNDPROC BaseProc(HWND h) { return reinterpret_cast<WNDPROC>(GetPropW(h, kBaseProcProperty)); }

WNDPROC Unsubclass(HWND h) {
  const WNDPROC base = BaseProc(h);
  if (base == nullptr) return nullptr;
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
  RemovePropW(h, kBaseProcProperty);
  return base;
}

LRESULT Entered(MessageHandler handler, HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  NativeBackend& b = TheBackend();
  const NativeBackend::InProcedure inside(b);
  switch (b.KeepLoaded()) {
    case Backend::Hold::Going: return SystemsOwn(h, msg, wp, lp);
    case Backend::Hold::Later:
      // Posted work is tried again from the loop; a timer comes again by
      // itself. Anything else is answered as before.
      if (h != b.UiWindow()) break;
      if (msg == kRunPostedMessage) b.PutOffPosted();
      if (msg == kRunPostedMessage || msg == WM_TIMER) return 0;
      break;
    case Backend::Hold::Kept: break;
  }
  LRESULT result = 0;
  Shielded([&] { result = handler(h, msg, wp, lp); });
  return result;
}

UINT IdPool::Take() {
  const auto count = static_cast<UINT>(used_.size());
  for (UINT k = 0; k < count; ++k) {
    const UINT i = (next_ - first_ + k) % count;
    if (used_[i]) continue;
    used_[i] = true;
    next_ = first_ + (i + 1) % count;
    return first_ + i;
  }
  return 0;
}

void IdPool::Give(UINT id) {
  if (id >= first_ && id - first_ < used_.size()) used_[id - first_] = false;
}

Native::~Native() {
  if (memory != nullptr) {
    SelectObject(memory, memoryBitmap);
    DeleteDC(memory);
  }
  if (buffer != nullptr) DeleteObject(buffer);
}

NativeBackend::NativeBackend(HINSTANCE module)
    : module_(module),
      inProgram_(module == GetModuleHandleW(nullptr)),
      loading_(!inProgram_),
      uiThread_(GetCurrentThreadId()) {
  wchar_t suffix[32];
  std::swprintf(suffix, 32, L".%p", static_cast<void*>(module));
  const wchar_t* kinds[] = {L"QzForm", L"QzPanel", L"QzChart", L"QzGrid", L"QzUi"};
  for (int i = 0; i < 5; ++i) classes_[i] = std::wstring(kinds[i]) + suffix;
}

const std::wstring& NativeBackend::ClassName(Kind kind) const {
  switch (kind) {
    case Kind::Form: return classes_[0];
    case Kind::Chart: return classes_[2];
    case Kind::Grid: return classes_[3];
    default: return classes_[1];
  }
}

void NativeBackend::RegisterClasses() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  const WNDPROC procs[] = {FormProc, PanelProc, ChartProc, GridProc, UiWindowProc};
  for (int i = 0; i < 5; ++i) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = i == 3 ? CS_DBLCLKS : 0;
    wc.lpfnWndProc = procs[i];
    wc.hInstance = module_;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = classes_[i].c_str();
    if (RegisterClassExW(&wc) != 0) continue;
    // A class of a copy of this module that was unloaded while a window of
    // it lived on: take another name.
    for (int n = 1; n < 100; ++n) {
      std::wstring name = classes_[i] + L"." + std::to_wstring(n);
      wc.lpszClassName = name.c_str();
      if (RegisterClassExW(&wc) != 0) {
        classes_[i] = name;
        break;
      }
    }
  }
}

// The message-only window: posted work and timers run on its thread, the
// user-interface thread. A library makes it as it loads; a program that
// links this backend, with its first window.
void NativeBackend::EnsureUiWindow() {
  if (uiWindow_ != nullptr) return;
  RegisterClasses();
  uiWindow_ = CreateWindowExW(0, classes_[4].c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module_, nullptr);
  uiThread_ = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (posted_.empty() || kicked_) return;
    kicked_ = true;
  }
  Kick();
}

Native* NativeBackend::Find(HWND hwnd) {
  auto it = byWindow_.find(hwnd);
  return it != byWindow_.end() ? it->second : nullptr;
}

Native* NativeBackend::Find(const Component* c) {
  auto it = natives_.find(c);
  return it != natives_.end() ? it->second.get() : nullptr;
}

void NativeBackend::Forget(HWND hwnd) {
  if (byWindow_.count(hwnd) == 0) return;  // destroyed by Detached, or no widget's
  // The children went first: their handles are no windows any more.
  for (auto& [c, n] : natives_) {
    if (n->windowless && (n->host == hwnd || !IsWindow(n->host))) n->host = nullptr;
    if (n->hwnd == nullptr || (n->hwnd != hwnd && IsWindow(n->hwnd))) continue;
    byWindow_.erase(n->hwnd);
    n->hwnd = nullptr;
    n->tips = nullptr;  // owned by the form's window, gone with it
  }
  CommonControlsMayGo();
}

MenuItem* NativeBackend::MenuItemById(UINT id) {
  auto it = itemById_.find(id);
  return it != itemById_.end() ? it->second : nullptr;
}

void NativeBackend::Attached(Component& c) {
  if (Going() || detaching_) return;  // nothing new for a library that goes
  if (auto* control = dynamic_cast<Control*>(&c)) {
    Create(*control);
  } else if (dynamic_cast<MainMenu*>(&c) != nullptr) {
    menus_[&c] = true;
  } else if (auto* item = dynamic_cast<MenuItem*>(&c)) {
    Component* owner = item->Owner();
    while (dynamic_cast<MenuItem*>(owner) != nullptr) owner = owner->Owner();
    auto* menu = dynamic_cast<MainMenu*>(owner);
    const UINT id = commandIds_.Take();
    items_[&c] = {id, menu, plat::Utf8ToWide(c.Name())};
    itemById_[id] = item;
    MenusChanged(menu);
  } else if (auto* timer = dynamic_cast<Timer*>(&c)) {
    EnsureUiWindow();
    const UINT_PTR id = timerIdPool_.Take();
    timerIds_[&c] = id;
    timers_[id] = timer;
    ArmTimer(*timer);
  }
}

// A data call on the user-interface thread changes a widget many times
// (points, panel texts, colours); the children's windows get the outcome
// once, at the next pass of the thread, for one request to the system per
// pass. Forms apply at once: showing, modality and frames follow the call.
void NativeBackend::Changed(Component& c) {
  if (Going()) return;
  if (Native* n = Find(&c)) {
    if (n->kind == Kind::Form)
      Sync(*n);
    else
      Pend(*n, n->unsynced);
  } else if (menus_.count(&c) != 0) {
    MenusChanged(static_cast<MainMenu*>(&c));
  } else if (auto it = items_.find(&c); it != items_.end()) {
    MenusChanged(it->second.menu);
  } else if (timerIds_.count(&c) != 0) {
    ArmTimer(static_cast<Timer&>(c));
  }
}

void NativeBackend::Detached(Component& c) {
  // The library is going on another thread, or with the process: the
  // windows are cut off or die along, their records are left alone.
  if (Going()) return;
  if (auto it = natives_.find(&c); it != natives_.end()) {
    std::unique_ptr<Native> n = std::move(it->second);
    natives_.erase(it);
    if (n->hwnd != nullptr) {
      byWindow_.erase(n->hwnd);
      // What it drew is drawn nowhere (its handle may come again).
      for (auto& [k, drawn] : natives_)
        if (drawn->host == n->hwnd) drawn->host = nullptr;
      RemovePropW(n->hwnd, kNameProperty);
      n->control = nullptr;
      DestroyWindow(n->hwnd);
    }
    if (n->windowless) DropWindowless(*n);
    commandIds_.Give(n->id);  // its window is gone
    if (n->kind == Kind::Form) CommonControlsMayGo();
  } else if (menus_.erase(&c) != 0) {
    for (auto& [k, form] : natives_)
      if (form->menuSource == &c) form->menuSource = nullptr;
  } else if (auto item = items_.find(&c); item != items_.end()) {
    const MainMenu* menu = item->second.menu;
    itemById_.erase(item->second.id);
    commandIds_.Give(item->second.id);
    items_.erase(item);
    if (menus_.count(menu) != 0) MenusChanged(menu);
  } else if (auto timer = timerIds_.find(&c); timer != timerIds_.end()) {
    if (uiWindow_ != nullptr) KillTimer(uiWindow_, timer->second);
    timers_.erase(timer->second);
    timerIdPool_.Give(static_cast<UINT>(timer->second));
    timerIds_.erase(timer);
  }
}

void NativeBackend::Invalidate(Control& c) {
  if (Going()) return;
  Native* n = Find(&c);
  if (n == nullptr) return;
  if (n->kind != Kind::Form)
    Pend(*n, n->unpainted);
  else if (n->hwnd != nullptr)
    InvalidateWindow(*n);
}

void NativeBackend::Pend(Native& n, bool& flag) {
  if (flag) return;
  const bool listed = n.unsynced || n.unpainted;
  flag = true;
  if (!listed) pending_.push_back(n.control);
  if (passAsked_) return;
  passAsked_ = true;
  Post([this] { SyncPending(); });
}

// A record found again for a widget gone meanwhile is another's, with
// nothing pending.
void NativeBackend::SyncPending() {
  passAsked_ = false;
  std::vector<const Control*> batch;
  batch.swap(pending_);
  for (const Control* c : batch) {
    Native* n = Find(c);
    if (n == nullptr || n->control == nullptr) continue;
    const bool sync = n->unsynced, paint = n->unpainted;
    n->unsynced = n->unpainted = false;
    if (sync) Sync(*n);
    if (!paint) continue;
    if (n->windowless)
      InvalidateDrawn(*n);
    else if (n->hwnd != nullptr)
      InvalidateWindow(*n);
  }
}

// What is invalid stays so until the paint, but each asking is a call into
// the system; a chart is asked once per point a data update sets, a grid
// once per cell. Their paints run here: they ask once until then.
void NativeBackend::InvalidateWindow(Native& n) {
  const bool paintedHere = n.kind == Kind::Chart || n.kind == Kind::Grid;
  if (paintedHere && n.invalid) return;
  n.invalid = paintedHere;
  InvalidateRect(n.hwnd, nullptr, n.kind != Kind::Chart);
}

// A change of the interval or of Enabled starts the interval anew. An OS
// timer belongs to the thread of its window: from elsewhere the change goes
// there first.
void NativeBackend::ArmTimer(Timer& t) {
  const UINT_PTR id = timerIds_[&t];
  if (!OnUiThread()) {
    Post([this, id] {
      if (auto it = timers_.find(id); it != timers_.end()) ArmTimer(*it->second);
    });
    return;
  }
  KillTimer(uiWindow_, id);
  if (t.Enabled() && t.Interval() > 0) SetTimer(uiWindow_, id, t.Interval(), nullptr);
}

void NativeBackend::FireTimer(UINT_PTR id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  Timer* t = it->second;
  Guarded([t] { t->Fire(); });
}

void NativeBackend::Post(std::function<void()> f) {
  if (Going()) return;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(f));
    if (kicked_ || uiWindow_ == nullptr) return;  // run when the window comes
    kicked_ = true;
  }
  Kick();
}

// Posted with nothing locked: the user-interface thread, woken by the
// message, takes the work at once, and would otherwise wait for this thread
// to return from the post (a request to the system on each side). A post
// fails when the thread's queue is full (on Windows 10 000 posted
// messages): the next post tries again, and meanwhile the backstop timer
// drains what waits, so that no work waits for good.
void NativeBackend::Kick() {
  if (postCall_(uiWindow_, kRunPostedMessage, 0, 0)) return;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    kicked_ = false;
  }
  ArmBackstop();
}

// A timer belongs to its window's thread: from another thread the arming
// goes there as a sent message (not a posted one, which would not fit in
// the full queue either), which runs nothing else.
void NativeBackend::ArmBackstop() {
  if (OnUiThread())
    SetTimer(uiWindow_, kBackstopTimer, kBackstopMs, nullptr);
  else
    SendNotifyMessageW(uiWindow_, kArmBackstopMessage, 0, 0);
}

void NativeBackend::Backstop() {
  bool waiting = false;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    waiting = !posted_.empty();
  }
  if (waiting) RunPosted();
  std::lock_guard<std::mutex> lock(postedMutex_);
  if (posted_.empty()) KillTimer(uiWindow_, kBackstopTimer);
}

// The posted work stays, and comes again behind what the loop has now.
void NativeBackend::PutOffPosted() {
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    kicked_ = true;
  }
  Kick();
}

void NativeBackend::RunPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    batch.swap(posted_);
    kicked_ = false;
  }
  // Not a handler: the work decides itself what waits for a busy thread.
  for (auto& f : batch) Shielded(f);
}

// Comes in turn with what is posted; while input or a paint is due then, a
// timer brings it, whose message comes only when the thread has nothing
// else to do (and belongs to the message-only window's thread).
void NativeBackend::PostWhenFree(std::function<void()> f) {
  if (Going()) return;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    whenFree_.push_back(std::move(f));
    if (freeAsked_) return;
    freeAsked_ = true;
  }
  Post([this] {
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) == 0) {
      RunWhenFree();
      return;
    }
    freeTimer_ = true;
    SetTimer(uiWindow_, kWhenFreeTimer, USER_TIMER_MINIMUM, nullptr);
  });
}

void NativeBackend::RunWhenFree() {
  // Killed only where set: every pass with values from another thread
  // comes here, and each kill is a request to the system.
  if (freeTimer_) KillTimer(uiWindow_, kWhenFreeTimer);
  freeTimer_ = false;
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    batch.swap(whenFree_);
    freeAsked_ = false;
  }
  for (auto& f : batch) Shielded(f);
}

// Nothing runs any more for a library that is going, from the moment its
// detach has begun.
bool NativeBackend::WorkWaiting() {
  if (detaching_ || Going()) return false;
  std::lock_guard<std::mutex> lock(postedMutex_);
  return !posted_.empty() || !whenFree_.empty();
}

bool NativeBackend::OnUiThread() const { return GetCurrentThreadId() == uiThread_; }

Rect NativeBackend::Desktop() const {
  RECT r{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right, r.bottom};
}

Size NativeBackend::WindowSize(Size client, const FrameStyle& frame) const {
  DWORD style = 0, exStyle = 0;
  FormStyles(frame.Border, biSystemMenu, style, exStyle);
  RECT r{0, 0, client.Width, client.Height};
  AdjustWindowRectEx(&r, style, frame.Menu ? TRUE : FALSE, exStyle);
  return {r.right - r.left, r.bottom - r.top};
}

HFONT NativeBackend::FontFor(const CanvasFont& f) {
  HFONT& font = fonts_[{f.Name, f.Height, f.Style}];
  if (font == nullptr) {
    LOGFONTW lf{};
    lf.lfHeight = -f.Height;  // the characters' height, as the class library gives it
    lf.lfWeight = (f.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (f.Style & fsItalic) != 0;
    lf.lfUnderline = (f.Style & fsUnderline) != 0;
    lf.lfStrikeOut = (f.Style & fsStrikeOut) != 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = plat::Utf8ToWide(f.Name).substr(0, LF_FACESIZE - 1);
    name.copy(lf.lfFaceName, name.size());
    font = CreateFontIndirectW(&lf);
  }
  return font;
}

HBRUSH NativeBackend::BrushFor(COLORREF c) {
  HBRUSH& b = brushes_[c];
  if (b == nullptr) b = CreateSolidBrush(c);
  return b;
}

HPEN NativeBackend::PenFor(COLORREF c, int width) {
  HPEN& p = pens_[{c, width}];
  if (p == nullptr) p = CreatePen(PS_SOLID, width, c);
  return p;
}

HBITMAP NativeBackend::MenuBitmap(const std::string& name) {
  HBITMAP& b = menuBitmaps_[name];
  if (b == nullptr) b = MakeMenuBitmap(name);
  return b;
}

COLORREF NativeBackend::ColorOf(TColor c) {
  if ((c & clSystemFlag) == clSystemFlag) return GetSysColor(static_cast<int>(c & 0xFF));
  return c & 0x00FFFFFF;
}

namespace {

LRESULT UiWindowMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kRunPostedMessage: TheBackend().RunPosted(); return 0;
    case kArmBackstopMessage: TheBackend().ArmBackstop(); return 0;
    case WM_TIMER:
      if (wp == kBackstopTimer)
        TheBackend().Backstop();
      else if (wp == kWhenFreeTimer)
        TheBackend().RunWhenFree();
      else
        TheBackend().FireTimer(wp);
      return 0;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace

// The request to cut the windows off comes while the library is going: it
// is answered without the library kept loaded. So is a host's question
// whether work waits, asked between any two of its steps: it must not keep
// the library loaded past an unload that comes next.
LRESULT CALLBACK UiWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  static const UINT workWaiting = RegisterWindowMessageW(kWorkWaitingMessage);
  if (msg == kTearDownMessage) return TheBackend().AnswerTearDown();
  if (msg == workWaiting) return TheBackend().WorkWaiting() ? 1 : 0;
  return Entered(UiWindowMessage, h, msg, wp, lp);
}

}  // namespace ui::win32
