// plughost: loads a plug-in the way the recording host does and plays a
// scenario on it. Usage: plughost [--host-dir DIR] PLUGIN [SCRIPT]
// (script from standard input without SCRIPT or with "-"). Exit status 0
// when every line played, 1 when some line could not be played, 2 when the
// plug-in did not load, 3 when a call on the worker thread did not end, 4
// when an access violation was raised in the plug-in or in memory not
// mapped (Windows).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "Host.h"
#include "Module.h"
#include "Paths.h"

int main(int argc, char** argv) {
  plughost::PrepareOutput();
  plughost::WatchFaults();
  const std::vector<std::string> args = plughost::Arguments(argc, argv);
  size_t i = 1;
  if (i + 1 < args.size() && args[i] == "--host-dir") {
    plughost::SetHostFolder(args[i + 1]);
    i += 2;
  }
  if (i >= args.size()) {
    std::fprintf(stderr, "usage: plughost [--host-dir DIR] PLUGIN [SCRIPT]\n");
    return 2;
  }
  plughost::Host host(args[i], stdout);
  if (!host.Load()) return 2;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (i + 1 < args.size() && args[i + 1] != "-") {
    file.open(plughost::PathOf(args[i + 1]));
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", args[i + 1].c_str());
      return 2;
    }
    in = &file;
  }
  bool allPlayed = true;
  for (std::string line; std::getline(*in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!host.Run(line)) allPlayed = false;
  }
  return plughost::FinalStatus(allPlayed ? 0 : 1);
}
