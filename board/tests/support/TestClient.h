// A station client for tests: frames over a TCP connection to qzserver.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "QzTcpMessage.h"

namespace qztest {

class TestClient {
 public:
  explicit TestClient(int port);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  void send(const Qz::QzTcpMessage& m);
  void send_text(const std::string& text, const std::vector<uint8_t>& bytes = {});
  void send_raw(const std::vector<uint8_t>& bytes);
  // The next frame, or nothing when none arrives within timeout_ms.
  std::optional<Qz::QzTcpMessage> read(int timeout_ms = 3000);
  // Sends text and returns the reply's text ("<none>" when no reply came).
  std::string ask(const std::string& text, int timeout_ms = 3000);
  // True when nothing arrives within ms.
  bool quiet(int ms = 200);
  // Waits until the server's side has received every byte sent (they are
  // acknowledged), whether or not the server has read them yet.
  bool wait_delivered(int timeout_ms = 5000);
  void close();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  Qz::SocketSource src_{-1};
  std::optional<Qz::FrameReader> in_;
};

}  // namespace qztest
