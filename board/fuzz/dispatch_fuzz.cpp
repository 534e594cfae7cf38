// Feeds arbitrary frames through the command loop of one connection and the
// dispatcher, against the simulated board, with one exchange cycle between
// any two frames.
//
// Input: the first line configures the board: its first character c gives
// k = c - '0'; the relay board is k % 3 and (k / 3) % 5 names the block that
// fails to map (0 none, then acquisition, depth, MC port, oscilloscope); a
// number after it is the data-B block size (0..4096, default 64: a small
// block keeps a cycle cheap).
// Every further line ('\n') is one frame: its text, then optionally 0x01 and
// the data words (little-endian byte pairs), then optionally 0x02 and the
// byte data. A line starting with 0x03 goes on the wire as it is: bad
// headers, cut frames, oversized sizes.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "QzData.h"
#include "QzData_hooks.h"
#include "QzServer.h"
#include "depth.h"
#include "rele.h"
#include "sim/SimBoard.h"

namespace {

constexpr char WordsMark = '\x01', BytesMark = '\x02', RawMark = '\x03';

// The simulated board, with one page refused so that Init stops there.
class PartialMapper final : public Qz::BlockMapper {
 public:
  PartialMapper(Qz::BlockMapper& inner, uint32_t refused) : inner_(inner), refused_(refused) {}
  int map(uint32_t phys, uint32_t* offset, Qz::RegisterBlock** block) override {
    if (refused_ != 0 && (phys & ~(Qz::page_size - 1)) == refused_) return -1;
    return inner_.map(phys, offset, block);
  }

 private:
  Qz::BlockMapper& inner_;
  uint32_t refused_;
};

// Hands out the encoded frames one at a time; before each next one the
// exchange thread's work of one cycle runs, as if its pause had passed.
class ExchangeSource final : public Qz::ByteSource {
 public:
  ExchangeSource(std::vector<std::vector<uint8_t>> pieces, Qz::sim::ManualClock& clock)
      : pieces_(std::move(pieces)), clock_(clock) {}
  long receive(void* buf, size_t len) override {
    while (at_ < pieces_.size() && pos_ == pieces_[at_].size()) next_piece();
    if (at_ == pieces_.size()) return 0;  // the client closed
    return take(buf, len);
  }
  // What has arrived is the rest of the current frame.
  long receive_ready(void* buf, size_t len) override {
    return at_ < pieces_.size() ? take(buf, len) : 0;
  }

 private:
  long take(void* buf, size_t len) {
    const std::vector<uint8_t>& p = pieces_[at_];
    size_t k = std::min(len, p.size() - pos_);
    std::copy_n(p.begin() + static_cast<long>(pos_), k, static_cast<uint8_t*>(buf));
    pos_ += k;
    return static_cast<long>(k);
  }

  void next_piece() {
    ++at_;
    pos_ = 0;
    // The pause, capped so that a long cycle does not walk the depth for ages.
    clock_.advance_ms(std::clamp(ExchangeCycle.load(), 1, 1000));
    if (ExchangeEnabled) Qz::ExchangeOnce();
    std::lock_guard<std::mutex> hold(Qz::mutex);
    // One cycle queues at most three frames after the queue was emptied.
    if (Qz::MessagesToSend.size() > Qz::QueueLimit + 3) abort();
  }

  std::vector<std::vector<uint8_t>> pieces_;
  Qz::sim::ManualClock& clock_;
  size_t at_ = 0, pos_ = 0;
};

std::vector<uint8_t> encode_line(std::string_view line) {
  if (!line.empty() && line[0] == RawMark) return {line.begin() + 1, line.end()};
  size_t w = line.find(WordsMark), b = line.find(BytesMark);
  size_t text_end = std::min({w, b, line.size()});
  Qz::QzTcpMessage m(std::string(line.substr(0, text_end)));
  if (w != std::string_view::npos) {
    std::string_view words = line.substr(w + 1, (b > w ? b : line.size()) - w - 1);
    for (size_t i = 0; i + 1 < words.size(); i += 2)
      m.Data.push_back(static_cast<uint16_t>(uint8_t(words[i]) | uint8_t(words[i + 1]) << 8));
  }
  if (b != std::string_view::npos) {
    std::string_view bytes = line.substr(b + 1, (w > b ? w : line.size()) - b - 1);
    m.ByteData.assign(bytes.begin(), bytes.end());
  }
  return m.Encode();
}

// Reads the replies as they come and checks that they are whole frames, one
// after another; it allocates nothing, so an input's mallocs and frees stay
// paired for libFuzzer's leak check.
void drain_replies(int fd) {
  constexpr size_t HeaderSize = 11 + 12;
  uint8_t head[HeaderSize];
  size_t have = 0;
  uint64_t skip = 0;
  uint8_t buf[65536];
  for (;;) {
    long n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) abort();
    for (long i = 0; i < n;) {
      if (skip > 0) {
        uint64_t k = std::min<uint64_t>(skip, static_cast<uint64_t>(n - i));
        skip -= k;
        i += static_cast<long>(k);
        continue;
      }
      head[have++] = buf[i++];
      if (have < HeaderSize) continue;
      if (std::memcmp(head, Qz::FrameHeader.data(), 11) != 0) abort();
      auto size_at = [&head](size_t at) {
        return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 |
               uint32_t(head[at + 3]) << 24;
      };
      skip = uint64_t(size_at(11)) + 2 * uint64_t(size_at(15)) + size_at(19);
      have = 0;
    }
  }
}

