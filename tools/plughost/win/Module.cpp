#include "Module.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <thread>

#include "Faults.h"
#include "text/utf16.h"

namespace plughost {

namespace {

// The module being loaded; its session arrives while LoadLibraryW runs.
PluginModule* g_loading = nullptr;

}  // namespace

}  // namespace plughost

// Every module carrying the widget layer offers its session here as it
// loads (this program's own one at start, before anything is loading).
extern "C" __declspec(dllexport) void QzHeadlessAttach(ui::headless::Session* session) {
  if (plughost::g_loading != nullptr && session != nullptr) plughost::g_loading->Offer(*session);
}

namespace plughost {

bool PluginModule::Load(const std::string& path, std::string& error) {
  Unload();
  g_loading = this;
  handle_ = LoadLibraryW(plat::Utf8ToWide(path).c_str());
  g_loading = nullptr;
  if (handle_ == nullptr) {
    error = "LoadLibraryW error " + std::to_string(GetLastError());
    session_ = nullptr;
    return false;
  }
  NoteImage(static_cast<HMODULE>(handle_));
  return true;
}

void PluginModule::Unload() {
  if (handle_ != nullptr) {
    FreeLibrary(static_cast<HMODULE>(handle_));
    unloaded_ = handle_;
  }
  handle_ = nullptr;
  session_ = nullptr;
}

bool PluginModule::UnloadedOneStays() const {
  HMODULE m = nullptr;
  return unloaded_ != nullptr &&
         GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(unloaded_), &m) != 0 &&
         m == unloaded_;
}

void* PluginModule::Symbol(const char* name) const {
  return handle_ != nullptr ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

std::vector<std::string> Arguments(int, char**) { return plat::CommandLineArguments(); }

// Line ends as written: a text-mode stdout would turn each into CR LF.
void PrepareOutput() { _setmode(_fileno(stdout), _O_BINARY); }

void EndProcess(int code) { ExitProcess(static_cast<UINT>(FinalStatus(code))); }

void AskTheLoader() {
  HMODULE h = nullptr;
  if (GetModuleHandleExW(0, L"kernel32.dll", &h)) FreeLibrary(h);
}

// ntdll's loader lock, waited for as the loader itself takes it.
bool HoldLoaderLock(int ms) {
  using Lock = LONG(NTAPI*)(ULONG flags, ULONG* disposition, ULONG_PTR* cookie);
  using Unlock = LONG(NTAPI*)(ULONG flags, ULONG_PTR cookie);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto lock = reinterpret_cast<Lock>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
  auto unlock = reinterpret_cast<Unlock>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
  if (lock == nullptr || unlock == nullptr) return false;
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread([=] {
    ULONG_PTR cookie = 0;
    lock(0, nullptr, &cookie);
    SetEvent(held);
    Sleep(static_cast<DWORD>(ms));
    unlock(0, cookie);
  }).detach();
  WaitForSingleObject(held, INFINITE);
  CloseHandle(held);
  return true;
}

void SetHostFolder(const std::string& dir) {
  SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", plat::Utf8ToWide(dir).c_str());
}

}  // namespace plughost
