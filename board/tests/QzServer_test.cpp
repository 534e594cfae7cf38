// The server process as a client and an operator see it: start-up, frames,
// bad frames, disconnects, "exit", SIGTERM and exit codes.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "QzData.h"
#include "QzServer.h"
#include "QzTcpMessage.h"
#include "ServerProcess.h"
#include "TestClient.h"
#include "sim/SimBoard.h"

using qztest::count_of;
using qztest::ServerProcess;
using qztest::TestClient;

namespace {

// The log lines from `first` on, in order, must contain `lines` in order.
void expect_in_order(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& l : lines) {
    size_t found = log.find(l + "\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << l << "\nlog:\n" << log;
    at = found + l.size();
  }
}

TEST(ServerStart, LogsStartupInOrder) {
  ServerProcess server;
  expect_in_order(server.log(), {"Thread created", "Starting server", "Binding socket...",
                                 "Starting listening socket...", "Listening started",
                                 "Waiting for connection..."});
}

TEST(ServerStart, PortInUseEndsWithCodeTwo) {
  ServerProcess first;
  qztest::TempDir dir;
  pid_t pid = fork();
  if (pid == 0) {
    std::string out = dir.file("log");
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    (void)f;
    qztest::exec_server({"--sim", "--port", std::to_string(first.port()), "--depth-file",
                         dir.file("depth")});
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(qztest::read_file(dir.file("log")),
            "Thread created\nStarting server\nBinding socket...\nFailed to bind\n");
}

TEST(ServerStart, UnknownOptionGivesUsageAndCode64) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--bogus"}, {"--port"}, {"--port", "x"}, {"--sim-relay-board", "3"},
        // the relay pattern: 24 bits, decimal or 0x hex, nothing else
        {"--rele-pattern"}, {"--rele-pattern", "0x1000000"}, {"--rele-pattern", "16777216"},
        {"--rele-pattern", "-1"}, {"--rele-pattern", "+5"}, {"--rele-pattern", " 5"},
        {"--rele-pattern", "12x"}, {"--rele-pattern", "0x"}, {"--rele-pattern", "0X12"},
        {"--rele-pattern", ""}, {"--sim-rele-pattern", "0x1000000"}}) {
    qztest::TempDir dir;
    pid_t pid = fork();
    if (pid == 0) {
      FILE* f = std::freopen(dir.file("err").c_str(), "w", stderr);
      FILE* g = std::freopen(dir.file("out").c_str(), "w", stdout);
      (void)f, (void)g;
      qztest::exec_server(args);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 64) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_NE(qztest::read_file(dir.file("err")).find("usage: qzserver"), std::string::npos);
    EXPECT_NE(qztest::read_file(dir.file("err")).find("--rele-pattern N"), std::string::npos);
    EXPECT_EQ(qztest::read_file(dir.file("out")), "");
  }
}

TEST(CommandLoop, RepliesAndLogsEachFrame) {
  ServerProcess server;
  TestClient c(server.port());
  EXPECT_EQ(c.ask("test"), "test_ok");
  EXPECT_EQ(c.ask("Start"), "unknown command: Start");
  EXPECT_EQ(c.ask(""), "unknown command: ");
  EXPECT_EQ(c.ask("exit2; a=1"), "unknown command: exit2");
  ASSERT_TRUE(server.wait_log("Message received: CmdType: exit2; Params: a = 1; "));
  expect_in_order(server.log(), {"Client connected", "Reading data...", "Message received: CmdType: test; "});
}

TEST(CommandLoop, ExceptionIsAnsweredAndTheNextFrameReadsNormally) {
  ServerProcess server;
  TestClient c(server.port());
  // both frames in one write: the one after the failing command is already waiting
  std::vector<uint8_t> two = Qz::QzTcpMessage("set_gain; val=abc; num=1").Encode();
  std::vector<uint8_t> test = Qz::QzTcpMessage("test").Encode();
  two.insert(two.end(), test.begin(), test.end());
  c.send_raw(two);
  auto exception = c.read();
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->Text, "exception; txt=stod");
  EXPECT_TRUE(exception->Data.empty() && exception->ByteData.empty());
  auto next = c.read();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Text, "test_ok");
  EXPECT_EQ(c.ask("set_gain; val=1; num=1"), "set_gain_ok");
}

