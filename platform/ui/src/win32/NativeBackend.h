#pragma once
// The native Windows backend: a window per form and control, GDI painting,
// OS timers, nested modal loops and MessageBoxW. Only the files of this
// folder include this header (windows.h stays out of the widget headers).
//
// Every plug-in DLL carries its own copy: window classes are registered with
// the module's instance handle under names that carry the module's base
// address, and timers, posted work and modal state belong to the one
// backend object of the module. Nothing process-wide (no hooks).
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ui/Backend.h"
#include "ui/Canvas.h"
#include "ui/Menu.h"
#include "ui/Timer.h"

#include <windows.h>

namespace ui::win32 {

enum class Kind { Form, Panel, Label, Button, SpeedButton, CheckBox, Memo, ProgressBar, StatusBar, Grid, Chart };

struct GridState;

// What a windowless control showed when it was last drawn: a change of any
// of it invalidates its rectangle in the window that draws it.
struct DrawnLook {
  Rect bounds{-1, -1, -1, -1};
  std::wstring text;
  HFONT font = nullptr;
  COLORREF ink = 0, back = 0;
  std::string glyph;
  bool shown = false, enabled = true, pressed = false;
  bool operator==(const DrawnLook&) const = default;
};

// A widget's window and what was last applied to it.
struct Native {
  Control* control = nullptr;
  Kind kind = Kind::Panel;
  HWND hwnd = nullptr;
  std::wstring name;  // kNameProperty points here
  UINT id = 0;        // child control identifier
  bool applying = false;  // our own SetWindowPos is running
  bool invalid = false;   // charts and grids: invalidated, not painted since
  // A child changed or asked for a paint since the last pass (SyncPending).
  bool unsynced = false, unpainted = false;
  bool setting = false;   // its state is being set (progress and status bars)
  Rect bounds{-1, -1, -1, -1};
  std::wstring text;
  HFONT font = nullptr;
  bool enabled = true;  // the widget's Enabled, as last applied to the window
  // What its paint reads from the widget besides text and font (colours,
  // a panel's bevel, a label's transparency): a change asks for a paint.
  struct Look {
    TColor color = 0, fontColor = 0;
    int detail = 0;
    bool operator==(const Look&) const = default;
  };
  std::optional<Look> look;
  std::string tip;  // the tooltip's text as given to the form's tooltip window, empty when none
  // Labels: the size of the text.
  SIZE extent{-1, -1};
  // Buttons (default), check boxes (checked), progress bars (range and
  // position).
  std::optional<std::array<int, 3>> state;
  // Status bars: the right edges of the parts and the panel texts.
  std::vector<int> partEdges;
  std::vector<std::wstring> partTexts;
  // Forms.
  DWORD style = 0, exStyle = 0;
  bool topmost = false;
  int zOrder = 0;
  const MainMenu* menuSource = nullptr;
  HWND tips = nullptr;
  // Charts: the back buffer, selected into a memory device context kept
  // from paint to paint (both go with the record).
  HBITMAP buffer = nullptr;
  int bufferWidth = 0, bufferHeight = 0;
  HDC memory = nullptr;
  HGDIOBJ memoryBitmap = nullptr;  // what the memory context came with
  // Grids.
  std::unique_ptr<GridState> grid;
  // Labels and speed buttons on a form, panel or chart have no window: `host`
  // draws them (Windowless.cpp).
  bool windowless = false;
  HWND host = nullptr;
  DrawnLook drawn;
  ~Native();
};

// Identifiers given out and given back. The next one given out is the next
// free one after the last given out, so that one just given back is taken
// again last (a message still on its way for it finds nothing).
class IdPool {
 public:
  IdPool(UINT first, UINT last) : first_(first), next_(first), used_(last - first + 1, false) {}
  // 0 when every identifier is in use.
  UINT Take();
  void Give(UINT id);

 private:
  UINT first_, next_;
  std::vector<bool> used_;
};

class NativeBackend final : public Backend {
 public:
  explicit NativeBackend(HINSTANCE module);
  ~NativeBackend() override;
  NativeBackend(const NativeBackend&) = delete;
  NativeBackend& operator=(const NativeBackend&) = delete;

  void Attached(Component& c) override;
  void Changed(Component& c) override;
  void Detached(Component& c) override;
  void Invalidate(Control& c) override;
  void RunModal(Form& form) override;
  int Message(const MessageRequest& request) override;
  Rect Desktop() const override;
  Size WindowSize(Size client, const FrameStyle& frame) const override;
  void Post(std::function<void()> f) override;
  void PostWhenFree(std::function<void()> f) override;
  bool OnUiThread() const override;
  void Idle() override;

