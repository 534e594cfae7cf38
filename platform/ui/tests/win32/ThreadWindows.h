#pragma once
// The native backend's tests: the windows of this thread by their widgets'
// names, and the message loop brought up to date.
#include <windows.h>

#include <string>
#include <utility>

#include "text/utf16.h"
#include "ui/win32/WindowQuery.h"

namespace testwin {

// What the message loop has to do, done.
inline void CatchUp() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// The next pass of the loop up to its paints: what was posted, run. The
// windows' own state follows a widget's change there.
inline void RunPosted() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) DispatchMessageW(&m);
}

inline std::string NameOf(HWND h) {
  auto name = static_cast<const wchar_t*>(GetPropW(h, ui::win32::kNameProperty));
  return name != nullptr ? plat::WideToUtf8(name) : std::string();
}

inline BOOL CALLBACK FindNamed(HWND h, LPARAM lp) {
  auto* want = reinterpret_cast<std::pair<std::string, HWND>*>(lp);
  if (NameOf(h) != want->first) return TRUE;
  want->second = h;
  return FALSE;
}

inline HWND ChildWindow(HWND form, const std::string& name) {
  std::pair<std::string, HWND> want{name, nullptr};
  EnumChildWindows(form, FindNamed, reinterpret_cast<LPARAM>(&want));
  return want.second;
}

inline HWND FormWindow(const std::string& name) {
  std::pair<std::string, HWND> want{name, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindNamed, reinterpret_cast<LPARAM>(&want));
  return want.second;
}

}  // namespace testwin
