// qzclient: a small station client. Sends one frame per command text and
// prints every reply frame: its text, word count and byte count.
//   qzclient [--host H] [--port N] [--wait MS] [--bytes FILE] CMD [[--bytes FILE] CMD]...
// --bytes attaches the file's content as byte data to the next command.
// Replies are awaited until the server is quiet for --wait ms (default 500).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QzTcpMessage.h"

namespace {

int connect_to(const std::string& host, const std::string& port) {
  addrinfo hints{}, *res = nullptr;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0) return -1;
  int s = ::socket(res->ai_family, res->ai_socktype, 0);
  if (s >= 0 && ::connect(s, res->ai_addr, res->ai_addrlen) != 0) {
    ::close(s);
    s = -1;
  }
  freeaddrinfo(res);
  return s;
}

bool readable(int s, int wait_ms) {
  pollfd p{s, POLLIN, 0};
  return ::poll(&p, 1, wait_ms) > 0;
}

// Prints reply frames until the server stays quiet for wait_ms or closes.
bool print_replies(Qz::FrameReader& in, int s, int wait_ms) {
  while (readable(s, wait_ms)) {
    Qz::QzTcpMessage m(in);
    if (!m.Valid) return false;
    std::printf("%s [words=%zu bytes=%zu]\n", m.Text.c_str(), m.Data.size(), m.ByteData.size());
    std::fflush(stdout);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1", port = "3425";
  int wait_ms = 500;
  struct Cmd {
    std::string text;
    std::vector<uint8_t> bytes;
  };
  std::vector<Cmd> cmds;
  std::vector<uint8_t> pending;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    if (a == "--host" && more) {
      host = argv[++i];
    } else if (a == "--port" && more) {
      port = argv[++i];
    } else if (a == "--wait" && more) {
      wait_ms = std::atoi(argv[++i]);
    } else if (a == "--bytes" && more) {
      std::ifstream f(argv[++i], std::ios::binary);
      if (!f) {
        std::fprintf(stderr, "qzclient: cannot read %s\n", argv[i]);
        return 2;
      }
      pending.assign(std::istreambuf_iterator<char>(f), {});
    } else {
      cmds.push_back({a, std::move(pending)});
      pending.clear();
    }
  }
  int s = connect_to(host, port);
  if (s < 0) {
    std::fprintf(stderr, "qzclient: cannot connect to %s:%s\n", host.c_str(), port.c_str());
    return 1;
  }
  Qz::SocketSource src(s);
  Qz::FrameReader in(src);
  for (const Cmd& c : cmds) {
    Qz::QzTcpMessage m(c.text);
    m.ByteData = c.bytes;
    if (!m.Send(s) || !print_replies(in, s, wait_ms)) {
      std::fprintf(stderr, "qzclient: connection lost\n");
      ::close(s);
      return 1;
    }
  }
  ::close(s);
  return 0;
}