  // The library has finished loading (its DllMain runs, still inside the
  // loader's lock): message loops may run from now on. The message-only
  // window is made here, on the thread that loaded the library, so that
  // work posted from another thread before any window of the library
  // exists (a host's first spOpen made on its worker) reaches this thread.
  void LoadFinished() {
    EnsureUiWindow();  // still loading: its messages keep nothing loaded
    loading_ = false;
  }
  // The library is unloading (its DllMain runs, inside the loader's lock,
  // before the module's static objects go). Teardown.cpp.
  void Unloading(bool processEnds);
  // The user-interface thread's answer to an unloading thread's
  // kTearDownMessage: its windows cut off (kCutOffDone), or kAskAgain while
  // code of this library is on its stack.
  LRESULT AnswerTearDown();
  // Before code of the library runs on the user-interface thread for the
  // system or for the host's work: the library keeps itself loaded until the
  // outermost of that code has returned (Teardown.cpp).
  Hold KeepLoaded() override;
  // Before a loop that runs the host's code (a modal run, a message box, a
  // loop of the system's): false when it may not run.
  bool MayRunLoop();
  // Counts the window procedures of the backend on the thread's stack; the
  // outermost gives the library's reference to itself back as it returns.
  class InProcedure {
   public:
    explicit InProcedure(NativeBackend& b) : b_(b) { ++b_.entered_; }
    ~InProcedure() {
      if (--b_.entered_ == 0) b_.Release();
    }
    InProcedure(const InProcedure&) = delete;
    InProcedure& operator=(const InProcedure&) = delete;

   private:
    NativeBackend& b_;
  };

  HINSTANCE Module() const { return module_; }
  HWND UiWindow() const { return uiWindow_; }
  // For the backend's own tests only: the call that posts to the message-only
  // window (PostMessageW; nullptr gives it back). Wine has no quota of posted
  // messages, so a failed post cannot be had there for real.
  using PostCall = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
  void SetPostCallForTests(PostCall call) { postCall_ = call != nullptr ? call : &PostMessageW; }
  const std::wstring& ClassName(Kind kind) const;
  Native* Find(HWND hwnd);
  Native* Find(const Component* c);
  // A window of ours destroyed by someone else (with its owner or parent,
  // or by the host): its widget, and those of its children that went with
  // it, have no window from now on.
  void Forget(HWND hwnd);
  MenuItem* MenuItemById(UINT id);
  // The form window's default button's identifier, 0 when none.
  UINT DefaultButtonId(const Native& form);

  // GDI objects, kept for the backend's life.
  HFONT FontFor(const CanvasFont& f);
  HBRUSH BrushFor(COLORREF c);
  HPEN PenFor(COLORREF c, int width);
  HBITMAP MenuBitmap(const std::string& name);
  static COLORREF ColorOf(TColor c);

  // Window procedures' shared work.
  void RunPosted();
  void PutOffPosted();
  void RunWhenFree();
  // Posted work, or work waiting for a free thread, is still to run.
  bool WorkWaiting();
  void FireTimer(UINT_PTR id);
  // The backstop of a failed post: drains the posted work while some waits.
  void ArmBackstop();
  void Backstop();
  void PaintChart(Native& n, HDC dc);
  void UserMovedForm(Native& n);
  // Asks for a paint of the whole window, which the system gives once,
  // when the thread is free.
  void InvalidateWindow(Native& n);

