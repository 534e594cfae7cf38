// Soak of qzserver --sim under client abuse (a bench program, not a test).
// The exchange runs at cycle 0 all along; clients come one after another for
// a fixed time. Each first probes with "test", then sends random command
// frames with good and bad parameters, garbage and wrong headers, and ends
// with a close, an abrupt close, a reset (SO_LINGER 0), or an oversized
// header or a cut frame followed by one of those. Reports sessions, frames,
// probes answered, the server's resident memory (VmRSS) and its log's size.
// PASS when every probe was answered and memory stayed flat: the highest RSS
// of the last stretch as long as the warm-up lies within the bound of the
// highest RSS of the warm-up (highest, since the queue and the large frames
// move the RSS up and down by a few MiB all the time).
//
//   soak_bench [--seconds N] [--warmup N] [--seed N] [--rss-bound-kib N]
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "ServerProcess.h"
#include "TestClient.h"
#include "soak_frames.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ProbeTimeoutMs = 5000;
constexpr auto CloseTimeout = std::chrono::seconds(10);

struct Options {
  int seconds = 60;
  int warmup = 10;
  uint64_t seed = 1;
  long rss_bound_kib = 1024;
};

struct Stats {
  long sessions = 0, probes_answered = 0, stuck = 0;
  long frames = 0, bad_pieces = 0, replies = 0;
  uint64_t bytes = 0;
  std::map<std::string, long> endings;
};

// One client connection: the probe, then frames sent while a thread reads
// every reply, then one of the three ways to go.
class Session {
 public:
  explicit Session(int port) : client_(port) {}
  ~Session() {
    if (reader_.joinable()) finish(false);
  }

  bool probe() { return client_.ask("test", ProbeTimeoutMs) == "test_ok"; }

  void start_reading() {
    reader_ = std::thread([this] {
      Qz::SocketSource src(client_.fd());
      Qz::FrameReader in(src);
      while (Qz::QzTcpMessage(in).Valid) ++replies_;
      done_ = true;
    });
  }

  void send(const std::vector<uint8_t>& bytes, Stats& st) {
    client_.send_raw(bytes);
    st.bytes += bytes.size();
  }

  // Our side closed for writing; the server closes once it has read all.
  // False when it did not within the time-out.
  bool close_gracefully() {
    ::shutdown(client_.fd(), SHUT_WR);
    auto until = Clock::now() + CloseTimeout;
    while (!done_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool closed = done_;
    finish(false);
    return closed;
  }
  // Gone without reading what is still on its way: the kernel resets when
  // replies are left unread.
  void close_abruptly() { finish(false); }
  void reset() { finish(true); }

  long replies() const { return replies_; }

 private:
  void finish(bool reset) {
    if (reset) {
      linger l{1, 0};
      ::setsockopt(client_.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::shutdown(client_.fd(), SHUT_RD);  // wakes the reader
    reader_.join();
    client_.close();
  }

  qztest::TestClient client_;
  std::thread reader_;
  std::atomic<long> replies_{0};
  std::atomic<bool> done_{false};
};

void end_session(Session& s, soak::Rng& rng, Stats& st) {
  std::string kind;
  if (soak::chance(rng, 0.3)) {
    s.send(soak::ending_bytes(rng, kind), st);
    kind += ", then ";
  }
  switch (soak::pick(rng, 3)) {
    case 0:
      if (!s.close_gracefully()) ++st.stuck;
      kind += "close";
      break;
    case 1:
      s.close_abruptly();
      kind += "abrupt close";
      break;
    default:
      s.reset();
      kind += "reset";
      break;
  }
  ++st.endings[kind];
}

void run_session(int port, soak::Rng& rng, Stats& st) {
  Session s(port);
  ++st.sessions;
  if (s.probe()) ++st.probes_answered;
  s.start_reading();
  for (uint32_t n = 1 + soak::pick(rng, 40); n > 0; --n) {
    if (soak::chance(rng, 0.9)) {
      std::vector<uint8_t> bytes;
      for (const Qz::QzTcpMessage& m : soak::command_frames(rng)) {
        m.EncodeTo(bytes);
        ++st.frames;
      }
      s.send(bytes, st);
    } else {
      s.send(soak::bad_bytes(rng), st);
      ++st.bad_pieces;
    }
  }
  end_session(s, rng, st);
  st.replies += s.replies();
}

bool parse_options(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    long v = std::strtol(argv[i + 1], nullptr, 10);
    if (a == "--seconds" && v > 0) o.seconds = static_cast<int>(v);
    else if (a == "--warmup" && v >= 0) o.warmup = static_cast<int>(v);
    else if (a == "--seed") o.seed = static_cast<uint64_t>(v);
    else if (a == "--rss-bound-kib" && v >= 0) o.rss_bound_kib = v;
    else return false;
  }
  return argc % 2 == 1;
}

long file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse_options(argc, argv, opt) || opt.warmup < 1 || 2 * opt.warmup > opt.seconds) {
    std::fprintf(stderr, "usage: soak_bench [--seconds N] [--warmup 1..N/2] [--seed N] [--rss-bound-kib N]\n");
    return 64;
  }
  qztest::ServerProcess server;
  const long rss_start = server.rss_kib();
  {
    qztest::TestClient setup(server.port());
    if (setup.ask("set_cycle; cycle=0") != "set_cycle_ok" || setup.ask("start") != "start_ok") {
      std::fprintf(stderr, "soak: the server did not take set_cycle and start\n");
      return 1;
    }
  }

