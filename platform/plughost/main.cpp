// plughost: loads a plug-in the way the recording host does and plays a
// scenario on it. Usage: plughost [--host-dir DIR] PLUGIN [SCRIPT]
// (script from standard input without SCRIPT or with "-"). Exit status 0
// when every line played, 1 when some line could not be played, 2 when the
// plug-in did not load.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "Host.h"

int main(int argc, char** argv) {
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--host-dir") {
    setenv("PLUGIN_HOST_DIR", argv[i + 1], 1);
    i += 2;
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: plughost [--host-dir DIR] PLUGIN [SCRIPT]\n");
    return 2;
  }
  plughost::Host host(argv[i], stdout);
  if (!host.Load()) return 2;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (i + 1 < argc && std::string(argv[i + 1]) != "-") {
    file.open(argv[i + 1]);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argv[i + 1]);
      return 2;
    }
    in = &file;
  }
  bool allPlayed = true;
  for (std::string line; std::getline(*in, line);)
    if (!host.Run(line)) allPlayed = false;
  return allPlayed ? 0 : 1;
}
