#pragma once
// Whether the native backends of this thread still have work of their own
// to run on it (WindowQuery.h, kWorkWaitingMessage). A host that reads the
// windows once its loop has caught up runs the loop until this is false: an
// empty message queue does not say so while work waits for a timer. Asked
// on the user-interface thread.
#include <windows.h>

#include "ui/win32/WindowQuery.h"

namespace ui::win32 {

inline bool WorkWaitingOnThisThread() {
  static const UINT query = RegisterWindowMessageW(kWorkWaitingMessage);
  for (HWND h = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); h != nullptr;
       h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr))
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() && SendMessageW(h, query, 0, 0) != 0) return true;
  return false;
}

}  // namespace ui::win32
