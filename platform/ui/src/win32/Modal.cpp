// Modal runs and message boxes: a nested message loop with the thread's other
// windows disabled, and MessageBoxW with the buttons mapped to modal results.
#include <vector>

#include "NativeBackend.h"
#include "sys/HostFpuState.h"
#include "text/utf16.h"
#include "ui/Busy.h"
#include "ui/Form.h"
#include "ui/win32/WindowQuery.h"

namespace ui::win32 {

namespace {

bool Has(const std::vector<int>& buttons, int b) {
  for (int x : buttons)
    if (x == b) return true;
  return false;
}

// The box's buttons: Windows offers fixed sets, whose identifiers are the
// modal results (IDOK = mrOk, ..., IDNO = mrNo).
UINT ButtonsFlag(const std::vector<int>& b) {
  if (Has(b, mrYes) && Has(b, mrNo)) return Has(b, mrCancel) ? MB_YESNOCANCEL : MB_YESNO;
  if (Has(b, mrAbort) && Has(b, mrRetry) && Has(b, mrIgnore)) return MB_ABORTRETRYIGNORE;
  if (Has(b, mrRetry) && Has(b, mrCancel)) return MB_RETRYCANCEL;
  if (Has(b, mrOk) && Has(b, mrCancel)) return MB_OKCANCEL;
  return MB_OK;
}

UINT IconFlag(MsgType t) {
  switch (t) {
    case MsgType::Warning: return MB_ICONWARNING;
    case MsgType::Error: return MB_ICONERROR;
    case MsgType::Information: return MB_ICONINFORMATION;
    case MsgType::Confirmation: return MB_ICONQUESTION;
    case MsgType::Custom: return 0;
  }
  return 0;
}

// As the class library captions its message dialogs; a plain message takes
// the application's title, which in a library is the library's name.
std::wstring CaptionOf(const MessageRequest& r, HINSTANCE module) {
  if (!r.Caption.empty()) return plat::Utf8ToWide(r.Caption);
  switch (r.Type) {
    case MsgType::Warning: return L"Warning";
    case MsgType::Error: return L"Error";
    case MsgType::Information: return L"Information";
    case MsgType::Confirmation: return L"Confirm";
    case MsgType::Custom: break;
  }
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring title(path, n);
  title = title.substr(title.find_last_of(L"\\/") + 1);
  return title.substr(0, title.rfind(L'.'));
}

// The window a box or a dialog belongs to: the thread's active one.
HWND ActiveOwner() {
  HWND active = GetActiveWindow();
  return active != nullptr && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId() ? active : nullptr;
}

constexpr wchar_t kModalRunsProperty[] = L"QzModalRuns";

void SetModalRuns(HWND h, int runs) {
  if (runs > 0)
    SetPropW(h, kModalRunsProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(runs)));
  else
    RemovePropW(h, kModalRunsProperty);
}

// The thread's top-level windows that take input, but `except`, disabled
// while a modal run or a message box is up, and given back in reverse
// order at its end, as the class library's modal forms and message dialogs
// do (the host's windows and every plug-in's). A form of this backend whose
// widget is disabled is counted too, so that enabling the widget meanwhile
// does not enable the window.
class ThreadWindowsDisabled {
 public:
  ThreadWindowsDisabled(NativeBackend& backend, HWND except) : backend_(backend), except_(except) {
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
    for (HWND w : disabled_) {
      SetModalRuns(w, ModalRunsOn(w) + 1);
      EnableWindow(w, FALSE);
    }
  }
  ~ThreadWindowsDisabled() {
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
      HWND w = *it;
      if (!IsWindow(w)) continue;
      const int runs = ModalRunsOn(w) - 1;
      SetModalRuns(w, runs);
      if (runs > 0) continue;  // another run still disables it
      // A widget's window is enabled by its own backend, as its widget says.
      if (GetPropW(w, kNameProperty) != nullptr && SendMessageW(w, ModalRunsEndedMessage(), 0, 0) != 0) continue;
      EnableWindow(w, TRUE);
    }
  }
  ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
  ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

 private:
  static BOOL CALLBACK Collect(HWND w, LPARAM lp) {
    auto& self = *reinterpret_cast<ThreadWindowsDisabled*>(lp);
    if (w == self.except_ || !IsWindowVisible(w)) return TRUE;
    const Native* n = self.backend_.Find(w);
    if (IsWindowEnabled(w) || (n != nullptr && n->kind == Kind::Form && !n->enabled)) self.disabled_.push_back(w);
    return TRUE;
  }

  NativeBackend& backend_;
  HWND except_;
  std::vector<HWND> disabled_;
};

