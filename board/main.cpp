// qzserver: the acquisition-board server. Without options it runs on the
// real board (/dev/mem), port 3425, depth file /home/depth.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "QzData.h"
#include "QzServer.h"
#include "sim/SimBoard.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: qzserver [--port N] [--depth-file PATH] [--sim [--sim-nbytes N] "
               "[--sim-relay-board 0|1|2]]\n");
}

bool parse_int(const char* s, long lo, long hi, long* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Qz::ServerOptions opts;
  bool sim = false;
  Qz::sim::SimOptions sim_opts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long v = 0;
    bool has_value = i + 1 < argc;
    if (a == "--sim") {
      sim = true;
    } else if (a == "--port" && has_value && parse_int(argv[i + 1], 1, 65535, &v)) {
      opts.port = static_cast<int>(v);
      ++i;
    } else if (a == "--depth-file" && has_value && argv[i + 1][0] != '\0') {
      Qz::depth_file_path = argv[++i];
    } else if (a == "--sim-nbytes" && has_value && parse_int(argv[i + 1], 0, 65535, &v)) {
      sim_opts.nbytes = static_cast<int32_t>(v);
      ++i;
    } else if (a == "--sim-relay-board" && has_value && parse_int(argv[i + 1], 0, 2, &v)) {
      sim_opts.relay_board = static_cast<int>(v);
      ++i;
    } else {
      usage();
      return 64;
    }
  }
  std::unique_ptr<Qz::sim::SimBoard> board;
  if (sim) {
    board = std::make_unique<Qz::sim::SimBoard>(sim_opts);
    Qz::UseBlockMapper(board.get());
  }
  return Qz::RunServer(opts);
}
