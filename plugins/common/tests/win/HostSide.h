#pragma once
// What the Windows host tests share: the shipped DLLs beside the test
// program, the operator's OK in a header dialog an opening shows, the
// host's message loop caught up, and SHOWPARAM called as the host does.
#include <windows.h>

#include <cstdint>
#include <string>

#include "ShowParam.h"
#include "ui/win32/WindowQuery.h"

namespace hostside {

using ShowParamFunction = decltype(&SHOWPARAM);

inline std::wstring BesideThisProgram(const std::wstring& file) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1) + file;
}

// The operator's OK in a header dialog: its close box.
inline BOOL CALLBACK CloseDialog(HWND w, LPARAM) {
  const auto* name = static_cast<const wchar_t*>(GetPropW(w, ui::win32::kNameProperty));
  if (name != nullptr && std::wstring(name) == L"FormHdr" && IsWindowVisible(w) && IsWindowEnabled(w))
    PostMessageW(w, WM_CLOSE, 0, 0);
  return TRUE;
}
// A thread timer's procedure (SetTimer(nullptr, ...)): the dialog's loop runs it.
inline void CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CloseDialog, 0);
}

// The host's loop until it has caught up: posted work, paints.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline int32_t Call(ShowParamFunction showParam, int32_t action, void* state = nullptr, void* block = nullptr,
                    int32_t param = 0, int32_t flag = 0, int32_t value = 0) {
  TShowParamRecord rec{};
  rec.Action = action;
  rec.Param = param;
  rec.Flag = flag;
  rec.Value = value;
  return showParam(state, block, 0, 0, &rec);
}

}  // namespace hostside
