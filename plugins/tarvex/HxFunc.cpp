#include "HxFunc.h"

#include <cstdint>
#include <vector>

#include "GeneratorState.h"

THostResolver HostResolver = nullptr;
THostSendProc SendModuleBData = nullptr;
THostSendProc SendModuleBDataThread = nullptr;

void BindHostFunctions(THostResolver resolver) {
  HostResolver = resolver;
  if (HostResolver == nullptr) {
    SendModuleBData = nullptr;
    SendModuleBDataThread = nullptr;
    return;
  }
  SendModuleBData = reinterpret_cast<THostSendProc>(HostResolver("Hx_SendModuleBData"));
  SendModuleBDataThread = reinterpret_cast<THostSendProc>(HostResolver("Hx_SendModuleBData_Thread"));
}

namespace {

void SendThrough(THostSendProc send) {
  if (send == nullptr) return;
  // The VARIANT lives only for the length of the call.
  ModuleBDataBytes data({static_cast<uint8_t>(kCommandByte), static_cast<uint8_t>(F20 & 0xFF),
                         static_cast<uint8_t>((F20 >> 8) & 0xFF)});
  send(data.get());
}

}  // namespace

void SendCommandWord() { SendThrough(SendModuleBData); }

void SendCommandWordThread() { SendThrough(SendModuleBDataThread); }
