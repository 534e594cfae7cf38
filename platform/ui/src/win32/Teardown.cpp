// The library's life in the host's process: installed as it loads, and how
// it goes. DllMain's detach on the user-interface thread, on another thread
// or at the process's end; the cut-off of the windows from this code; the
// reference the library keeps to itself while its code runs on the
// user-interface thread, and to the common controls while it has windows.
//
// The loader's lock: a thread that unloads a library holds it from the
// moment the reference count falls to nothing until the image is unmapped
// (wine; Windows takes it after the count's fall), and waits for the
// user-interface thread (at most kTearDownWaitMs). Nothing that thread runs
// for the teardown takes that lock, and nothing of this code waits for it:
// it is only tried (LoaderLock).
#include "NativeBackend.h"

#include <commctrl.h>

#include <cstdio>
#include <functional>

#include "ui/Busy.h"
#include "ui/win32/WindowQuery.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace ui::win32 {

namespace {

NativeBackend* g_backend = nullptr;

// This image as it is mapped, from its own PE header: the loader is not
// asked (GetModuleHandleExW would take its lock).
struct Image {
  uintptr_t begin, end;
};

Image ThisImage() {
  const auto base = reinterpret_cast<uintptr_t>(&__ImageBase);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<uintptr_t>(__ImageBase.e_lfanew));
  return {base, base + nt->OptionalHeader.SizeOfImage};
}

bool InThisImage(const void* address) {
  const Image image = ThisImage();
  const auto a = reinterpret_cast<uintptr_t>(address);
  return a >= image.begin && a < image.end;
}

// Whether a window runs code of this image: its procedure, or its class's
// (a subclass of the system's, a tooltip's, may sit in front of ours).
bool RunsOurCode(HWND w) {
  return InThisImage(reinterpret_cast<void*>(GetWindowLongPtrW(w, GWLP_WNDPROC))) ||
         InThisImage(reinterpret_cast<void*>(GetClassLongPtrW(w, GCLP_WNDPROC)));
}

// Cuts a window off this code: a control of the system's gets its own
// procedure back, a window of ours the default one.
BOOL CALLBACK CutOff(HWND w, LPARAM) {
  if (RunsOurCode(w) && Unsubclass(w) == nullptr)
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  RemovePropW(w, kNameProperty);
  return TRUE;
}

// A window of another thread at unload: it and its children lose this
// code, and the default procedure destroys it there at the close posted.
void Abandon(HWND h) {
  EnumChildWindows(h, CutOff, 0);
  CutOff(h, 0);
  PostMessageW(h, WM_CLOSE, 0, 0);
}

BOOL CALLBACK AbandonIfOurs(HWND w, LPARAM) {
  if (RunsOurCode(w)) Abandon(w);
  return TRUE;
}

// A window of ours at unload: destroyed when this thread owns it; otherwise
// its code (and its children's) is cut off and its own thread closes it.
void DestroyOrAbandon(HWND h) {
  if (!IsWindow(h)) return;
  if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) {
    DestroyWindow(h);
    return;
  }
  Abandon(h);
}

// ntdll's loader lock, taken only when it is free: LdrLockLoaderLock with
// its try-only flag (wine has it too), resolved as the library loads.
class LoaderLock {
 public:
  LoaderLock() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    lock_ = reinterpret_cast<Lock>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
    unlock_ = reinterpret_cast<Unlock>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
  }
  // Runs `work` holding the lock, if it is free (or this thread holds it).
  bool TryWith(const std::function<void()>& work) const {
    ULONG disposition = 0;
    ULONG_PTR cookie = 0;
    if (lock_ == nullptr || unlock_ == nullptr || lock_(kTryOnly, &disposition, &cookie) != 0 || disposition != kAcquired)
      return false;
    work();
    unlock_(0, cookie);
    return true;
  }

 private:
  using Lock = LONG(NTAPI*)(ULONG flags, ULONG* disposition, ULONG_PTR* cookie);
  using Unlock = LONG(NTAPI*)(ULONG flags, ULONG_PTR cookie);
  static constexpr ULONG kTryOnly = 2;
  static constexpr ULONG kAcquired = 1;
  Lock lock_ = nullptr;
  Unlock unlock_ = nullptr;
};

