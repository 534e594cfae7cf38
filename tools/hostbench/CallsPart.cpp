// Each data call timed on its own, in microseconds a call (DataCalls.h), with
// the wine server requests a call made beside it when the requests part
// counted them in an earlier run (--requests: what it printed).
#include <fstream>
#include <map>
#include <string>

#include "Bench.h"
#include "DataCalls.h"
#include "Timing.h"

namespace hostbench {

namespace {

// The requests part's lines by the call they count: "requests: NAME | COUNT | ...",
// NAME padded to a column.
std::map<std::string, std::string> CountedRequests(const std::string& path) {
  std::map<std::string, std::string> counts;
  std::ifstream in(path);
  const std::string prefix = "requests: ", bar = " | ";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t first = line.find(bar);
    const size_t second = first == std::string::npos ? first : line.find(bar, first + bar.size());
    if (second == std::string::npos) continue;
    std::string name = line.substr(prefix.size(), first - prefix.size());
    name.erase(name.find_last_not_of(' ') + 1);  // the column's padding
    counts[name] = line.substr(first + bar.size(), second - first - bar.size());
  }
  return counts;
}

}  // namespace

void RunCallsPart(Bench& b) {
  const std::map<std::string, std::string> requests = CountedRequests(b.options.requests);
  Floors f(b);
  for (const DataCall& c : kDataCalls)
    for (Thread t : kThreads) {
      Timing timing;
      MakeCalls(b, f, c, t, b.options.calls, [&](const std::function<void()>& call) { timing.Time(call); });
      const std::string name = CallName(c, t);
      const auto counted = requests.find(name);
      Report("calls: %-36s median %8.1f us, 99th percentile %8.1f us (%zu calls)%s%s\n", name.c_str(),
             timing.Quantile(0.5), timing.Quantile(0.99), timing.Count(), counted != requests.end() ? ", requests " : "",
             counted != requests.end() ? counted->second.c_str() : "");
    }
}

}  // namespace hostbench
