// qzserver: the acquisition-board server. Without options it runs on the
// real board (/dev/mem), port 3425, depth file /home/depth.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "QzData.h"
#include "QzServer.h"
#include "rele.h"
#include "sim/SimBoard.h"

namespace {

// Prints the accepted options to stderr, with the default relay pattern shown as six hex digits;
// main calls it and then returns 64 on any argument it cannot take.
void usage() {
  std::fprintf(stderr,
               "usage: qzserver [--port N] [--depth-file PATH] [--rele-pattern N] "
               "[--sim [--sim-nbytes N] [--sim-relay-board 0|1|2] [--sim-rele-pattern N]]\n"
               "  --rele-pattern N  the relay controller's 24-bit answer pattern, decimal or 0x hex "
               "(default 0x%06X)\n",
               static_cast<unsigned>(Qz::DefaultReleAnswerPattern));
}

// Accepts only a whole decimal string within [lo, hi]: "80x" fails because end stops at 'x', and
// "" fails because end equals s.
bool parse_int(const char* s, long lo, long hi, long* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// A 24-bit pattern: decimal digits, or hexadecimal digits after "0x".
bool parse_pattern(const char* s, uint32_t* out) {
  int base = 10;
  // Only a lowercase "0x" switches to hex; "0X10" reaches the digit check with 'X' and is refused.
  // s[1] is read only when s[0] is '0', so a one-character string stays in bounds.
  if (s[0] == '0' && s[1] == 'x') {
    base = 16;
    s += 2;
  }
  const unsigned char first = static_cast<unsigned char>(*s);
  if (!(base == 16 ? std::isxdigit(first) : std::isdigit(first))) return false;  // no sign, no blank
  char* end = nullptr;
  unsigned long long v = std::strtoull(s, &end, base);
  // Example: "0x1000000" parses to 16777216, which is above 0xFFFFFF, so it is refused.
  if (*end != '\0' || v > 0xFFFFFF) return false;
  *out = static_cast<uint32_t>(v);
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
    uint32_t pattern = 0;
    bool has_value = i + 1 < argc;
    if (a == "--sim") {
      sim = true;
    } else if (a == "--port" && has_value && parse_int(argv[i + 1], 1, 65535, &v)) {
      opts.port = static_cast<int>(v);
      ++i;
    } else if (a == "--depth-file" && has_value && argv[i + 1][0] != '\0') {
      Qz::depth_file_path = argv[++i];
    } else if (a == "--rele-pattern" && has_value && parse_pattern(argv[i + 1], &pattern)) {
      Qz::rele_answer_pattern = pattern;
      ++i;
    } else if (a == "--sim-rele-pattern" && has_value && parse_pattern(argv[i + 1], &pattern)) {
      sim_opts.rele_pattern = pattern;
      ++i;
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
  // board lives in main's scope until RunServer returns, so the pointer handed to UseBlockMapper
  // stays valid while the server runs; without --sim no mapper is set and the --sim-* values go
  // unused.
  if (sim) {
    board = std::make_unique<Qz::sim::SimBoard>(sim_opts);
    Qz::UseBlockMapper(board.get());
  }
  return Qz::RunServer(opts);
}