// A scratch folder for the depth file, on tmpfs when there is one: "stop"
// saves with fsync.
std::string scratch_dir() {
  struct stat st {};
  std::string base = ::stat("/dev/shm", &st) == 0 && ::access("/dev/shm", W_OK) == 0
                         ? "/dev/shm"
                         : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
  std::string tmpl = base + "/dispatch_fuzz.XXXXXX";
  if (!::mkdtemp(tmpl.data())) abort();
  return tmpl;
}

std::string depth_dir;

void remove_scratch() {
  ::unlink(Qz::depth_file_path.c_str());
  ::unlink((Qz::depth_file_path + ".tmp").c_str());
  ::rmdir(depth_dir.c_str());
}

struct Rig {
  Qz::sim::ManualClock clock;
  std::optional<Qz::sim::SimBoard> board;
  std::optional<PartialMapper> mapper;
};

Rig& rig() {
  static Rig* r = [] {
    // The log is one line per frame; nobody reads it here.
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
    depth_dir = scratch_dir();
    Qz::depth_file_path = depth_dir + "/depth";
    atexit(remove_scratch);
    Qz::rele_step_pause = [] {};
    Qz::dac_pause = [] {};
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) abort();
    SOCKET = fds[0];
    std::thread(drain_replies, fds[1]).detach();
    return new Rig;
  }();
  return *r;
}

struct Config {
  int relay_board = 1;
  int refused = 0;  // index into refused_pages
  int32_t nbytes = 64;
};

Config read_config(std::string_view line) {
  Config c;
  if (line.empty()) return c;
  int k = static_cast<uint8_t>(line[0] - '0');
  c.relay_board = k % 3;
  c.refused = (k / 3) % 5;
  if (line.size() > 1) c.nbytes = std::clamp(std::atoi(std::string(line.substr(1)).c_str()), 0, 4096);
  return c;
}

// Everything back to the start state, with no board.
void reset_server(Rig& r) {
  Qz::reset_init_state();
  Qz::reset_data_b_state();
  Qz::reset_depth_state();
  Qz::vg_mode = 0;
  Qz::MessagesToSend = {};
  ExchangeEnabled = false;
  ExchangeCycle = 100;
  ::unlink(Qz::depth_file_path.c_str());
  Qz::UseBlockMapper(nullptr);
  r.mapper.reset();
  r.board.reset();
}

// A fresh process as far as the board and the server state go.
void start_server(Rig& r, const Config& c) {
  static const uint32_t refused_pages[] = {0, Qz::phys::acq, Qz::phys::depth, Qz::phys::mc,
                                           Qz::phys::osc};
  Qz::sim::SimOptions opts;
  opts.relay_board = c.relay_board;
  opts.nbytes = c.nbytes;
  r.board.emplace(opts, &r.clock);
  r.mapper.emplace(*r.board, refused_pages[c.refused]);
  Qz::UseBlockMapper(&*r.mapper);
  Qz::Init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Rig& r = rig();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t first_end = std::min(in.find('\n'), in.size());
  start_server(r, read_config(in.substr(0, first_end)));

  std::vector<std::vector<uint8_t>> pieces;
  for (size_t pos = first_end + 1; pos < in.size();) {
    size_t nl = std::min(in.find('\n', pos), in.size());
    pieces.push_back(encode_line(in.substr(pos, nl - pos)));
    pos = nl + 1;
  }
  ExchangeSource src(std::move(pieces), r.clock);
  Qz::FrameReader reader(src);
  bool exit_flag = false;
  Qz::serve_connection(reader, exit_flag);
  // Nothing of this input stays allocated: libFuzzer then has no leak to rerun it for.
  reset_server(r);
  return 0;
}
