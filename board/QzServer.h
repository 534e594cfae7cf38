// The board server process: shared state, log, replies, command loop,
// dispatcher and data exchange thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "QzTcpMessage.h"

extern std::atomic<int> ExchangeCycle;      // exchange period in ms
extern std::atomic<bool> ExchangeEnabled;  // the exchange thread works only while true
extern int SOCKET;                         // the connected client (command thread only)

namespace Qz {

extern std::vector<QzTcpMessage> MessagesToSend;  // measurement frames, oldest first
extern std::mutex mutex;  // guards MessagesToSend and the program load

constexpr size_t QueueLimit = 256;

void AddLog(const std::string& text);
void sleep_ms(int ms);
void SendAnsText(const std::string& text);

// One cycle's work of the exchange thread (after its pause, while enabled):
// reads the board and queues the cycle's frames, or the exception frame.
void ExchangeOnce();

// The frame loop of one connection: reads frames until the peer closes or a
// frame "exit" sets exit_flag, logging and dispatching each valid one.
void serve_connection(FrameReader& in, bool& exit_flag);

struct ServerOptions {
  int port = 3425;
};

// Runs the server until "exit" or SIGTERM; returns the exit code of a failed
// start (1 socket, 2 bind, 3 thread). A failed accept, "exit" and SIGTERM end
// the process without returning (3, 0 and 0), leaving the statics alone.
int RunServer(const ServerOptions& opts);

}  // namespace Qz

void ProcMessage(Qz::QzTcpMessage msg);
void* data_exchange_thread_func(void* arg);