const LoaderLock& TheLoaderLock() {
  static const LoaderLock lock;
  return lock;
}

// Let go on a pool thread, with no code of this library on its stack: the
// pool calls FreeLibrary itself, whose signature is the pool's; it may wait
// for the loader's lock there. Should the pool refuse, the library stays
// loaded rather than go under running code.
void FreeOnPool(HMODULE module) {
  auto freeLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(&FreeLibrary));
  QueueUserWorkItem(freeLibrary, module, WT_EXECUTEDEFAULT);
}

}  // namespace

NativeBackend& TheBackend() { return *g_backend; }

// The loader's lock for `work`: tried, never waited for, until it is had,
// the library is going, or kLoaderLockTryMs have passed. Nothing is
// dispatched meanwhile: a message another thread sends may run the host's
// code, which may unload this library under this very frame. One that holds
// the lock and waits for this thread (another library's teardown, which
// waits kTearDownWaitMs at the most) is outwaited.
bool NativeBackend::WithLoaderLock(const std::function<void()>& work) {
  const DWORD start = GetTickCount();
  for (int tries = 0;; ++tries) {
    if (detaching_) return false;
    if (TheLoaderLock().TryWith(work)) return true;
    if (GetTickCount() - start >= kLoaderLockTryMs) return false;
    // Mostly held for a moment (a load, a thread starting or ending, a
    // reference given back).
    if (tries < 200)
      YieldProcessor();
    else
      Sleep(tries < 400 ? 0 : 1);
  }
}

// Code of this library on the user-interface thread, entered by the system
// (a window's procedure: handlers, timers, posted work) or by a piece of
// the host's work that may run a loop, lets the host's code run further
// down: a host callback, a message a loop dispatches. The host may unload
// the library from there or from its worker meanwhile; the library keeps a
// reference to itself (GetModuleHandleExW, under the loader's lock) until
// the outermost of that code has returned (Release), so that the detach
// cannot begin under it.
//
// Why the lock, tried, is sound:
// - Had: no other thread is detaching this library (wine holds the lock
//   from the count's fall to the unmapping), and a detach on this thread
//   (its destructors) has marked it going before anything of it ran. The
//   system may drop the count to nothing before it takes the lock (Windows
//   8 and later): the reference is then refused, and the library is taken
//   for going.
// - Held elsewhere: either by a thread detaching this library, which marks
//   it going first thing in DllMain and then asks this thread to cut its
//   windows off; or by any other loader call (a load, a thread starting).
//   Tried again until it is had or the library is going; after
//   kLoaderLockTryMs the answer is Later, and the code is put off or run as
//   before (Entered).
Backend::Hold NativeBackend::KeepLoaded() {
  if (detaching_ && !unloadingHere_) return Hold::Going;
  // The detach on this thread runs further up its stack: nothing unmaps
  // before it returns.
  if (inProgram_ || loading_ || unloadingHere_) return Hold::Kept;
  if (Going()) return Hold::Going;
  if (!OnUiThread()) return Hold::Kept;  // the host's own call: no unload meanwhile
  {
    // Still held from the code before, its giving back not yet done.
    const std::lock_guard<std::mutex> lock(pinMutex_);
    if (pinned_) {
      inUse_ = true;
      return Hold::Kept;
    }
  }
  if (unpinnable_) return Hold::Later;  // tried in vain since this code was entered
  bool had = false;
  const bool asked = WithLoaderLock([&] {
    HMODULE self = nullptr;
    had = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&__ImageBase),
                             &self) != 0;
  });
  if (had) {
    const std::lock_guard<std::mutex> lock(pinMutex_);
    pinned_ = inUse_ = true;
    return Hold::Kept;
  }
  if (asked || detaching_) return Hold::Going;  // refused, or the detach began meanwhile
  unpinnable_ = true;
  std::fputs("ui: the loader's lock stayed taken: the library's code is put off\n", stderr);
  return Hold::Later;
}

