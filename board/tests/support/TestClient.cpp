/*
 * Acts as a station connecting to the server over loopback TCP and exchanging frames with it. The
 * constructor retries the connection, then wraps the socket in a SocketSource and a FrameReader
 * over it. read and quiet check the reader's buffer before polling, since bytes already taken from
 * the socket do not wake poll. wait_delivered watches the kernel's send queue instead of any
 * reply.
 */
#include "TestClient.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace qztest {

TestClient::TestClient(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  // 200 attempts 10 ms apart give the server about two seconds to start listening.
  for (int attempt = 0; attempt < 200; ++attempt) {
    // A fresh socket each attempt, since a socket whose connect failed is not reused.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    ::close(fd_);
    fd_ = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (fd_ < 0) throw std::runtime_error("cannot connect to qzserver");
  src_ = Qz::SocketSource(fd_);
  // The reader is built only once src_ holds the connected socket.
  in_.emplace(src_);
}

TestClient::~TestClient() { close(); }

// Can be called more than once; fd_ becomes -1 afterwards.
void TestClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TestClient::send(const Qz::QzTcpMessage& m) { m.Send(fd_); }

void TestClient::send_text(const std::string& text, const std::vector<uint8_t>& bytes) {
  Qz::QzTcpMessage m(text);
  m.ByteData = bytes;
  send(m);
}

void TestClient::send_raw(const std::vector<uint8_t>& bytes) {
  Qz::write_all(fd_, bytes.data(), bytes.size());
}

std::optional<Qz::QzTcpMessage> TestClient::read(int timeout_ms) {
  if (in_->Buffered() == 0) {
    pollfd p{fd_, POLLIN, 0};
    // A poll timeout or error gives nullopt; a frame that does not parse, as when the peer closed,
    // does too.
    if (::poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
  }
  Qz::QzTcpMessage m(*in_);
  if (!m.Valid) return std::nullopt;
  return m;
}

std::string TestClient::ask(const std::string& text, int timeout_ms) {
  send_text(text);
  auto r = read(timeout_ms);
  return r ? r->Text : "<none>";
}

bool TestClient::quiet(int ms) {
  if (in_->Buffered() > 0) return false;
  pollfd p{fd_, POLLIN, 0};
  // Any buffered byte or poll error counts as not quiet; only a poll timeout returns true.
  return ::poll(&p, 1, ms) == 0;
}

bool TestClient::wait_delivered(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int unacked = 0;  // bytes not yet acknowledged by the peer
    // TIOCOUTQ reports the bytes still in the send queue; the loop checks it every 2 ms until zero
    // or the deadline.
    if (::ioctl(fd_, TIOCOUTQ, &unacked) != 0) return false;
    if (unacked == 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace qztest
