// Modal runs and message boxes: a nested message loop with the thread's other
// windows disabled, and MessageBoxW with the buttons mapped to modal results.
#include <vector>

#include "NativeBackend.h"
#include "text/utf16.h"
#include "ui/Busy.h"
#include "ui/Form.h"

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

struct Others {
  HWND dialog;
  std::vector<HWND>* found;
};

// The thread's windows that take input, but the dialog.
BOOL CALLBACK CollectOthers(HWND w, LPARAM lp) {
  auto& others = *reinterpret_cast<Others*>(lp);
  if (w != others.dialog && IsWindowVisible(w) && IsWindowEnabled(w)) others.found->push_back(w);
  return TRUE;
}

}  // namespace

int NativeBackend::ShowBox(const MessageRequest& r) {
  KeepLoaded();
  const std::wstring text = plat::Utf8ToWide(r.Text);
  const std::wstring caption = CaptionOf(r, module_);
  HWND owner = ActiveOwner();
  UINT flags = ButtonsFlag(r.Buttons) | IconFlag(r.Type);
  if (owner == nullptr) flags |= MB_TASKMODAL;
  return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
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
  Native* n = Find(&form);
  if (n == nullptr || n->hwnd == nullptr) {
    form.Close();
    return;
  }
  KeepLoaded();
  HWND dialog = n->hwnd;
  // Owned by the window that was active, so that it stays in front of it;
  // the thread's other windows take no input until it ends.
  HWND owner = ActiveOwner();
  if (owner == dialog) owner = nullptr;
  if (owner != nullptr) SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  std::vector<HWND> disabled;
  Others others{dialog, &disabled};
  EnumThreadWindows(GetCurrentThreadId(), CollectOthers, reinterpret_cast<LPARAM>(&others));
  for (HWND w : disabled) EnableWindow(w, FALSE);
  SetActiveWindow(dialog);

  bool quit = false;
  WPARAM quitCode = 0;
  while (form.GetModalResult() == mrNone && form.Visible()) {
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

  for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) EnableWindow(*it, TRUE);
  if (owner != nullptr) {
    SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, 0);
    SetActiveWindow(owner);
  }
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace ui::win32