// A loop of its own or of the system's runs only while the library is kept
// loaded and not going.
bool NativeBackend::MayRunLoop() { return !detaching_ && KeepLoaded() == Hold::Kept; }

// The outermost code of the library on this thread has returned (its last
// window procedure, its last busy scope): the reference is given back on a
// pool thread (GiveBack), with no code of this library on this thread's
// stack. If the host let go meanwhile, the library unloads there.
void NativeBackend::Release() {
  if (entered_ > 0 || Busy()) return;
  unpinnable_ = false;
  {
    const std::lock_guard<std::mutex> lock(pinMutex_);
    inUse_ = false;
    if (!pinned_ || givingBack_) return;
    givingBack_ = true;
  }
  if (TrySubmitThreadpoolCallback(GiveBackOnPool, this, nullptr)) return;
  // No callback: FreeLibrary itself is the pool's work, or the reference stays.
  {
    const std::lock_guard<std::mutex> lock(pinMutex_);
    givingBack_ = pinned_ = false;
  }
  FreeOnPool(module_);
}

// On a pool thread, the reference keeping this code loaded: given back as
// the callback returns, unless this library's code runs on the
// user-interface thread again by now (a burst of messages keeps one
// reference; the end of that code gives it back).
void CALLBACK NativeBackend::GiveBackOnPool(PTP_CALLBACK_INSTANCE instance, void* self) {
  auto& b = *static_cast<NativeBackend*>(self);
  {
    const std::lock_guard<std::mutex> lock(b.pinMutex_);
    b.givingBack_ = false;
    if (b.inUse_) return;
    b.pinned_ = false;
  }
  FreeLibraryWhenCallbackReturns(instance, b.module_);
}

void NativeBackend::Idle() { Release(); }

// The common controls (tooltips, status and progress bars) belong to
// comctl32, which the host need not load: the library's import may be its
// only reference, and it would go with the library while windows of it
// that were cut off still live. A reference of the library's own is taken
// with its first form and given back once no form of it has a window; an
// unload that leaves windows cut off leaves it to them for good.
void NativeBackend::KeepCommonControls() {
  if (commonControls_ != nullptr || inProgram_) return;
  WithLoaderLock([this] {
    HMODULE h = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                           reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&InitCommonControlsEx)), &h))
      commonControls_ = h;
  });
}

void NativeBackend::CommonControlsMayGo() {
  if (commonControls_ == nullptr) return;
  for (auto& [c, n] : natives_)
    if (n->kind == Kind::Form && n->hwnd != nullptr) return;
  FreeOnPool(commonControls_);
  commonControls_ = nullptr;
}

// DllMain's detach, inside the loader's lock, before the module's static
// objects go. At the process's end the other threads are gone, stopped
// anywhere: nothing is destroyed or waited for. On the user-interface
// thread the objects' destructors destroy the windows. On another thread
// that thread's windows are cut off from this code, there if it answers.
void NativeBackend::Unloading(bool processEnds) {
  if (processEnds) {
    teardown_ = Teardown::ProcessEnd;
    return;
  }
  unloadingHere_ = OnUiThread();
  detaching_ = true;
  if (unloadingHere_) return;
  if (!CutOffThere()) CutOffWindows();
  // Only now: until the cut-off, that thread's handlers free widgets as
  // usual (their records go with them).
  teardown_ = Teardown::OtherThread;
}

// The windows are cut off on their own thread between two of its messages,
// so that none of theirs is being handled in this code as it goes. Code of
// this library that runs there keeps it loaded, so no detach begins under
// it; code that met the detach as it came in (its reference refused, or the
// loader's lock found taken by the detach) returns at once, starting no
// loop, and until then the answer is "ask again". A thread that does not
// answer within kTearDownWaitMs (busy in the host's code) is not waited
// for: a message that reaches this code there meanwhile finds the library
// going and gets the system's own handling.
bool NativeBackend::CutOffThere() {
  if (uiWindow_ == nullptr) return false;
  const DWORD start = GetTickCount();
  for (DWORD spent = 0; spent < kTearDownWaitMs; spent = GetTickCount() - start) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(uiWindow_, kTearDownMessage, 0, 0, SMTO_ABORTIFHUNG, kTearDownWaitMs - spent, &answer) == 0)
      return false;
    if (answer == kCutOffDone) return true;
    Sleep(1);
  }
  return false;
}

