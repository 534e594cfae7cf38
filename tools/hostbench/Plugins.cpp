/*
 * A Plugin loads its DLL and keeps its SHOWPARAM pointer. Call packs the action, param, flag,
 * value and resolver into a fresh zeroed record, passing the state and block beside it. PluginSet
 * loads the four in order, and a failure stops the rest.
 */
#include "Plugins.h"

#include <cstdio>

namespace hostbench {

namespace {

// The host's command senders, which Tarvex looks up at spOpen: the bench
// sends nothing to a tool.
int32_t QZ_HOSTCALL SendNothing(ModuleBData*) { return 0; }

// Every name resolves to SendNothing, whatever is asked for.
void* QZ_HOSTCALL Resolve(const char*) { return reinterpret_cast<void*>(&SendNothing); }

}  // namespace

Plugin::~Plugin() {
  if (module_ != nullptr) FreeLibrary(module_);
}

bool Plugin::Load(const std::wstring& folder) {
  // Widens the name one char at a time, which holds for ASCII names.
  const std::wstring path = folder + L"\\" + std::wstring(name_.begin(), name_.end()) + L".dll";
  module_ = LoadLibraryW(path.c_str());
  if (module_ != nullptr)
    showParam_ = reinterpret_cast<ShowParamFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "SHOWPARAM")));
  // Also reached when LoadLibraryW failed and the pointer stayed null, so one line covers both
  // failures.
  if (showParam_ == nullptr)
    std::fprintf(stderr, "hostbench: %s.dll: no SHOWPARAM (error %lu)\n", name_.c_str(), GetLastError());
  return showParam_ != nullptr;
}

int32_t Plugin::Call(int32_t action, void* state, void* block, int32_t param, int32_t flag, int32_t value) {
  TShowParamRecord rec{};
  rec.Action = action;
  rec.Param = param;
  rec.Flag = flag;
  rec.Value = value;
  rec.Resolver = &Resolve;
  return showParam_(state, block, 0, 0, &rec);
}

bool PluginSet::Load(const std::wstring& folder) {
  return morvel.Load(folder) && tarvex.Load(folder) && ombrix.Load(folder) && dorra.Load(folder);
}

}  // namespace hostbench
