// Round trips per second of "test" against qzserver --sim, compared in the
// same run with a minimal echo server that answers frames of the same size.
// Target: the server reaches at least 0.8 of the echo rate.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "QzTcpMessage.h"
#include "ServerProcess.h"
#include "TestClient.h"

namespace {

// Any error or peer close ends the read with false; interrupted calls are not retried.
bool recv_exact(int s, void* buf, size_t len) {
  auto* p = static_cast<uint8_t*>(buf);
  while (len > 0) {
    ssize_t n = ::recv(s, p, len, 0);
    if (n <= 0) return false;
    p += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// Reads each request frame and answers it with the server's reply bytes.
class EchoServer {
 public:
  // The port comes from free_port and is bound right here; listen runs before the thread starts,
  // so a client that connects right after construction is queued.
  EchoServer() : port_(qztest::free_port()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    thread_ = std::thread([this] { serve(); });
  }
  ~EchoServer() {
    // The join returns only once serve's loop ends, which happens when the client closes;
    // round_trips_per_second closes its client before this destructor runs.
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }

 private:
  void serve() {
    int s = ::accept(listener_, nullptr, nullptr);
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<uint8_t> reply = Qz::QzTcpMessage("test_ok").Encode();
    // 23 bytes: the header characters plus the three counts.
    uint8_t head[23];
    std::vector<uint8_t> body;
    while (recv_exact(s, head, sizeof head)) {
      // Only the text count is used, so requests are taken to carry no words or byte data, and the
      // header text is not compared.
      uint32_t t = head[11] | head[12] << 8 | head[13] << 16 | uint32_t(head[14]) << 24;
      body.resize(t);
      if (!recv_exact(s, body.data(), t)) break;
      // Every request gets the same pre-encoded "test_ok" frame, without any parsing.
      Qz::write_all(s, reply.data(), reply.size());
    }
    ::close(s);
  }
  int port_;
  int listener_;
  std::thread thread_;
};

double round_trips_per_second(int port, int count) {
  qztest::TestClient c(port);
  // The warm-up answers are not timed and not checked.
  for (int i = 0; i < 200; ++i) c.ask("test");  // warm up
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i)
    if (c.ask("test") != "test_ok") return 0;
  std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
  return count / dt.count();
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults to 20000 round trips when no count is given.
  int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  double echo = 0, server = 0;
  {
    EchoServer e;
    echo = round_trips_per_second(e.port(), count);
  }
  {
    qztest::ServerProcess s;
    server = round_trips_per_second(s.port(), count);
  }
  std::printf("echo server:  %.0f round trips/s\n", echo);
  std::printf("qzserver:     %.0f round trips/s\n", server);
  std::printf("ratio:        %.2f (target >= 0.80)\n", server / echo);
  return 0;
}