LRESULT NativeBackend::AnswerTearDown() {
  if (Busy() || entered_ > 0) return kAskAgain;
  CutOffWindows();
  return kCutOffDone;
}

// The library's windows on the user-interface thread lose this code and are
// closed there by the default procedure; timers and posted messages then
// reach nothing of it. Done on that thread between two of its messages,
// none of them is being handled in this code meanwhile; done elsewhere (it
// did not answer), one may be.
void NativeBackend::CutOffWindows() {
  EnumThreadWindows(uiThread_, AbandonIfOurs, 0);
  if (uiWindow_ != nullptr) Abandon(uiWindow_);
}

// The last of the module's objects to go.
NativeBackend::~NativeBackend() {
  if (teardown_ == Teardown::ProcessEnd) {
    // The windows and GDI objects go with the process; freeing them could
    // wait for good on a lock of the system's that a stopped thread held.
    for (auto& [c, n] : natives_) {
      n->memory = nullptr;
      n->buffer = nullptr;
    }
    return;
  }
  if (teardown_ == Teardown::None) {
    for (auto& [c, n] : natives_)
      if (n->kind == Kind::Form && n->hwnd != nullptr) DestroyOrAbandon(n->hwnd);
    if (uiWindow_ != nullptr) DestroyOrAbandon(uiWindow_);
    if (commonControls_ != nullptr) FreeOnPool(commonControls_);
  }
  // Refused while a window of the class lives on (cut off).
  for (const std::wstring& name : classes_) UnregisterClassW(name.c_str(), module_);
  natives_.clear();
  byWindow_.clear();
  {
    // Work posted and not yet run is dropped with the module.
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.clear();
    whenFree_.clear();
  }
  for (auto& [k, f] : fonts_) DeleteObject(f);
  for (auto& [k, b] : brushes_) DeleteObject(b);
  for (auto& [k, p] : pens_) DeleteObject(p);
  for (auto& [k, b] : menuBitmaps_) DeleteObject(b);
}

namespace {

// Linking this library is choosing this backend; installed ahead of the
// other objects of the module (a plug-in may ask a question as it loads),
// torn down after them (they free their windows on the way out).
struct Installer {
  Installer() {
    TheLoaderLock();  // resolved now, inside the loader's lock this thread holds
    g_backend = new NativeBackend(reinterpret_cast<HINSTANCE>(&__ImageBase));
    SetBackend(g_backend);
  }
  ~Installer() {
    SetBackend(nullptr);
    delete g_backend;
    g_backend = nullptr;
  }
};
[[maybe_unused]] const Installer kInstalled __attribute__((init_priority(101)));

}  // namespace

}  // namespace ui::win32

// The thread library each copy of this module carries keeps a record (a
// handle and an event) of every host thread that used it, which it frees
// when the thread ends (its TLS callback, at a thread's detach) but not when
// the module unloads: one pair per load would stay in the host for good.
// The unloading thread's record goes as its end would take it.
extern "C" PIMAGE_TLS_CALLBACK __xl_f;

// At load, runs after the module's static objects were made, still inside
// the loader's lock: nothing may be shown (no message loop run) before it
// returns; the message-only window, which only this thread's calls reach,
// may be made. At unload, runs before the static objects go.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  ui::win32::NativeBackend* b = ui::win32::g_backend;
  if (b == nullptr) return TRUE;
  if (reason == DLL_PROCESS_ATTACH) b->LoadFinished();
  if (reason == DLL_PROCESS_DETACH) {
    b->Unloading(reserved != nullptr);
    if (reserved == nullptr) __xl_f(module, DLL_THREAD_DETACH, nullptr);
  }
  return TRUE;
}
