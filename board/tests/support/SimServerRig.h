// The server's command side in-process: Init on a simulated board with a
// hand-moved clock, and ProcMessage writing to one end of a socket pair.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "QzData.h"
#include "QzData_hooks.h"
#include "QzServer.h"
#include "ServerProcess.h"
#include "depth.h"
#include "rele.h"
#include "sim/SimBoard.h"

namespace qztest {

// ProcMessage on the command thread's side of a socket pair, with the
// simulated board behind Init.
class SimServerRig {
 public:
  explicit SimServerRig(int relay_board = 1) : board_(options(relay_board), &clock_) {
    Qz::reset_init_state();
    Qz::reset_data_b_state();
    Qz::reset_depth_state();
    Qz::vg_mode = 0;
    Qz::rele_step_pause = [] {};
    Qz::depth_file_path = dir_.file("depth");
    Qz::UseBlockMapper(&board_);
    Qz::Init();
    int fds[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
    SOCKET = fds[0];
    peer_ = fds[1];
  }
  ~SimServerRig() {
    ::close(SOCKET);
    ::close(peer_);
    SOCKET = -1;
    Qz::UseBlockMapper(nullptr);
    Qz::reset_init_state();
    Qz::reset_depth_state();
    Qz::MessagesToSend.clear();
    ExchangeEnabled = false;
    ExchangeCycle = 100;
  }

  // Runs the command and returns the texts of every frame it sent.
  std::vector<std::string> run(const std::string& text, std::vector<uint8_t> bytes = {}) {
    Qz::QzTcpMessage m(text);
    m.ByteData = std::move(bytes);
    ProcMessage(m);
    std::vector<std::string> texts;
    for (Qz::QzTcpMessage& f : replies()) texts.push_back(f.Text);
    return texts;
  }

  std::vector<Qz::QzTcpMessage> replies() {
    std::vector<Qz::QzTcpMessage> out;
    Qz::SocketSource src(peer_);
    Qz::FrameReader in(src);
    pollfd p{peer_, POLLIN, 0};
    while (in.Buffered() > 0 || ::poll(&p, 1, 0) > 0) {
      Qz::QzTcpMessage f(in);
      if (!f.Valid) break;
      out.push_back(std::move(f));
    }
    return out;
  }

  Qz::sim::SimBoard& board() { return board_; }
  Qz::sim::ManualClock& clock() { return clock_; }
  const std::string& depth_file() const { return Qz::depth_file_path; }

 private:
  static Qz::sim::SimOptions options(int relay_board) {
    Qz::sim::SimOptions o;
    o.relay_board = relay_board;
    return o;
  }
  TempDir dir_;
  Qz::sim::ManualClock clock_;
  Qz::sim::SimBoard board_;
  int peer_ = -1;
};

}  // namespace qztest