TEST(CommandLoop, FrameWithWordsLogsTheDataLine) {
  ServerProcess server;
  TestClient c(server.port());
  std::vector<uint16_t> words(20);
  for (int i = 0; i < 20; ++i) words[i] = static_cast<uint16_t>(100 + i);
  c.send(Qz::QzTcpMessage("test", words));
  ASSERT_TRUE(c.read());
  ASSERT_TRUE(server.wait_log("..."));
  expect_in_order(server.log(),
                  {"Message received: CmdType: test; [DataSize: 20 words]",
                   "Data: 100; 101; 102; 103; 104; 105; 106; 107; 108; 109; 110; 111; 112; 113; "
                   "114; 115; ..."});
}

TEST(CommandLoop, ClientClosingBetweenFramesIsLogged) {
  ServerProcess server;
  {
    TestClient c(server.port());
    EXPECT_EQ(c.ask("test"), "test_ok");
  }
  ASSERT_TRUE(server.wait_log("Waiting for connection...", 2));
  std::string log = server.log();
  expect_in_order(log.substr(log.find("Message received")),
                  {"Bad frame. Clearing buffer...", "Connection lost. Disconnecting...",
                   "Closing connection", "shutdown result: 0", "Waiting for connection..."});
}

TEST(CommandLoop, WrongHeaderIsDiscardedAndTheConnectionGoesOn) {
  ServerProcess server;
  TestClient c(server.port());
  std::vector<uint8_t> bad = Qz::QzTcpMessage("test").Encode();
  bad[0] = 'q';
  c.send_raw(bad);
  EXPECT_TRUE(c.quiet(300));  // no reply to a bad frame
  ASSERT_TRUE(server.wait_log("Bad frame. Clearing buffer..."));
  EXPECT_EQ(c.ask("test"), "test_ok");
  EXPECT_EQ(count_of(server.log(), "Bad frame"), 1u);
}

// What the recovery after a wrong header drops must not depend on where the
// server's read buffer ends. The whole stream is in the server's socket before
// it reads a byte of it, so its first read fills the buffer: the bad frame ends
// right at the buffer's end, or 100 bytes before it. Either way the "test"
// frame right behind the bad one has arrived and goes with it.
TEST(CommandLoop, RecoveryDoesNotDependOnWhereTheReadBufferEnds) {
  ServerProcess server;
  std::vector<uint8_t> bad = Qz::QzTcpMessage("test").Encode();  // 27 bytes
  bad[0] = 'q';
  for (size_t shorter : {size_t(0), size_t(100)}) {
    SCOPED_TRACE("shorter by " + std::to_string(shorter));
    Qz::QzTcpMessage big("test");
    big.ByteData.assign(Qz::FrameReader::BufferSize - 27 - 27 - shorter, 7);
    std::vector<uint8_t> stream = big.Encode();
    ASSERT_EQ(stream.size() + bad.size() + shorter, Qz::FrameReader::BufferSize);
    stream.insert(stream.end(), bad.begin(), bad.end());
    std::vector<uint8_t> test = Qz::QzTcpMessage("test").Encode();
    stream.insert(stream.end(), test.begin(), test.end());

    auto holder = std::make_unique<TestClient>(server.port());  // keeps the server busy meanwhile
    EXPECT_EQ(holder->ask("test"), "test_ok");
    TestClient c(server.port());
    c.send_raw(stream);
    ASSERT_TRUE(c.wait_delivered());
    holder.reset();
    auto reply = c.read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Text, "test_ok");
    EXPECT_TRUE(c.quiet(300)) << "the frame after the bad one was read";
    EXPECT_EQ(c.ask("test"), "test_ok");
  }
}

TEST(CommandLoop, OversizedFrameIsSkippedWithOneLine) {
  ServerProcess server;
  TestClient c(server.port());
  std::vector<uint8_t> big = Qz::QzTcpMessage("load_prg").Encode();
  uint32_t b = (64u << 20) + 1;  // one byte past the bound
  for (int i = 0; i < 4; ++i) big[19 + i] = static_cast<uint8_t>(b >> (8 * i));
  big.resize(big.size() + b, 0x55);
  c.send_raw(big);
  EXPECT_EQ(c.ask("test"), "test_ok");  // the next frame reads normally
  std::string log = server.log();
  EXPECT_EQ(count_of(log, "Frame too large"), 1u);
  EXPECT_EQ(count_of(log, "Bad frame"), 0u);
  EXPECT_EQ(count_of(log, "load_prg"), 0u);
  long peak = server.peak_rss_kib();
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 32 * 1024) << "the skipped payload must not be buffered";
}

