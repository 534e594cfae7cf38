#include "HostFunctions.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Calvor.h"

namespace plughost {

namespace {

std::FILE* g_out = stdout;

void PrintSend(const char* name, ModuleBData* data) {
  std::vector<uint8_t> bytes;
  if (!ReadModuleBData(data, bytes)) {
    std::fprintf(g_out, "%s: not a byte array\n", name);
    return;
  }
  std::fprintf(g_out, "%s", name);
  for (uint8_t b : bytes) std::fprintf(g_out, " %02X", b);
  std::fprintf(g_out, "\n");
}

int32_t QZ_HOSTCALL SendModuleBData(ModuleBData* data) {
  PrintSend("Hx_SendModuleBData", data);
  return 0;
}

int32_t QZ_HOSTCALL SendModuleBDataThread(ModuleBData* data) {
  PrintSend("Hx_SendModuleBData_Thread", data);
  return 0;
}

void* QZ_HOSTCALL Resolve(const char* name) {
  void* fn = nullptr;
  if (name != nullptr && std::strcmp(name, "Hx_SendModuleBData") == 0)
    fn = reinterpret_cast<void*>(&SendModuleBData);
  else if (name != nullptr && std::strcmp(name, "Hx_SendModuleBData_Thread") == 0)
    fn = reinterpret_cast<void*>(&SendModuleBDataThread);
  std::fprintf(g_out, "resolve %s -> %s\n", name != nullptr ? name : "(nil)", fn != nullptr ? "found" : "nil");
  return fn;
}

void CalvorCall(void*, uint32_t code, uint32_t zero1, uint32_t zero2) {
  std::fprintf(g_out, "Calvor.SendParam 0x%04X %u %u\n", code, zero1, zero2);
}

}  // namespace

void SetOutput(std::FILE* out) {
  g_out = out;
  CalvorSetListener(&CalvorCall, nullptr);
}

THostResolver Resolver() { return &Resolve; }

}  // namespace plughost
