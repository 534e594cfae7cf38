/*
 * The POSIX side of the platform layer: plug-ins load through dlopen, and the host's own widget
 * session is offered before the load. The Windows-only hooks (faults, loader lock, output mode) do
 * nothing here.
 */
#include "Module.h"

#include <dlfcn.h>

#include <cstdlib>

namespace plughost {

// The widget layer is one shared library: its session is the plug-in's.
bool PluginModule::Load(const std::string& path, std::string& error) {
  Unload();
  Offer(ui::headless::ModuleSession());
  // RTLD_NOW resolves every symbol during the load, so a missing one fails here rather than at
  // first use. RTLD_LOCAL keeps the plug-in's symbols out of later lookups.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error = dlerror();
    session_ = nullptr;
    return false;
  }
  return true;
}

void PluginModule::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  session_ = nullptr;
}

bool PluginModule::UnloadedOneStays() const { return false; }  // dlclose unloads within the call

void* PluginModule::Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void PrepareOutput() {}

void SetHostFolder(const std::string& dir) { setenv("PLUGIN_HOST_DIR", dir.c_str(), 1); }

void EndProcess(int code) { std::exit(code); }

void AskTheLoader() {
  if (void* self = dlopen(nullptr, RTLD_NOW)) dlclose(self);
}

bool HoldLoaderLock(int) { return false; }

void WatchFaults() {}

int FaultsSeen() { return 0; }

int FinalStatus(int status) { return status; }

}  // namespace plughost
