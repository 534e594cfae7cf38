// A host that loads a shipped plug-in, opens and closes its window and
// unloads it, again and again, as a recording host does between runs:
// every load carries its own run-time, and nothing of one may stay behind
// in the host's process (a thread library's record of the host's thread
// is a handle and an event each time).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "ShowParam.h"
#include "ui/win32/WindowQuery.h"

namespace {

std::wstring BesideThisProgram(const wchar_t* file) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1) + file;
}

// The operator's OK in a header dialog that an opening shows: its close box.
BOOL CALLBACK CloseDialog(HWND w, LPARAM) {
  const auto* name = static_cast<const wchar_t*>(GetPropW(w, ui::win32::kNameProperty));
  if (name != nullptr && std::wstring(name) == L"FormHdr" && IsWindowVisible(w) && IsWindowEnabled(w))
    PostMessageW(w, WM_CLOSE, 0, 0);
  return TRUE;
}
void CALLBACK AnswerDialogs(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), CloseDialog, 0); }

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int32_t Call(decltype(&SHOWPARAM) showParam, int32_t action) {
  TShowParamRecord rec{};
  rec.Action = action;
  return showParam(nullptr, nullptr, 0, 0, &rec);
}

// One host run: load, open, close, unload, with the message loop between.
void Cycle(const std::wstring& dll) {
  HMODULE m = LoadLibraryW(dll.c_str());
  ASSERT_NE(m, nullptr);
  auto showParam = reinterpret_cast<decltype(&SHOWPARAM)>(reinterpret_cast<void (*)()>(GetProcAddress(m, "SHOWPARAM")));
  ASSERT_NE(showParam, nullptr);
  Call(showParam, spOpen);
  Pump();
  Call(showParam, spClose);
  Pump();
  FreeLibrary(m);
  Pump();
}

// The process's handles, by asking each possible value (the count the
// system offers is not kept by every implementation of it).
int Handles() {
  int n = 0;
  for (uintptr_t h = 4; h < 0x10000; h += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++n;
  }
  return n;
}

class Reload : public testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    timer_ = SetTimer(nullptr, 0, 50, AnswerDialogs);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    host_ = std::wstring(temp) + L"reload_test_host\\";
    CreateDirectoryW(host_.c_str(), nullptr);
    SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", host_.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", nullptr);
    KillTimer(nullptr, timer_);
  }
  std::wstring host_;
  UINT_PTR timer_ = 0;
};

TEST_P(Reload, FiftyRunsLeaveNoHandlesBehind) {
  const std::wstring dll = BesideThisProgram(GetParam());
  Cycle(dll);  // what the first load sets up for good (the system's own caches)
  const int before = Handles();
  for (int i = 0; i < 50; ++i) Cycle(dll);
  EXPECT_LE(Handles(), before + 20) << "from " << before;
}

INSTANTIATE_TEST_SUITE_P(Plugins, Reload, testing::Values(L"Morvel.dll", L"Tarvex.dll", L"Ombrix.dll", L"Dorra.dll"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                           const std::wstring name = info.param;
                           return std::string(name.begin(), name.end() - 4);
                         });

}  // namespace
