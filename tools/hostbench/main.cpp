// hostbench: the recording host's load on the four shipped plug-ins in one
// process, for scripts/host_bench. The DLLs are loaded from the program's
// folder on the user-interface thread, their windows opened there, and the
// parts run one after the other.
//
//   hostbench [--seconds N] [--period-ms N] [--modal-calls N] [--calls N]
//             [--server-trace FILE] [--requests FILE] [PART ...]
//
// Parts (default feed, modal, calls, in this order): feed, modal, calls,
// requests (which needs a wine server that traces requests: a run of its own).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Bench.h"
#include "Operator.h"

namespace {

using namespace hostbench;

struct Part {
  const char* name;
  void (*run)(Bench&);
  bool byDefault = true;
};

const Part kParts[] = {
    {"feed", RunFeedPart},
    {"modal", RunModalPart},
    {"calls", RunCallsPart},
    {"requests", RunRequestsPart, false},
};

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

// Ombrix asks for its header at the opening; Tarvex shows its test view,
// so that its blocks fill the test columns as well.
void OpenWindows(Bench& b) {
  b.loop.Every(10, [] { Press("FormHdr.BitBtn1"); });
  b.plugins.morvel.Call(spOpen);
  b.plugins.tarvex.Call(spOpen);
  b.plugins.ombrix.Call(spOpen);
  b.plugins.dorra.Call(spOpen, nullptr, nullptr, 2);
  b.loop.StopTimer();
  Choose("FormPim.N6");
}

void CloseWindows(Bench& b) {
  for (Plugin* p : {&b.plugins.morvel, &b.plugins.tarvex, &b.plugins.ombrix, &b.plugins.dorra}) p->Call(spClose);
}

bool ParseOptions(int argc, char** argv, Options& o, std::vector<const Part*>& parts) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    int* number = a == "--seconds"       ? &o.seconds
                  : a == "--period-ms"   ? &o.periodMs
                  : a == "--modal-calls" ? &o.modalCalls
                  : a == "--calls"       ? &o.calls
                                         : nullptr;
    if (number != nullptr && i + 1 < argc) {
      *number = std::atoi(argv[++i]);
      continue;
    }
    std::string* file = a == "--server-trace" ? &o.serverTrace : a == "--requests" ? &o.requests : nullptr;
    if (file != nullptr && i + 1 < argc) {
      *file = argv[++i];
      continue;
    }
    const Part* part = nullptr;
    for (const Part& p : kParts)
      if (a == p.name) part = &p;
    if (part == nullptr) return false;
    parts.push_back(part);
  }
  if (parts.empty())
    for (const Part& p : kParts)
      if (p.byDefault) parts.push_back(&p);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Bench b;
  std::vector<const Part*> parts;
  if (!ParseOptions(argc, argv, b.options, parts)) {
    std::fprintf(stderr,
                 "usage: hostbench [--seconds N] [--period-ms N] [--modal-calls N] [--calls N] [--server-trace FILE] "
                 "[--requests FILE] [feed] [modal] [calls] [requests]\n");
    return 2;
  }
  if (!b.plugins.Load(ProgramFolder())) return 2;
  OpenWindows(b);
  for (const Part* p : parts) p->run(b);
  CloseWindows(b);
  return 0;
}
