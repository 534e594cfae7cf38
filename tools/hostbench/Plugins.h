#pragma once
// The shipped plug-in DLLs as the recording host holds them: loaded on its
// user-interface thread (the thread their windows live on), called through
// SHOWPARAM from that thread or from its worker.
#include <cstdint>
#include <string>

#include <windows.h>

#include "ShowParam.h"

namespace hostbench {

class Plugin {
 public:
  explicit Plugin(std::string name) : name_(std::move(name)) {}
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // <folder>\<name>.dll; false with a line on standard error when it fails.
  bool Load(const std::wstring& folder);
  const std::string& Name() const { return name_; }

  int32_t Call(int32_t action, void* state = nullptr, void* block = nullptr, int32_t param = 0, int32_t flag = 0,
               int32_t value = 0);

 private:
  using ShowParamFunction = int32_t(QZ_STDCALL*)(void*, void*, int32_t, int32_t, TShowParamRecord*);
  std::string name_;
  HMODULE module_ = nullptr;
  ShowParamFunction showParam_ = nullptr;
};

// The four plug-ins, loaded together in the order the host loads them.
struct PluginSet {
  Plugin morvel{"Morvel"}, tarvex{"Tarvex"}, ombrix{"Ombrix"}, dorra{"Dorra"};
  bool Load(const std::wstring& folder);
};

}  // namespace hostbench
