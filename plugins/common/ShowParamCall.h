#pragma once
// The part of SHOWPARAM every plug-in shares: a missing control record gives
// 0 and does nothing, anything else runs the handler and gives -1. No
// exception may travel into the host, neither a C++ one nor a
// floating-point one (HostFpuState.h).
#include <cstdint>
#include <cstdio>
#include <exception>

#include "HostFpuState.h"
#include "ShowParam.h"

template <class Handler>
int32_t RunShowParam(TShowParamRecord* ControlRec, Handler&& handle) {
  if (ControlRec == nullptr) return 0;
  HostFpuState fpu;
  try {
    handle(static_cast<uint32_t>(ControlRec->Action));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "SHOWPARAM: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "SHOWPARAM: unknown failure\n");
  }
  return -1;
}