// A box that could not be shown answers as one closed by its close box:
// Cancel, else No, else its first button.
int Unanswered(const MessageRequest& r) {
  if (Has(r.Buttons, mrCancel)) return mrCancel;
  if (Has(r.Buttons, mrNo)) return mrNo;
  return r.Buttons.empty() ? mrOk : r.Buttons.front();
}

}  // namespace

// A loop of the system's dispatches the thread's messages, the host's among
// them: the menus (the menu bar by a key or a click, the system menu, a
// context menu), moving and sizing, scroll bars, and the caption's buttons,
// tracked until the mouse button comes up.
bool MayLoop(UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_KEYMENU:
        case SC_MOUSEMENU:
        case SC_MOVE:
        case SC_SIZE:
        case SC_HSCROLL:
        case SC_VSCROLL: return true;
        default: return false;
      }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_CONTEXTMENU: return true;
    default: return false;
  }
}

// Such a loop is a modal run of the system's: the plug-in is busy (window
// actions wait), the library is kept loaded (a host timer in the loop may
// unload it), and the host's handlers it reaches get the host's
// floating-point control words.
LRESULT DefaultProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, WNDPROC base) {
  const auto call = [&] { return base != nullptr ? CallWindowProcW(base, h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp); };
  if (!MayLoop(msg, wp)) return call();
  const BusyScope busy;
  if (!TheBackend().MayRunLoop()) return 0;
  const HostFpuState::HostTurn host;
  return call();
}

int ModalRunsOn(HWND h) { return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(h, kModalRunsProperty))); }

UINT ModalRunsEndedMessage() {
  static const UINT message = RegisterWindowMessageW(L"QzModalRunsEnded");
  return message;
}

// The box belongs to the active window, which stays in front of it; the
// thread's windows take no input while it is up, and the active window is
// active again after it. The host's own handlers that run meanwhile (its
// windows' messages in the box's loop, and as they are disabled, enabled
// and activated) get the host's floating-point control words.
int NativeBackend::ShowBox(const MessageRequest& r) {
  if (!MayRunLoop()) return Unanswered(r);
  const std::wstring text = plat::Utf8ToWide(r.Text);
  const std::wstring caption = CaptionOf(r, module_);
  const UINT flags = ButtonsFlag(r.Buttons) | IconFlag(r.Type);
  const HostFpuState::HostTurn host;
  HWND owner = ActiveOwner();
  int result = 0;
  {
    const ThreadWindowsDisabled others(*this, nullptr);
    result = MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
  }
  if (owner != nullptr && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

// Asked while the library loads (inside the loader's lock, where no box
// may be shown and no message loop run): shown once the library has loaded,
// from the user-interface thread's message loop. Only a message with one
// button is asked there; the caller gets that button.
void NativeBackend::ShowDeferred(const MessageRequest& r) {
  Post([this, r] {
    const BusyScope busy;
    ShowBox(r);
  });
}

int NativeBackend::Message(const MessageRequest& r) {
  if (loading_) {
    ShowDeferred(r);
    return r.Buttons.empty() ? mrOk : r.Buttons.front();
  }
  EnsureUiWindow();
  return ShowBox(r);
}

void NativeBackend::RunModal(Form& form) {
  // A form without a window, or a library that is going, runs no loop.
  Native* n = Find(&form);
  if (n == nullptr || n->hwnd == nullptr || !MayRunLoop()) {
    form.Close();
    return;
  }
  HWND dialog = n->hwnd;
  // The host's handlers that run meanwhile (its windows' messages in this
  // loop, and as they are disabled, enabled and activated) get the host's
  // floating-point control words.
  const HostFpuState::HostTurn host;
  // Owned by the window that was active, so that it stays in front of it;
  // the thread's other windows take no input until it ends.
  HWND owner = ActiveOwner();
  if (owner == dialog) owner = nullptr;
  if (owner != nullptr) SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));

  bool quit = false;
  WPARAM quitCode = 0;
  {
    const ThreadWindowsDisabled others(*this, dialog);
    SetActiveWindow(dialog);
    // Until the form has its modal result or is hidden, or its window is
    // gone (destroyed with its owner, or by the host): a form without its
    // window is not asked again.
    while (Find(dialog) != nullptr && form.GetModalResult() == mrNone && form.Visible()) {
      MSG msg;
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got <= 0) {
        // The program is ending: the loop that comes after this one hears of it.
        quit = got == 0;
        quitCode = msg.wParam;
        break;
      }
      if (IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  if (owner != nullptr) {
    if (IsWindow(dialog)) SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, 0);
    if (IsWindow(owner)) SetActiveWindow(owner);
  }
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace ui::win32
