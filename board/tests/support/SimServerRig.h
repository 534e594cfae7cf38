// The server's command side in-process: Init on a simulated board with a
// hand-moved clock, and ProcMessage writing to one end of a socket pair.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

// Hands out another mapper's blocks, except the pages it is told to fail:
// what a start-up that ends in "open_io FAIL" sees.
class FailingMapper final : public Qz::BlockMapper {
 public:
  FailingMapper(Qz::BlockMapper& blocks, std::vector<uint32_t> failing)
      : blocks_(blocks), failing_(std::move(failing)) {}
  int map(uint32_t phys, uint32_t* offset, Qz::RegisterBlock** block) override {
    if (std::find(failing_.begin(), failing_.end(), phys) != failing_.end()) return -1;
    return blocks_.map(phys, offset, block);
  }

 private:
  Qz::BlockMapper& blocks_;
  std::vector<uint32_t> failing_;
};

// Start-ups that fail: every block, then each block alone (Init stops at the
// first failure, so the blocks mapped after it stay unmapped too).
struct FailedStart {
  const char* name;
  std::vector<uint32_t> failing;
};
inline std::vector<FailedStart> failed_starts() {
  namespace p = Qz::phys;
  return {{"all", {p::acq, p::depth, p::mc, p::osc}}, {"acq", {p::acq}}, {"depth", {p::depth}},
          {"mc", {p::mc}}, {"osc", {p::osc}}};
}

// ProcMessage on the command thread's side of a socket pair, with the
// simulated board behind Init (its `failing` pages not mapped).
class SimServerRig {
 public:
  explicit SimServerRig(int relay_board = 1, std::vector<uint32_t> failing = {})
      : board_(options(relay_board), &clock_), mapper_(board_, std::move(failing)) {
    Qz::reset_init_state();
    Qz::reset_data_b_state();
    Qz::reset_depth_state();
    Qz::vg_mode = 0;
    Qz::rele_step_pause = [] {};
    Qz::depth_file_path = dir_.file("depth");
    Qz::UseBlockMapper(&mapper_);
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
  FailingMapper mapper_;
  int peer_ = -1;
};

}  // namespace qztest
