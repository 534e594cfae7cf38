/*
 * Keeps the host's resolver and two send functions found by name. CommandSend pairs F20 with one
 * of them, and Send packs the word into three bytes for the call.
 */
#include "HxFunc.h"

#include <vector>

#include "GeneratorState.h"

THostResolver HostResolver = nullptr;
THostSendProc SendModuleBData = nullptr;
THostSendProc SendModuleBDataThread = nullptr;

void BindHostFunctions(THostResolver resolver) {
  THostSendProc send = nullptr, sendThread = nullptr;
  if (resolver != nullptr) {
    // A name the resolver does not know gives nil, which turns every send through it into a no-op.
    send = reinterpret_cast<THostSendProc>(resolver("Hx_SendModuleBData"));
    sendThread = reinterpret_cast<THostSendProc>(resolver("Hx_SendModuleBData_Thread"));
  }
  const std::lock_guard<std::mutex> lock(TarvexLock);
  HostResolver = resolver;
  SendModuleBData = send;
  SendModuleBDataThread = sendThread;
}

void CommandSend::Send() const {
  if (Through == nullptr) return;
  // The VARIANT lives only for the length of the call.
  ModuleBDataBytes data({static_cast<uint8_t>(kCommandByte), static_cast<uint8_t>(Word & 0xFF),
                         static_cast<uint8_t>((Word >> 8) & 0xFF)});
  // For example, F20 = 0x20A8 leaves as 178, 0xA8, 0x20.
  Through(data.get());
}

CommandSend WindowPathSend() { return {SendModuleBData, F20}; }

CommandSend DataPathSend() { return {SendModuleBDataThread, F20}; }

CommandSend CallerThreadSend() {
  // The window's function is used on the user-interface thread, or when no thread function exists.
  if (!UiQueue::OnUiThread() && SendModuleBDataThread != nullptr) return DataPathSend();
  return WindowPathSend();
}