TEST(CommandLoop, SecondClientWaitsForTheFirst) {
  ServerProcess server;
  TestClient first(server.port());
  EXPECT_EQ(first.ask("test"), "test_ok");
  TestClient second(server.port());  // sits in the listen queue
  second.send_text("test");
  EXPECT_TRUE(second.quiet(300));
  first.close();
  auto reply = second.read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->Text, "test_ok");
}

TEST(CommandLoop, ClientVanishingMidReplyDoesNotEndTheServer) {
  ServerProcess server;
  {
    TestClient c(server.port());
    // Many requests, no reads, then a hard close: replies meet a reset connection.
    std::vector<uint8_t> burst;
    std::vector<uint8_t> one = Qz::QzTcpMessage("test").Encode();
    for (int i = 0; i < 20000; ++i) burst.insert(burst.end(), one.begin(), one.end());
    c.send_raw(burst);
    linger l{1, 0};
    setsockopt(c.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  ASSERT_TRUE(server.wait_log("Waiting for connection...", 2));
  TestClient again(server.port());
  EXPECT_EQ(again.ask("test"), "test_ok");
}

TEST(ServerEnd, ExitClosesWithoutReplyAndCodeZero) {
  ServerProcess server;
  TestClient c(server.port());
  c.send_text(" exit ; a=1");
  EXPECT_FALSE(c.read(1000));
  EXPECT_EQ(server.wait_exit(), 0);
  std::string log = server.log();
  expect_in_order(log, {"Message received: CmdType: exit; Params: a = 1; ", "Closing connection",
                        "shutdown result: 0"});
  EXPECT_EQ(log.find("Waiting for connection...", log.find("Closing connection")), std::string::npos);
  EXPECT_FALSE(std::ifstream(server.depth_file()).good()) << "exit must not save the depth";
}

// A failed accept ends the process where it stands, as "exit" and SIGTERM do:
// returning from main would run the static destructors under the exchange
// thread. Accept is made to fail by shutting the listening socket down as
// soon as it listens.
TEST(ServerEnd, FailedAcceptEndsTheProcessWithCodeThree) {
  qztest::TempDir dir;
  auto serve_with_a_failing_accept = [&] {
    ::dup2(2, 1);  // the log, where the death test looks
    std::thread([] {
      for (;;) {
        for (int fd = 3; fd < 256; ++fd) {
          int listening = 0;
          socklen_t len = sizeof listening;
          if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening) {
            ::shutdown(fd, SHUT_RD);  // a pending or later accept fails
            return;
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }).detach();
    Qz::sim::SimBoard board;
    Qz::UseBlockMapper(&board);
    Qz::depth_file_path = dir.file("depth");
    Qz::ServerOptions opts;
    opts.port = 0;  // any free port
    Qz::RunServer(opts);
    std::fputs("RunServer returned\n", stderr);
  };
  EXPECT_EXIT(serve_with_a_failing_accept(), ::testing::ExitedWithCode(3),
              "Waiting for connection...\nFaild to accept client\n$");
}

TEST(ServerEnd, SigtermWhileWaitingLogsAndEndsWithZero) {
  ServerProcess server;
  EXPECT_EQ(server.signal_and_wait(SIGTERM), 0);
  std::string log = server.log();
  EXPECT_EQ(log.substr(log.size() - std::string("SIGTERM received\n").size()), "SIGTERM received\n");
}

TEST(ServerEnd, SigtermWithNoClientConnectedSavesTheDepth) {
  ServerProcess server;
  {
    TestClient c(server.port());
    EXPECT_EQ(c.ask("set_depth; depth=777"), "set_depth_ok");
  }
  ASSERT_TRUE(server.wait_log("Waiting for connection...", 2));
  EXPECT_EQ(server.signal_and_wait(SIGTERM), 0);
  EXPECT_EQ(qztest::read_file(server.depth_file()), "777 0");
  std::string log = server.log();
  EXPECT_EQ(log.substr(log.rfind("Waiting for connection...")),
            "Waiting for connection...\nSIGTERM received\n");
}

TEST(ServerEnd, SigtermWhileAClientIsConnected) {
  ServerProcess server;
  TestClient c(server.port());
  EXPECT_EQ(c.ask("test"), "test_ok");
  EXPECT_EQ(server.signal_and_wait(SIGTERM), 0);
  EXPECT_NE(server.log().find("SIGTERM received\n"), std::string::npos);
}

}  // namespace