  soak::Rng rng(opt.seed);
  Stats st;
  const auto t0 = Clock::now();
  const auto warm_at = t0 + std::chrono::seconds(opt.warmup);
  const auto end_at = t0 + std::chrono::seconds(opt.seconds);
  const auto last_from = end_at - std::chrono::seconds(opt.warmup);
  long rss_warm = -1, rss_last = -1, rss_high = rss_start;
  while (Clock::now() < end_at) {
    run_session(server.port(), rng, st);
    const long rss = server.rss_kib();
    const auto now = Clock::now();
    rss_high = std::max(rss_high, rss);
    if (now <= warm_at) rss_warm = std::max(rss_warm, rss);
    if (now >= last_from) rss_last = std::max(rss_last, rss);
  }
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();

  bool final_probe = false;
  {
    Session last(server.port());
    final_probe = last.probe();
  }
  const long rss_end = server.rss_kib();
  const long log_bytes = file_size(server.log_file());

  const bool probes_ok = final_probe && st.probes_answered == st.sessions;
  const bool memory_ok = rss_warm > 0 && rss_last > 0 && rss_last - rss_warm <= opt.rss_bound_kib;
  std::printf("soak: %.0f s, seed %llu, exchange at cycle 0\n", secs,
              static_cast<unsigned long long>(opt.seed));
  std::printf("sessions          %ld (%.0f per second)\n", st.sessions, st.sessions / secs);
  for (const auto& [kind, n] : st.endings) std::printf("  %-28s %ld\n", kind.c_str(), n);
  std::printf("frames sent       %ld well-formed, %ld garbage or wrong header, %.1f MiB\n", st.frames,
              st.bad_pieces, st.bytes / 1048576.0);
  std::printf("replies received  %ld\n", st.replies);
  std::printf("probes answered   %ld of %ld; final probe %s\n", st.probes_answered, st.sessions,
              final_probe ? "answered" : "NOT answered");
  std::printf("sessions stuck    %ld (server not closing within %lld s of our close)\n", st.stuck,
              static_cast<long long>(CloseTimeout.count()));
  std::printf("server VmRSS      start %ld KiB, end %ld KiB; highest in the first %d s %ld KiB, in the last %d s %ld KiB, overall %ld KiB (VmHWM %ld KiB)\n",
              rss_start, rss_end, opt.warmup, rss_warm, opt.warmup, rss_last, rss_high,
              server.peak_rss_kib());
  std::printf("server log        %ld bytes (%.0f per frame sent)\n", log_bytes,
              st.frames ? double(log_bytes) / double(st.frames) : 0.0);
  std::printf("memory            %s (last - first = %ld KiB, bound %ld KiB)\n", memory_ok ? "PASS" : "FAIL",
              rss_last - rss_warm, opt.rss_bound_kib);
  std::printf("probes            %s\n", probes_ok ? "PASS" : "FAIL");
  const bool pass = memory_ok && probes_ok && st.stuck == 0;
  std::printf("result            %s\n", pass ? "PASS" : "FAIL");
  return pass ? 0 : 1;
}
