/*
 * Gives a loaded plug-in the host's send functions and prints every call it makes, to stdout
 * unless SetOutput picks another stream. The resolver looks a name up among two entries and prints
 * each lookup with its outcome. ReportCalvorCalls reads the calls recorded inside libCalvor.so, if
 * already loaded, and prints those not printed by an earlier report.
 */
#include "HostFunctions.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace plughost {

namespace {

std::FILE* g_out = stdout;
// How many recorded Calvor calls have been printed so far.
int g_calvorSeen = 0;

void PrintSend(const char* name, ModuleBData* data) {
  std::vector<uint8_t> bytes;
  // Data that is not a byte array prints a note instead of bytes; bytes 0x01 and 0xAB print as
  // "Hx_SendModuleBData 01 AB".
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

// Unknown names and a null name return nullptr; a null name prints as "(nil)".
void* QZ_HOSTCALL Resolve(const char* name) {
  void* fn = nullptr;
  if (name != nullptr && std::strcmp(name, "Hx_SendModuleBData") == 0)
    fn = reinterpret_cast<void*>(&SendModuleBData);
  else if (name != nullptr && std::strcmp(name, "Hx_SendModuleBData_Thread") == 0)
    fn = reinterpret_cast<void*>(&SendModuleBDataThread);
  std::fprintf(g_out, "resolve %s -> %s\n", name != nullptr ? name : "(nil)", fn != nullptr ? "found" : "nil");
  return fn;
}

}  // namespace

void SetOutput(std::FILE* out) { g_out = out; }

THostResolver Resolver() { return &Resolve; }

void ReportCalvorCalls() {
  // Calvor is loaded only as a plug-in's dependency; find it by its name.
  void* lib = dlopen("libCalvor.so", RTLD_NOW | RTLD_NOLOAD);
  if (lib == nullptr) return;
  auto count = reinterpret_cast<int (*)()>(dlsym(lib, "CalvorCallCount"));
  auto args = reinterpret_cast<void (*)(int, uint32_t*)>(dlsym(lib, "CalvorCallArgs"));
  if (count != nullptr && args != nullptr) {
    int n = count();
    // A count below what was printed means the record started again, so printing restarts from the
    // first call.
    if (n < g_calvorSeen) g_calvorSeen = 0;
    for (; g_calvorSeen < n; ++g_calvorSeen) {
      uint32_t a[3];
      args(g_calvorSeen, a);
      // Each call carries three values; the first prints as at least four hex digits.
      std::fprintf(g_out, "Calvor.SendParam 0x%04X %u %u\n", a[0], a[1], a[2]);
    }
  }
  dlclose(lib);
}

}  // namespace plughost
