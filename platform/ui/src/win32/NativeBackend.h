#pragma once
// The native Windows backend: a window per form and control, GDI painting,
// OS timers, nested modal loops and MessageBoxW. Only the files of this
// folder include this header (windows.h stays out of the widget headers).
//
// Every plug-in DLL carries its own copy: window classes are registered with
// the module's instance handle under names that carry the module's base
// address, and timers, posted work and modal state belong to the one
// backend object of the module. Nothing process-wide (no hooks).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "ui/Backend.h"
#include "ui/Canvas.h"
#include "ui/Menu.h"
#include "ui/Timer.h"

#include <windows.h>

namespace ui::win32 {

enum class Kind { Form, Panel, Label, Button, SpeedButton, CheckBox, Memo, ProgressBar, StatusBar, Grid, Chart };

struct GridState;

// A widget's window and what was last applied to it.
struct Native {
  Control* control = nullptr;
  Kind kind = Kind::Panel;
  HWND hwnd = nullptr;
  std::wstring name;  // kNameProperty points here
  UINT id = 0;        // child control identifier
  bool applying = false;  // our own SetWindowPos is running
  bool invalid = false;   // charts and grids: invalidated, not painted since
  bool setting = false;   // its state is being set (progress and status bars)
  Rect bounds{-1, -1, -1, -1};
  std::wstring text;
  HFONT font = nullptr;
  // Forms.
  DWORD style = 0, exStyle = 0;
  bool topmost = false;
  int zOrder = 0;
  const MainMenu* menuSource = nullptr;
  HWND tips = nullptr;
  // Charts: the back buffer.
  HBITMAP buffer = nullptr;
  int bufferWidth = 0, bufferHeight = 0;
  // Grids.
  std::unique_ptr<GridState> grid;
  ~Native();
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

  // The library has finished loading (its DllMain runs, still inside the
  // loader's lock): message loops may run from now on. The message-only
  // window is made here, on the thread that loaded the library, so that
  // work posted from another thread before any window of the library
  // exists (a host's first spOpen made on its worker) reaches this thread.
  void LoadFinished() {
    loading_ = false;
    EnsureUiWindow();
  }

  HINSTANCE Module() const { return module_; }
  const std::wstring& ClassName(Kind kind) const;
  Native* Find(HWND hwnd);
  Native* Find(const Component* c);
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
  void RunWhenFree();
  void FireTimer(UINT_PTR id);
  void PaintChart(Native& n, HDC dc);
  void UserMovedForm(Native& n);
  // Asks for a paint of the whole window, which the system gives once,
  // when the thread is free.
  void InvalidateWindow(Native& n);

 private:
  void RegisterClasses();
  void EnsureUiWindow();
  void Create(Control& c);
  void Sync(Native& n);
  void SyncForm(Native& n, Form& f);
  void SyncChild(Native& n);
  void SetTip(Native& n);
  void RebuildMenu(Native& form);
  void AddMenuItems(HMENU menu, const Component& owner);
  void MenusChanged(const MainMenu* menu);
  void ArmTimer(Timer& t);
  void ShowDeferred(const MessageRequest& request);
  int ShowBox(const MessageRequest& request);

  HINSTANCE module_;
  std::wstring classes_[5];  // form, panel, chart, grid, message window
  bool loading_;
  DWORD uiThread_;
  HWND uiWindow_ = nullptr;  // message-only: posted work and timers
  UINT nextId_ = 100;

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
  std::unordered_map<const Component*, UINT_PTR> timerIds_;
  std::unordered_map<UINT_PTR, Timer*> timers_;

  std::map<std::tuple<std::string, int, unsigned>, HFONT> fonts_;
  std::map<COLORREF, HBRUSH> brushes_;
  std::map<std::pair<COLORREF, int>, HPEN> pens_;
  std::map<std::string, HBITMAP> menuBitmaps_;

  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  bool kicked_ = false;
  std::deque<std::function<void()>> whenFree_;
  bool freeAsked_ = false;  // a posted call or the timer brings whenFree_
};

// The module's backend (the one its Installer made).
NativeBackend& TheBackend();

// Runs work that enters the widget layer or the plug-in from a window
// procedure, a timer or a posted call: floating-point exceptions masked for
// it and the host's control words restored after it, and no C++ exception
// let out toward the system.
void Guarded(const std::function<void()>& work) noexcept;

// Window procedures (WindowProcs.cpp, Grid.cpp).
LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ChartProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK GridProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UiWindowProc(HWND, UINT, WPARAM, LPARAM);

// Pictures (Glyphs.cpp): a speed button's glyph by its name, and a menu
// item's bitmap.
void DrawGlyph(HDC dc, const RECT& r, const std::string& name, bool enabled);
HBITMAP MakeMenuBitmap(const std::string& name);

// Status bars are painted by the backend (StatusBar.cpp), in their colour.
void PaintStatusBarOurselves(HWND h);
// A paint that a progress bar asks for itself while its state is being set
// waits for the message loop (DeferredPaints.cpp; status bars: StatusBar.cpp).
void DeferOwnPaints(HWND h);

// The window styles of a form's border style and border icons.
void FormStyles(BorderStyle border, unsigned icons, DWORD& style, DWORD& exStyle);

// Messages of the message-only window.
inline constexpr UINT kRunPostedMessage = WM_APP + 1;
// Its timer for the work that waits for a free thread (the widgets' timers
// have identifiers from 100 up).
inline constexpr UINT_PTR kWhenFreeTimer = 1;

}  // namespace ui::win32
