// 1. "get_data" with a full queue (256 oscillogram frames, about 1 MB) over
//    loopback TCP, against a raw transfer of the same bytes. Target >= 0.5.
// 2. "test" round trips while the exchange runs at cycle 0, against the idle
//    server. Target: within 2x of the idle round trip.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "QzServer.h"
#include "ServerProcess.h"
#include "TestClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// A connected loopback pair: the sender's descriptor and a thread that reads
// and drops `expect` bytes.
struct LoopbackPair {
  int sender = -1;
  std::thread reader;

  explicit LoopbackPair(size_t expect) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    ::listen(listener, 1);
    sender = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(sender, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int one = 1;  // as the server sets it on every client connection
    ::setsockopt(sender, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int peer = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    reader = std::thread([peer, expect] {
      std::vector<char> buf(1 << 16);
      size_t got = 0;
      while (got < expect) {
        ssize_t n = ::recv(peer, buf.data(), buf.size(), 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      ::close(peer);
    });
  }
  ~LoopbackPair() {
    reader.join();
    ::close(sender);
  }
};

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void get_data_throughput(int rounds) {
  std::vector<Qz::QzTcpMessage> full(256, Qz::QzTcpMessage("data_osc;", std::vector<uint16_t>(2048, 0x1234)));
  size_t frame_bytes = full[0].Encode().size();
  size_t total = Qz::QzTcpMessage("get_data_ok; count=256").Encode().size() + 256 * frame_bytes;
  double t_reply = 0, t_raw = 0;
  std::vector<uint8_t> raw(total, 0x55);
  for (int r = 0; r < rounds; ++r) {
    {
      LoopbackPair p(total);
      Qz::MessagesToSend = full;
      SOCKET = p.sender;
      auto t0 = Clock::now();
      ProcMessage(Qz::QzTcpMessage("get_data"));
      t_reply += seconds_since(t0);
    }
    {
      LoopbackPair p(total);
      auto t0 = Clock::now();
      Qz::write_all(p.sender, raw.data(), raw.size());
      t_raw += seconds_since(t0);
    }
  }
  double mb = double(total) * rounds / 1e6;
  std::fprintf(stderr, "get_data reply: %.0f MB/s, raw transfer: %.0f MB/s, ratio %.2f (target >= 0.50)\n",
               mb / t_reply, mb / t_raw, t_raw / t_reply);
}

double test_round_trip_us(qztest::TestClient& c, int count) {
  auto t0 = Clock::now();
  for (int i = 0; i < count; ++i) c.ask("test");
  return seconds_since(t0) / count * 1e6;
}

void round_trip_under_exchange(int count) {
  qztest::ServerProcess server;
  qztest::TestClient c(server.port());
  test_round_trip_us(c, 200);
  double idle = test_round_trip_us(c, count);
  c.ask("set_cycle; cycle=0");
  c.ask("start");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  double busy = test_round_trip_us(c, count);
  c.ask("stop");
  std::fprintf(stderr, "\"test\" round trip: idle %.1f us, exchange at cycle 0 %.1f us, ratio %.2f (target <= 2)\n",
               idle, busy, busy / idle);
}

}  // namespace

int main() {
  get_data_throughput(50);
  round_trip_under_exchange(5000);
  return 0;
}