  // Windowless controls (Windowless.cpp): those a window draws, in the
  // order they were made; their paint; the mouse on them; what a reader of
  // the windows asks of them (WindowQuery.h). The last two answer whether
  // the message was theirs.
  std::vector<Native*> DrawnOn(HWND h);
  void PaintWindowless(HWND h, HDC dc, const RECT& area);
  bool WindowlessMouse(HWND h, UINT msg, LPARAM lp);
  bool WindowlessQuery(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

 private:
  void RegisterClasses();
  void EnsureUiWindow();
  void Create(Control& c);
  void Sync(Native& n);
  void Pend(Native& n, bool& flag);
  void SyncPending();
  void SyncForm(Native& n, Form& f);
  void SyncChild(Native& n);
  bool SyncState(Native& n);
  void SyncStatusBar(Native& n);
  bool SyncLook(Native& n);
  void SetTip(Native& n);
  static bool DrawnByParent(Kind kind, Kind parent);
  void SyncWindowless(Native& n);
  void InvalidateDrawn(const Native& n);  // its rectangle in the window that draws it
  void SetRectTip(Native& n, bool wanted);
  void DropWindowless(Native& n);
  void RebuildMenu(Native& form);
  void AddMenuItems(HMENU menu, const Component& owner);
  void MenusChanged(const MainMenu* menu);
  void ArmTimer(Timer& t);
  void ShowDeferred(const MessageRequest& request);
  int ShowBox(const MessageRequest& request);
  // Teardown.cpp.
  bool WithLoaderLock(const std::function<void()>& work);
  void Release();
  static void CALLBACK GiveBackOnPool(PTP_CALLBACK_INSTANCE instance, void* self);
  bool CutOffThere();
  void CutOffWindows();
  void KeepCommonControls();
  void CommonControlsMayGo();
  // Posts the message that runs the posted work, for the caller that set
  // kicked_ (postedMutex_ not held).
  void Kick();

  HINSTANCE module_;
  bool inProgram_;  // linked into the program: it never unloads
  std::wstring classes_[5];  // form, panel, chart, grid, message window
  bool loading_;
  // The library's reference to itself while its code runs on the
  // user-interface thread (KeepLoaded): held; that code runs now; a pool
  // thread is on its way to give it back (GiveBackOnPool).
  std::mutex pinMutex_;
  bool pinned_ = false, inUse_ = false, givingBack_ = false;  // under pinMutex_
  // The loader's lock was tried in vain since that code was entered.
  bool unpinnable_ = false;
  // Its reference to comctl32 while it has forms (KeepCommonControls).
  HMODULE commonControls_ = nullptr;
  // A detach of the library has begun (DllMain, on any thread): no loop
  // starts, nothing new is made.
  std::atomic<bool> detaching_{false};
  bool unloadingHere_ = false;  // that detach runs on the user-interface thread
  std::atomic<int> entered_{0};  // InProcedure
  // How the library is going: not at all; on another thread than the
  // user-interface thread, whose windows were cut off from this code and
  // are closed there; with the process, which takes the windows along.
  enum class Teardown { None, OtherThread, ProcessEnd };
  std::atomic<Teardown> teardown_{Teardown::None};
  // The library is going: the static objects' destructors reach nothing of
  // the system (at the process's end another thread was stopped anywhere,
  // maybe holding the system's own locks).
  bool Going() const { return teardown_ != Teardown::None; }
  DWORD uiThread_;
  HWND uiWindow_ = nullptr;  // message-only: posted work and timers
  // Child controls and menu items share the 16 bits WM_COMMAND carries
  // (0xFFFF is "no identifier"); timers of the message-only window have
  // their own, above the backend's own timers.
  IdPool commandIds_{100, 0xFFFE};
  IdPool timerIdPool_{16, 0xFFFF};

  std::unordered_map<const Component*, std::unique_ptr<Native>> natives_;
  std::unordered_map<HWND, Native*> byWindow_;
  struct ItemRecord {
    UINT id;
    const MainMenu* menu;
    std::wstring name;
  };
  std::unordered_map<const Component*, ItemRecord> items_;
  std::unordered_map<UINT, MenuItem*> itemById_;
  std::unordered_map<const Component*, bool> menus_;  // live main menus
  const Component* pressing_ = nullptr;  // the windowless button the mouse holds
  std::unordered_map<const Component*, UINT_PTR> timerIds_;
  std::unordered_map<UINT_PTR, Timer*> timers_;

  std::map<std::tuple<std::string, int, unsigned>, HFONT> fonts_;
  std::map<COLORREF, HBRUSH> brushes_;
  std::map<std::pair<COLORREF, int>, HPEN> pens_;
  std::map<std::string, HBITMAP> menuBitmaps_;

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;  // taken whole without allocating
  bool kicked_ = false;  // a message to run the posted work is on its way
  PostCall postCall_ = &PostMessageW;
  std::vector<std::function<void()>> whenFree_;
  bool freeAsked_ = false;  // a posted call or the timer brings whenFree_
  bool freeTimer_ = false;  // that timer is set (user-interface thread)
  // Children changed since the last pass, in the order of their first change.
  std::vector<const Control*> pending_;
  bool passAsked_ = false;
};

// The module's backend (the one its Installer made).
NativeBackend& TheBackend();

// Runs work that enters the widget layer or the plug-in from a window
// procedure, a timer or a posted call: floating-point exceptions masked for
// it and the host's control words restored after it, and no C++ exception
// let out toward the system.
void Guarded(const std::function<void()>& work) noexcept;

// The one entry of every window procedure of the backend (the procedures
// of its window classes and of the system's controls it subclasses): the
// handler runs with floating-point exceptions masked (the caller's control
// words come back after it), and a C++ exception ends there, reported,
// the message answered 0. Each procedure is a one-line call of this with
// its handler.
//
// The library keeps itself loaded while the handler runs (KeepLoaded): a
// message that comes while it is going gets the system's own handling and
// runs no loop; the message-only window puts its posted work off while the
// library cannot tell (its timers come again).
using MessageHandler = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
LRESULT Entered(MessageHandler handler, HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept;

// A control of the system's whose procedure the backend puts in front of
// the control's own: the control's own is kept with the window, for the
// windows' cut-off at an unload, and returned (a window property is a
// request to the system under wine: the procedures of a class keep the
// first one they got instead of asking it at every message).
WNDPROC Subclass(HWND h, WNDPROC proc);
// The control's own procedure; nullptr for a window of the backend's classes.
WNDPROC BaseProc(HWND h);
// Puts the control's own procedure back and returns it (as the window goes,
// or is cut off); nullptr for a window that was not subclassed.
WNDPROC Unsubclass(HWND h);

// BeginPaint and EndPaint, also when the painting ends by an exception (the
// window would otherwise be asked to paint for ever).
class PaintScope {
 public:
  explicit PaintScope(HWND h) : h_(h), dc_(BeginPaint(h, &ps_)) {}
  ~PaintScope() { EndPaint(h_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return dc_; }
  const RECT& Area() const { return ps_.rcPaint; }

 private:
  HWND h_;
  PAINTSTRUCT ps_;
  HDC dc_;
};

// Modal runs and message boxes (Modal.cpp). A window of the thread that a
// run disabled counts the runs that disable it, in a window property, so
// that every plug-in's copy of the backend sees the others' runs: a form's
// window is enabled only when its widget is and no run disables it.
int ModalRunsOn(HWND h);
// Sent to a widget's top-level window when the last run that disabled it
// has ended; the backend it belongs to enables it as its widget says and
// answers nonzero. Registered: the same in every copy.
UINT ModalRunsEndedMessage();

// The system's default handling of a message for the backend's window
// procedures (`base`: a subclassed control's own). One that may run a loop
// of the system's (menus, moving, sizing, scroll bars, the caption's
// buttons, context menus) runs as a modal run does (Modal.cpp).
LRESULT DefaultProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, WNDPROC base = nullptr);
// Whether the system's default handling of the message may run such a loop.
bool MayLoop(UINT msg, WPARAM wp);

// Window procedures (WindowProcs.cpp, Grid.cpp).
LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ChartProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK GridProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UiWindowProc(HWND, UINT, WPARAM, LPARAM);

// Pictures (Glyphs.cpp): a speed button's glyph by its name, and a menu
// item's bitmap.
void DrawGlyph(HDC dc, const RECT& r, const std::string& name, bool enabled);
// A speed button: a raised face, sunk while pressed, with its picture.
void DrawSpeedFace(NativeBackend& b, HDC dc, RECT r, const std::string& glyph, bool down, bool enabled);
// The size a label's text takes in the font (a blank's when empty).
SIZE TextExtent(HWND h, HFONT font, const std::wstring& text);
HBITMAP MakeMenuBitmap(const std::string& name);

// Status bars are painted by the backend (StatusBar.cpp), in their colour.
void PaintStatusBarOurselves(HWND h);
// A paint that a progress bar asks for itself while its state is being set
// waits for the message loop (DeferredPaints.cpp; status bars: StatusBar.cpp).
void DeferOwnPaints(HWND h);

// The window styles of a form's border style and border icons.
void FormStyles(BorderStyle border, unsigned icons, DWORD& style, DWORD& exStyle);

// Messages and timers of the message-only window.
inline constexpr UINT kRunPostedMessage = WM_APP + 1;
// Sent (not posted) from another thread whose post failed: arms the backstop.
inline constexpr UINT kArmBackstopMessage = WM_APP + 3;
// Sent by a thread that unloads the library: the windows are cut off on
// their own thread, between two of its messages (AnswerTearDown).
inline constexpr UINT kTearDownMessage = WM_APP + 4;
inline constexpr LRESULT kCutOffDone = 1, kAskAgain = 2;
inline constexpr DWORD kTearDownWaitMs = 2000;
// How long the user-interface thread tries the loader's lock: longer than
// another library's teardown waits for it while holding that lock.
inline constexpr DWORD kLoaderLockTryMs = kTearDownWaitMs + 1000;
inline constexpr UINT_PTR kBackstopTimer = 1;
inline constexpr UINT kBackstopMs = 100;
// Its timer for the work that waits for a free thread.
inline constexpr UINT_PTR kWhenFreeTimer = 2;

}  // namespace ui::win32
