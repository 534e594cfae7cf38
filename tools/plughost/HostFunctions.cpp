/*
 * Host functions handed to a plug-in: Resolve maps the two send names to functions that print the
 * bytes they receive, and the Calvor listener prints each SendParam before running the host's
 * callback. Everything goes through Print.
 */
#include "HostFunctions.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Calvor.h"
#include "Output.h"

namespace plughost {

namespace {

void PrintSend(const char* name, ModuleBData* data) {
  std::vector<uint8_t> bytes;
  if (!ReadModuleBData(data, bytes)) {
    Print("%s: not a byte array\n", name);
    return;
  }
  Print("%s", name);
  for (uint8_t b : bytes) Print(" %02X", b);
  Print("\n");
}

int32_t QZ_HOSTCALL SendModuleBData(ModuleBData* data) {
  PrintSend("Hx_SendModuleBData", data);
  return 0;
}

int32_t QZ_HOSTCALL SendModuleBDataThread(ModuleBData* data) {
  PrintSend("Hx_SendModuleBData_Thread", data);
  return 0;
}

// Any other name, or null, resolves to null, and the lookup is printed either way.
void* QZ_HOSTCALL Resolve(const char* name) {
  void* fn = nullptr;
  if (name != nullptr && std::strcmp(name, "Hx_SendModuleBData") == 0)
    fn = reinterpret_cast<void*>(&SendModuleBData);
  else if (name != nullptr && std::strcmp(name, "Hx_SendModuleBData_Thread") == 0)
    fn = reinterpret_cast<void*>(&SendModuleBDataThread);
  Print("resolve %s -> %s\n", name != nullptr ? name : "(nil)", fn != nullptr ? "found" : "nil");
  return fn;
}

void CalvorCall(void* then, uint32_t code, uint32_t zero1, uint32_t zero2) {
  Print("Calvor.SendParam 0x%04X %u %u\n", code, zero1, zero2);
  const auto& f = *static_cast<const std::function<void()>*>(then);
  if (f) f();
}

}  // namespace

void ListenToCalvor(std::function<void()> then) {
  // Static so the pointer given to CalvorSetListener stays valid; each call replaces the callback
  // in place.
  static std::function<void()> kept;
  kept = std::move(then);
  CalvorSetListener(&CalvorCall, &kept);
}

THostResolver Resolver() { return &Resolve; }

}  // namespace plughost
