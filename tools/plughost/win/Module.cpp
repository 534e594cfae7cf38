#include "Module.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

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
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  session_ = nullptr;
}

void* PluginModule::Symbol(const char* name) const {
  return handle_ != nullptr ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

std::vector<std::string> Arguments(int, char**) { return plat::CommandLineArguments(); }

// Line ends as written: a text-mode stdout would turn each into CR LF.
void PrepareOutput() { _setmode(_fileno(stdout), _O_BINARY); }

void EndProcess(int code) { ExitProcess(static_cast<UINT>(FinalStatus(code))); }

void SetHostFolder(const std::string& dir) {
  SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", plat::Utf8ToWide(dir).c_str());
}

}  // namespace plughost
