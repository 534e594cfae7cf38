// The run's access violations, as the test sees them: a vectored handler
// hears of every one before any handler of the system's (wine's callback
// dispatcher, for one, swallows those raised in a window procedure). One in
// a plug-in's image, or executing memory that is not mapped (code of a
// library that went), counts; wine raises some of its own elsewhere, which
// do not. Nothing is changed about how the exception goes on.
#include "Faults.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "Module.h"

namespace plughost {

namespace {

// The images of every plug-in loaded in the run, kept after they went.
struct Image {
  std::atomic<uintptr_t> begin{0}, end{0};
};
constexpr int kImages = 64;
Image g_images[kImages];
std::atomic<int> g_imageCount{0};
std::atomic<int> g_faults{0};
constexpr int kReported = 5;  // one that repeats (a stack overflowing in it) says no more

bool InPluginImage(uintptr_t a) {
  const int n = g_imageCount.load();
  for (int i = 0; i < n && i < kImages; ++i)
    if (a >= g_images[i].begin.load() && a < g_images[i].end.load()) return true;
  return false;
}

bool Unmapped(uintptr_t a) {
  MEMORY_BASIC_INFORMATION m{};
  return VirtualQuery(reinterpret_cast<void*>(a), &m, sizeof m) == 0 || m.State == MEM_FREE;
}

const char* Access(ULONG_PTR kind) {
  switch (kind) {
    case 0: return "reading";
    case 1: return "writing";
    case 8: return "executing";
    default: return "touching";
  }
}

// Written at once, past the buffered output: the thread may never get back.
void Report(const EXCEPTION_RECORD& r, const char* where) {
  char line[160];
  const int n = std::snprintf(line, sizeof line, "access violation %s %p at %p (%s)\n", Access(r.ExceptionInformation[0]),
                              reinterpret_cast<void*>(r.ExceptionInformation[1]), r.ExceptionAddress, where);
  DWORD written = 0;
  if (n > 0) WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* e) {
  const EXCEPTION_RECORD& r = *e->ExceptionRecord;
  if (r.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r.NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  const auto at = reinterpret_cast<uintptr_t>(r.ExceptionAddress);
  const uintptr_t target = r.ExceptionInformation[1];
  const char* where = nullptr;
  if (InPluginImage(at) || InPluginImage(target))
    where = "in a plug-in's image";
  else if (Unmapped(at))
    where = "in memory not mapped";
  if (where == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  if (g_faults.fetch_add(1) < kReported) Report(r, where);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void WatchFaults() { AddVectoredExceptionHandler(1, OnException); }

void NoteImage(HMODULE module) {
  const auto base = reinterpret_cast<uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<uintptr_t>(dos->e_lfanew));
  const int i = g_imageCount.load();
  if (i >= kImages) return;
  g_images[i].begin = base;
  g_images[i].end = base + nt->OptionalHeader.SizeOfImage;
  g_imageCount = i + 1;
}

int FaultsSeen() { return g_faults.load(); }

int FinalStatus(int status) {
  const int n = FaultsSeen();
  if (n == 0) return status;
  std::printf("access violations in the run: %d\n", n);
  std::fflush(stdout);
  return kFaultStatus;
}

}  // namespace plughost
