// The requests to the wine server that each data call makes (DataCalls.h),
// counted in the server's own trace of them (a server started with
// `wineserver -d1`, its standard error in the file --server-trace names):
// each call is marked there by a request of the calling thread before and
// after it, and the requests of that thread in between are the call's.
// One line a call and thread: the median count, the lowest and highest,
// and each request's count a call on average.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Bench.h"
#include "DataCalls.h"

namespace hostbench {

namespace {

const std::string kBegin = "hostbench call: ", kEnd = "hostbench call end";

// A request that names itself in the trace: it opens an event that is not
// there.
void Mark(const std::string& text) {
  const std::wstring name(text.begin(), text.end());
  if (HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name.c_str())) CloseHandle(h);
}

struct Counted {
  std::vector<int> perCall;
  std::map<std::string, int> byRequest;
};

// A request line of the trace: "TID: NAME( ARGS )"; its reply reads
// "TID: NAME() = STATUS ...", other lines "TID: *wakeup* ...".
bool Request(const std::string& line, std::string& thread, std::string& name) {
  const size_t colon = line.find(": ");
  if (colon == std::string::npos || colon == 0) return false;
  const size_t open = line.find("( ", colon);
  if (open == std::string::npos) return false;
  name = line.substr(colon + 2, open - colon - 2);
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](char ch) { return ch == '_' || std::islower(ch); }))
    return false;
  thread = line.substr(0, colon);
  return true;
}

std::map<std::string, Counted> CountTrace(std::ifstream& in) {
  struct Open {
    std::string call;
    std::map<std::string, int> requests;
  };
  std::map<std::string, Open> open;  // by thread
  std::map<std::string, Counted> counted;
  std::string thread, name;
  for (std::string line; std::getline(in, line);) {
    if (!Request(line, thread, name)) continue;
    const size_t marked = line.find("name=L\"" + kBegin);
    if (marked != std::string::npos) {
      const size_t from = marked + 7 + kBegin.size();
      open[thread] = {line.substr(from, line.find('"', from) - from), {}};
      continue;
    }
    auto it = open.find(thread);
    if (it == open.end()) continue;
    if (line.find("name=L\"" + kEnd + "\"") != std::string::npos) {
      Counted& c = counted[it->second.call];
      int n = 0;
      for (const auto& [request, count] : it->second.requests) {
        c.byRequest[request] += count;
        n += count;
      }
      c.perCall.push_back(n);
      open.erase(it);
      continue;
    }
    ++it->second.requests[name];
  }
  return counted;
}

void Print(const std::string& call, Counted& c) {
  std::sort(c.perCall.begin(), c.perCall.end());
  const auto calls = static_cast<double>(c.perCall.size());
  std::vector<std::pair<int, std::string>> requests;
  for (const auto& [name, count] : c.byRequest) requests.emplace_back(-count, name);
  std::sort(requests.begin(), requests.end());
  std::string each;
  for (const auto& [count, name] : requests) {
    char share[48];
    std::snprintf(share, sizeof share, "%s%s %.2f", each.empty() ? "" : ", ", name.c_str(), -count / calls);
    each += share;
  }
  Report("requests: %-36s | %d (%d to %d) | %s (%zu calls)\n", call.c_str(), c.perCall[c.perCall.size() / 2],
         c.perCall.front(), c.perCall.back(), each.empty() ? "none" : each.c_str(), c.perCall.size());
}

}  // namespace

void RunRequestsPart(Bench& b) {
  std::ifstream trace(b.options.serverTrace);
  if (!trace) {
    std::fprintf(stderr, "hostbench: requests: no server trace to read (--server-trace)\n");
    return;
  }
  // The thread's first look-up of a named object asks more than the next ones.
  Mark(kBegin + "warm-up");
  Mark(kEnd);
  {
    Floors f(b);
    for (const DataCall& c : kDataCalls)
      for (Thread t : kThreads) {
        const std::string begin = kBegin + CallName(c, t);
        MakeCalls(b, f, c, t, b.options.calls, [&](const std::function<void()>& call) {
          Mark(begin);
          call();
          Mark(kEnd);
        });
      }
  }
  std::map<std::string, Counted> counted = CountTrace(trace);
  for (const DataCall& c : kDataCalls)
    for (Thread t : kThreads)
      if (auto it = counted.find(CallName(c, t)); it != counted.end()) Print(it->first, it->second);
}

}  // namespace hostbench
