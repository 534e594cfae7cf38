#include "QzServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <exception>

#include "QzData.h"

std::atomic<int> ExchangeCycle{100};
std::atomic<bool> ExchangeEnabled{false};
int SOCKET = -1;

namespace Qz {

std::vector<QzTcpMessage> MessagesToSend;
std::mutex mutex;

void AddLog(const std::string& text) {
  std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void sleep_ms(int ms) {
  if (ms <= 0) return;
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

void SendAnsText(const std::string& text) { QzTcpMessage(text).Send(SOCKET); }

namespace {

// Ends the process without running static destructors, so nothing the
// exchange thread still uses is torn down under it.
[[noreturn]] void end_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

sigset_t term_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  return set;
}

// SIGTERM is taken by this thread with sigwait, so the log line, the depth
// save and the exit run as ordinary code, not in the signal context.
void* sigterm_thread_func(void*) {
  sigset_t set = term_set();
  int sig = 0;
  while (sigwait(&set, &sig) != 0 || sig != SIGTERM) {
  }
  AddLog("SIGTERM received");
  // Before Init has restored the depth there is nothing valid to save.
  if (DepthRestored()) save_depth();
  end_process(0);
}

bool install_sigterm() {
  sigset_t set = term_set();
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  pthread_t t;
  if (pthread_create(&t, nullptr, sigterm_thread_func, nullptr) != 0) {
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return false;
  }
  pthread_detach(t);
  return true;
}

// The exchange thread keeps SIGTERM blocked for good, so it is only ever
// delivered to the command thread or taken by the SIGTERM thread.
int start_exchange_thread() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  sigset_t set = term_set(), old;
  pthread_sigmask(SIG_BLOCK, &set, &old);
  pthread_t t;
  int rc = pthread_create(&t, &attr, data_exchange_thread_func, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_attr_destroy(&attr);
  if (rc == 0) pthread_detach(t);
  return rc;
}

}  // namespace

void serve_connection(FrameReader& in, bool& exit_flag) {
  while (!exit_flag) {
    QzTcpMessage msg(in);
    if (msg.Oversized) {
      AddLog("Frame too large (" + std::to_string(msg.SizeT) + " text bytes, " +
             std::to_string(msg.SizeW) + " words, " + std::to_string(msg.SizeB) +
             " bytes). Skipped");
      continue;
    }
    if (!msg.Valid) {
      AddLog("Bad frame. Clearing buffer...");
      if (in.Discard(1024) == 0) {
        AddLog("Connection lost. Disconnecting...");
        return;
      }
      continue;
    }
    AddLog("Message received: " + msg.ToString());
    if (!msg.Data.empty()) AddLog(msg.DataToString(16));
    if (msg.CmdType == "exit") exit_flag = true;
    try {
      ProcMessage(msg);
    } catch (const std::exception& e) {
      SendAnsText(std::string("exception; ") + "txt=" + e.what());
    }
  }
}

int RunServer(const ServerOptions& opts) {
  int rc = start_exchange_thread();
  if (rc != 0) {
    std::fprintf(stderr, "Failed to create data_exchange_thread: %s\n", std::strerror(rc));
    return 3;
  }
  AddLog("Thread created");
  AddLog("Starting server");
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) {
    AddLog("Failed to create socket");
    return 1;
  }
  AddLog("Binding socket...");
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(static_cast<uint16_t>(opts.port));
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
    AddLog("Failed to bind");
    return 2;
  }
  AddLog("Starting listening socket...");
  ::listen(listener, 1);
  AddLog("Listening started");
  if (!install_sigterm()) AddLog("Can't catch SIGTERM");
  Init();

  bool exit_flag = false;
  while (!exit_flag) {
    AddLog("Waiting for connection...");
    SOCKET = ::accept(listener, nullptr, nullptr);
    if (SOCKET < 0) {
      AddLog("Faild to accept client");
      end_process(3);  // the exchange thread may be cycling: no static destructors
    }
    // Replies are single writes; no need to hold them back for coalescing.
    ::setsockopt(SOCKET, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    AddLog("Client connected");
    AddLog("Reading data...");
    {
      SocketSource src(SOCKET);
      FrameReader in(src);
      serve_connection(in, exit_flag);
    }
    AddLog("Closing connection");
    AddLog("shutdown result: " + std::to_string(::shutdown(SOCKET, SHUT_RD)));
    ::close(SOCKET);
  }
  end_process(0);
}

}  // namespace Qz
